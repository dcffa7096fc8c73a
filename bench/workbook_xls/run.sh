#!/usr/bin/env bash
# Reading a large .xls (65,000 rows x 20 columns written by our writer) with our
# reader and with python3-xlrd, in the same run; prints both, the speed ratio,
# and our peak memory against the size of the cell data as text.
# Needs TABRIX_BENCH_BIN and TABRIX_BENCH_OUT (set by bench/run.sh).
set -euo pipefail
source "$(dirname "$0")/../support/common.sh"
rows="${XLS_BENCH_ROWS:-65000}"
file="$out/xls_bench_${rows}.xls"

"$bin/xls_bench_generate" "$file" "$rows"
echo "workbook: $file ($(du -h "$file" | cut -f1), $rows rows x 20 columns)"

ours="$("$bin/xls_bench_read" "$file" 3)"
peer="$(/usr/bin/python3 "$here/xlrd_read.py" "$file" 3)"
echo "tabrix: $ours"
echo "xlrd:   $peer"

awk -v t="$(value seconds "$ours")" -v l="$(value list_seconds "$ours")" -v x="$(value seconds "$peer")" \
    -v rss="$(value peak_rss_kb "$ours")" -v text="$(value text_bytes "$ours")" \
    -v base="$(value baseline_rss_kb "$ours")" -v xrss="$(value peak_rss_kb "$peer")" 'BEGIN {
  printf "speed: tabrix %.3f s, xlrd %.3f s, ratio %.1fx (target >= 5x); listing the sheets took %.4f s\n", t, x, x / t, l
  printf "memory: cell data as text %.1f MB; tabrix peak %.1f MB, ratio %.2f (target < 3);", text / 1048576, rss / 1024, rss * 1024 / text
  printf " without the %.1f MB of program and libraries %.1f MB, ratio %.2f; xlrd peak %.1f MB\n",
         base / 1024, (rss - base) / 1024, (rss - base) * 1024 / text, xrss / 1024
}'
