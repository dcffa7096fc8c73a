#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UBSan into fuzz/build/.
# Run one, for example:  fuzz/build/xls_fuzzer -max_total_time=1200 -rss_limit_mb=2048 fuzz/corpus-xls
# with ASAN_OPTIONS=fast_unwind_on_malloc=0 LSAN_OPTIONS=suppressions=fuzz/lsan.supp for a
# known leak inside libgsf (the suppression needs the full stacks).
set -euo pipefail
cd "$(dirname "$0")"
../scripts/install-deps.sh clang libclang-rt-14-dev
CC=clang CXX=clang++ cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build
ls build/*_fuzzer
