#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs every area's run script
# (bench/<area>/run.sh), or only the areas named on the command line.
# Each prints its timings side by side with its peer and the ratios; at the end
# every line that names a target is printed again, with its area.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh python3-pandas python3-openpyxl python3-xlrd python3-xlwt time
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTABRIX_BUILD_TESTS=OFF -DTABRIX_BUILD_BENCH=ON >/dev/null
cmake --build build-bench
export TABRIX_BENCH_BIN="$PWD/build-bench/bin"
export TABRIX_BENCH_OUT="$PWD/bench/out"
mkdir -p "$TABRIX_BENCH_OUT"
areas=("$@")
if [ ${#areas[@]} -eq 0 ]; then
  for d in bench/*/; do [ -x "$d/run.sh" ] && areas+=("$(basename "$d")"); done
fi
summary="$TABRIX_BENCH_OUT/summary.txt"
: >"$summary"
for area in "${areas[@]}"; do
  echo "=== $area ==="
  "bench/$area/run.sh" | tee "$TABRIX_BENCH_OUT/$area.txt"
  grep -iE 'target|BELOW|ABOVE' "$TABRIX_BENCH_OUT/$area.txt" | sed "s/^/[$area] /" >>"$summary" || true
done
echo "=== targets ==="
cat "$summary"

