#!/usr/bin/env bash
# The horizontal merge against pandas, in the same run, on the same files:
#   - three 100,000-row worksheets joined on a text key: "①取选中表表头" (reading
#     them) plus "④显示生成结果" up to the grid shown, with "生成数值专用格式"
#     unticked and ticked, against pandas reading the three and merging them;
#   - the outer variant on two such worksheets with 10% of the keys missing on
#     each side, against pandas reading the two and merging them outer.
#   - the join step alone against DuckDB (npm, @duckdb/node-api), like for
#     like: on both sides the three worksheets loaded first (untimed), then the
#     page's own statement (tabrix-query join --sql) run and its result written
#     to CSV (Tabrix: hmerge_join_csv, with tabrix-query's CSV writer; target:
#     within 2x). The page's ④ up to the grid is printed beside it for reference.
# Prints both sides, the ratios (target: at least 5x) and what each run adds
# over reading the worksheets (target: under 1 s), in wall-clock seconds and in
# processor seconds (which a machine busy with other work disturbs less).
# Needs TABRIX_BENCH_BIN and TABRIX_BENCH_OUT (set by bench/run.sh).
set -euo pipefail
source "$(dirname "$0")/../support/common.sh" hmerge
source "$(dirname "$0")/../support/npm.sh"
runs="${HMERGE_BENCH_RUNS:-3}"

generate hmerge_bench_generate "$out" 考勤B.xlsx
list_files "$out"

ours="$(best_of "$runs" "$bin/hmerge_bench_run" "$out" three) $(best_of "$runs" "$bin/hmerge_bench_run" "$out" outer)"
echo "tabrix (best of $runs): $ours"
peer="$(/usr/bin/python3 "$here/pandas_peer.py" "$out")"
echo "pandas $(pandas_version) (one run): $peer"
"$bin/tabrix-query" join --key 工号 --sheet "$out/工资.xlsx" '工资$' --sheet "$out/考勤.xlsx" '考勤$' \
  --sheet "$out/社保.xlsx" '社保$' --sql >"$out/join.sql"
joincsv="$("$bin/hmerge_join_csv" "$out/join.sql" "$out/tabrix_join.csv" "$runs")"
echo "tabrix join step to CSV (best of $runs): $joincsv"
duck=""
if npm_peers; then
  for s in 工资 考勤 社保; do
    "$bin/tabrix-query" "select * from [Excel 8.0;database=$out/$s.xlsx].[$s\$]" >"$out/$s.csv"
  done
  duck="$(node "$here/duckdb_peer.js" "$out/join.sql" "$out/duckdb_join.csv" "工资\$=$out/工资.csv" \
    "考勤\$=$out/考勤.csv" "社保\$=$out/社保.csv")"
  echo "DuckDB (best of 3): $duck"
  if [ "$(value duckdb_rows "$duck")" != "$(value join_csv_rows "$joincsv")" ]; then
    echo "MISMATCH: join_rows tabrix $(value join_csv_rows "$joincsv"), DuckDB $(value duckdb_rows "$duck")"
  fi
fi

for key in join_rows outer_rows; do
  if [ "$(value "$key" "$ours")" != "$(value "$key" "$peer")" ]; then
    echo "MISMATCH: $key tabrix $(value "$key" "$ours"), pandas $(value "$key" "$peer")"
  fi
done
awk -v r="$(value read_seconds "$ours")" -v j="$(value join_seconds "$ours")" -v jf="$(value join_format_seconds "$ours")" \
    -v jc="$(value join_cpu "$ours")" -v jfc="$(value join_format_cpu "$ours")" -v pj="$(value join_seconds "$peer")" \
    -v orr="$(value outer_read_seconds "$ours")" -v o="$(value outer_seconds "$ours")" \
    -v of="$(value outer_format_seconds "$ours")" -v oc="$(value outer_cpu "$ours")" \
    -v ofc="$(value outer_format_cpu "$ours")" -v po="$(value outer_seconds "$peer")" '
function row(name, t, p) { printf "%-40s tabrix %7.3f s   pandas %7.3f s   ratio %6.1fx %s\n", name, t, p, p / t, (p / t >= 5 ? "ok" : "BELOW 5x") }
function adds(name, t, c, base) { printf "%-40s adds %.3f s (processor %.3f s) over reading (%.3f s) %s\n", name, t, c, base, (t < 1 ? "ok" : "ABOVE 1 s") }
BEGIN {
  row("3 x 100,000 rows on a text key", r + j, pj)
  row("3 x 100,000 rows, numeric format", r + jf, pj)
  row("outer, 2 x 100,000 rows, 10% unmatched", orr + o, po)
  row("outer, numeric format", orr + of, po)
  adds("④ (unticked)", j, jc, r)
  adds("④ (numeric format)", jf, jfc, r)
  adds("outer variant (unticked)", o, oc, orr)
  adds("outer variant (numeric format)", of, ofc, orr)
}'
awk -v j="$(value join_seconds "$ours")" -v jc="$(value join_cpu "$ours")" \
    -v t="$(value join_csv_seconds "$joincsv")" -v tc="$(value join_csv_cpu "$joincsv")" \
    -v d="$(value duckdb_join_seconds "$duck")" -v dc="$(value duckdb_join_cpu "$duck")" -v drss="$(value peak_rss_kb "$duck")" 'BEGIN {
  printf "join step, page ④ to the grid shown (reference): tabrix %.3f s (cpu %.3f s)\n", j, jc
  if (d == "") {
    printf "join step in memory to CSV: tabrix %.3f s (cpu %.3f s); DuckDB left out\n", t, tc
    exit
  }
  printf "join step in memory to CSV: tabrix %.3f s (cpu %.3f s), DuckDB %.3f s (cpu %.3f s, peak %.1f MB); ratio %.2fx (cpu %.2fx; target <= 2x: %s)\n", t, tc, d, dc, drss / 1024, t / d, tc / dc, (t <= 2 * d ? "met" : "NOT met")
}'
