#!/usr/bin/env bash
# Peak memory of tabrix-query on large worksheets, whole process:
#   - a 1,000,000 x 10 worksheet (texts as inline strings, ￥ amounts, counts,
#     dates), "select *" written as CSV (target: under 250 MB);
#   - a 300,000 x 20 worksheet, "select *" written as CSV and, in the same run,
#     as .xlsx with --out (target: --out within 1.2x the peak of the CSV run,
#     i.e. writing the workbook adds no whole copy of the result).
# Prints wall and processor seconds and peak memory of each run, the verdicts
# and the load average (the machine may be shared).
# Needs TABRIX_BENCH_BIN and TABRIX_BENCH_OUT (set by bench/run.sh).
# MEMORY_BENCH_LARGE_ROWS and MEMORY_BENCH_WIDE_ROWS change the sizes.
set -euo pipefail
source "$(dirname "$0")/../support/common.sh" memory
source "$(dirname "$0")/../support/npm.sh" # timed
large="${MEMORY_BENCH_LARGE_ROWS:-1000000}"
wide="${MEMORY_BENCH_WIDE_ROWS:-300000}"
tall_file="$out/tall_${large}x10.xlsx"
wide_file="$out/wide_${wide}x20.xlsx"

# The generator writes a header row and ROWS records.
if [ ! -f "$tall_file" ] || [ "$bin/xls_bench_generate" -nt "$tall_file" ]; then
  "$bin/xls_bench_generate" "$tall_file" "$((large + 1))" 10
fi
if [ ! -f "$wide_file" ] || [ "$bin/xls_bench_generate" -nt "$wide_file" ]; then
  "$bin/xls_bench_generate" "$wide_file" "$((wide + 1))" 20
fi
statement() { echo "select * from [Excel 12.0;database=$1].[数据\$]"; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
tall="$(timed "$bin/tabrix-query" "$(statement "$tall_file")")"
echo "tabrix-query $large x 10 to CSV: $tall"
wide_csv="$(timed "$bin/tabrix-query" "$(statement "$wide_file")")"
echo "tabrix-query $wide x 20 to CSV: $wide_csv"
wide_out="$(timed "$bin/tabrix-query" --out "$out/wide_out.xlsx" "$(statement "$wide_file")")"
echo "tabrix-query $wide x 20 --out .xlsx: $wide_out"
rm -f "$out/wide_out.xlsx"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

awk -v rows="$large" -v t="$(value seconds "$tall")" -v tc="$(value cpu_seconds "$tall")" -v tp="$(value peak_rss_kb "$tall")" \
    -v wrows="$wide" -v cp="$(value peak_rss_kb "$wide_csv")" -v op="$(value peak_rss_kb "$wide_out")" \
    -v cs="$(value seconds "$wide_csv")" -v os="$(value seconds "$wide_out")" 'BEGIN {
  printf "%d x 10 select * to CSV: peak %.1f MB, wall %.2f s, cpu %.2f s (target < 250 MB: %s)\n", rows, tp / 1024, t, tc, tp / 1024 < 250 ? "met" : "NOT met"
  printf "%d x 20 select *: CSV peak %.1f MB (%.2f s), --out .xlsx peak %.1f MB (%.2f s); --out/CSV %.2fx (target <= 1.2x: %s)\n", wrows, cp / 1024, cs, op / 1024, os, op / cp, op <= 1.2 * cp ? "met" : "NOT met"
}'
