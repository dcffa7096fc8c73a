#!/usr/bin/env bash
# The query engine against pandas, in the same run, on the same files:
#   - opening and listing ten workbooks (.xlsx, 50,000 rows each)
#   - the first "select  * from" of a 100,000-row worksheet (.xlsx)
#   - a join of two 100,000-row worksheets on their key (read both + join)
#   - a union of ten 50,000-row worksheets (read ten + union all)
# Prints both sides, the ratios (target: every one at least 5x) and what the
# join and the union add over reading their worksheets (target: under 1 s).
# Needs TABRIX_BENCH_BIN and TABRIX_BENCH_OUT (set by bench/run.sh).
set -euo pipefail
source "$(dirname "$0")/../support/common.sh" engine
runs="${ENGINE_BENCH_RUNS:-3}"

generate engine_bench_generate "$out" part09.xlsx
list_files "$out"

ours="$("$bin/engine_bench_run" "$out" "$runs")"
echo "tabrix (best of $runs): $ours"
peer="$(/usr/bin/python3 "$here/pandas_peer.py" "$out")"
echo "pandas $(pandas_version) (one run): $peer"

for key in tables select_rows join_rows union_rows; do
  if [ "$(value "$key" "$ours")" != "$(value "$key" "$peer")" ]; then
    echo "MISMATCH: $key tabrix $(value "$key" "$ours"), pandas $(value "$key" "$peer")"
  fi
done
awk -v l="$(value list_seconds "$ours")" -v pl="$(value list_seconds "$peer")" \
    -v s="$(value select_seconds "$ours")" -v ps="$(value select_seconds "$peer")" \
    -v jr="$(value join_read_seconds "$ours")" -v j="$(value join_seconds "$ours")" -v pj="$(value join_seconds "$peer")" \
    -v ur="$(value union_read_seconds "$ours")" -v u="$(value union_seconds "$ours")" -v pu="$(value union_seconds "$peer")" '
function row(name, t, p) { printf "%-34s tabrix %8.3f s   pandas %8.3f s   ratio %7.1fx %s\n", name, t, p, p / t, (p / t >= 5 ? "ok" : "BELOW 5x") }
BEGIN {
  row("open and list ten workbooks", l, pl)
  row("select  * from (100,000 rows)", s, ps)
  row("join 100,000 x 100,000 on a key", jr + j, pj)
  row("union all of ten x 50,000 rows", ur + u, pu)
  printf "join adds %.3f s over reading its worksheets (%.3f s) %s\n", j, jr, (j < 1 ? "ok" : "ABOVE 1 s")
  printf "union adds %.3f s over reading its worksheets (%.3f s) %s\n", u, ur, (u < 1 ? "ok" : "ABOVE 1 s")
}'
