#!/usr/bin/env bash
# The irregular-header merge over ten worksheets of 5,000 rows (three-row
# merged, styled headers) in one workbook: our collection and "生成合并表" through
# the page, and openpyxl doing the same copy with styles, in the same run.
# Needs TABRIX_BENCH_BIN and TABRIX_BENCH_OUT (set by bench/run.sh).
# MERGE_BENCH_ROWS and MERGE_BENCH_SHEETS change the size.
set -euo pipefail
source "$(dirname "$0")/../support/common.sh" irregular_merge
rows="${MERGE_BENCH_ROWS:-5000}"
sheets="${MERGE_BENCH_SHEETS:-10}"
rm -f "$out"/不规则表头合并/*.xlsx

ours="$("$bin/irregular_merge_bench" "$out" "$rows" "$sheets" 3)"
file="$out/irregular_${sheets}x${rows}.xlsx"
echo "workbook: $file ($(du -h "$file" | cut -f1), $sheets worksheets x $rows rows x 8 columns)"
peer="$(/usr/bin/python3 "$here/openpyxl_peer.py" "$file" "$out/openpyxl_merged.xlsx" 3 3)"
echo "tabrix:   $ours"
echo "openpyxl: $peer"

awk -v c="$(value collect_seconds "$ours")" -v m="$(value merge_seconds "$ours")" -v p="$(value seconds "$peer")" \
    -v rss="$(value peak_rss_kb "$ours")" -v base="$(value baseline_rss_kb "$ours")" \
    -v prss="$(value peak_rss_kb "$peer")" 'BEGIN {
  printf "speed: 生成合并表 %.3f s (target < 2 s), openpyxl %.3f s, ratio %.1fx (target >= 5x)\n", m, p, p / m
  printf "       collection of the used ranges %.3f s; both steps %.3f s, ratio %.1fx\n", c, c + m, p / (c + m)
  printf "memory: tabrix peak %.1f MB (%.1f MB before the first step), openpyxl peak %.1f MB\n",
         rss / 1024, base / 1024, prss / 1024
}'
