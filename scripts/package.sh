#!/usr/bin/env bash
# Builds the Debian package tabrix_<version>_amd64.deb into the current folder.
# Usage: scripts/package.sh [--build-dir DIR] [--output DIR]
#   By default installs what is missing, builds in release mode (build-release/,
#   as scripts/run.sh does) and packages those programs.
#   --build-dir DIR  packages the programs already built in DIR instead (a build
#                    configured with TABRIX_PACKAGING on, as every Linux build is).
#   --output DIR     where the package goes (default: the current folder).
set -euo pipefail

output="$PWD"
build_dir=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir="$(realpath "$2")"; shift 2 ;;
    --output) output="$(realpath "$2")"; shift 2 ;;
    *) echo "usage: scripts/package.sh [--build-dir DIR] [--output DIR]" >&2; exit 2 ;;
  esac
done
cd "$(dirname "$0")/.."

if [ -z "$build_dir" ]; then
  scripts/install-deps.sh
  build_dir="$PWD/build-release"
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTABRIX_BUILD_TESTS=OFF -DTABRIX_BUILD_BENCH=OFF -DTABRIX_PACKAGING=ON
  cmake --build "$build_dir"
fi
if [ ! -f "$build_dir/CPackConfig.cmake" ]; then
  echo "$build_dir has no package configuration: configure it with -DTABRIX_PACKAGING=ON" >&2
  exit 1
fi

# CPack stages the files beside the package it writes: keep that out of the way.
staging="$(mktemp -d)"
trap 'rm -rf "$staging"' EXIT
cpack --config "$build_dir/CPackConfig.cmake" -B "$staging" >"$staging/cpack.log" 2>&1 || {
  cat "$staging/cpack.log" >&2
  exit 1
}
shopt -s nullglob
packages=("$staging"/tabrix_*.deb)
if [ ${#packages[@]} -ne 1 ]; then
  cat "$staging/cpack.log" >&2
  echo "expected one package, CPack wrote ${#packages[@]}" >&2
  exit 1
fi
mkdir -p "$output"
mv -f "${packages[0]}" "$output/"
echo "$output/$(basename "${packages[0]}")"
