#!/usr/bin/env bash
# Installs what is missing, builds Tabrix in release mode and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTABRIX_BUILD_TESTS=OFF -DTABRIX_BUILD_BENCH=OFF
cmake --build build-release
exec build-release/bin/Tabrix "$@"
