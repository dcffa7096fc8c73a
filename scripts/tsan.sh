#!/usr/bin/env bash
# Builds the reader and read-ahead tests with ThreadSanitizer into build-tsan/
# and runs them: the .xlsx segment threads (workbook_xlsx_segments_tests, the
# .xlsx fuzz target replayed over its inputs) and tabrix-query's read-ahead
# (the QueryPrefetch tests). Not part of the test command (the build takes a
# while); run it after changing threads in the readers or the read-ahead:
#   scripts/tsan.sh
# Any report of ThreadSanitizer fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
flags="-fsanitize=thread -g -O1"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build build-tsan --target workbook_xlsx_segments_tests replay_xlsx_fuzzer sheets_tool_tests tabrix-query
# scripts/tsan.supp: races inside uninstrumented system libraries (glibc, GLib, libgsf).
export TSAN_OPTIONS="halt_on_error=1 abort_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp"
# GLib's slice allocator passes blocks between threads unseen by ThreadSanitizer.
export G_SLICE=always-malloc
export QT_QPA_PLATFORM=offscreen
build-tsan/bin/workbook_xlsx_segments_tests
build-tsan/bin/replay_xlsx_fuzzer
build-tsan/bin/sheets_tool_tests --gtest_filter='QueryPrefetch*:QueryToolMergeTest.JoinVariantsOnTheExamples'
echo "ThreadSanitizer: no report."
