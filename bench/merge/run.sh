#!/usr/bin/env bash
# tabrix-query's merges against pandas, in the same run, on the same files, end
# to end (reading the worksheets, merging, writing an .xlsx workbook):
#   - join of three 100,000-row worksheets on 工号, --out .xlsx
#   - stack of twelve 50,000-row worksheets, --out .xlsx
# against pandas read_excel + merge / concat + to_excel (openpyxl).
# Prints both sides and the ratios (target: at least 10x), and checks that
# both wrote the same number of rows and columns.
# Needs TABRIX_BENCH_BIN and TABRIX_BENCH_OUT (set by bench/run.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${TABRIX_BENCH_BIN:?}"
out="${TABRIX_BENCH_OUT:?}/merge"
runs="${MERGE_BENCH_RUNS:-3}"
data="$out/data"
mkdir -p "$data"

if [ ! -f "$data/销售12.xlsx" ] || [ "$here/generate.cpp" -nt "$data/销售12.xlsx" ]; then
  echo "writing the workbooks into $data ..."
  "$bin/merge_bench_generate" "$data"
fi

join_args=(join --key 工号 --sheet "$data/工资.xlsx" 工资\$
           --sheet "$data/考勤.xlsx" 考勤\$ --fields 出勤天数,迟到次数,请假天数,考勤扣款,月份
           --sheet "$data/社保.xlsx" 社保\$ --fields 医保扣款,社保扣款,公积金,参保地
           --out "$out/tabrix_join.xlsx")
stack_args=(stack)
for m in 01 02 03 04 05 06 07 08 09 10 11 12; do stack_args+=(--sheet "$data/销售$m.xlsx" 销售\$); done
stack_args+=(--out "$out/tabrix_stack.xlsx")

# The best of $runs runs, in seconds.
best() {
  local best_s=""
  for _ in $(seq "$runs"); do
    local start end s
    start=$(date +%s.%N)
    "$bin/tabrix-query" "$@" 2>/dev/null
    end=$(date +%s.%N)
    s=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
    if [ -z "$best_s" ] || awk -v s="$s" -v b="$best_s" 'BEGIN { exit !(s < b) }'; then best_s=$s; fi
  done
  echo "$best_s"
}
join_s=$(best "${join_args[@]}")
stack_s=$(best "${stack_args[@]}")
echo "tabrix (best of $runs): join_seconds=$join_s stack_seconds=$stack_s"
peer="$(/usr/bin/python3 "$here/pandas_peer.py" "$data" "$out")"
echo "pandas $(/usr/bin/python3 -c 'import pandas; print(pandas.__version__)') (one run): $peer"

# Rows and columns of what each wrote (header included), as openpyxl reads them.
shape() {
  /usr/bin/python3 -c 'import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1], read_only=True).worksheets[0]
print("%dx%d" % (ws.max_row, ws.max_column))' "$1"
}
for what in join stack; do
  ours="$(shape "$out/tabrix_$what.xlsx")" theirs="$(shape "$out/pandas_$what.xlsx")"
  echo "$what writes $ours (tabrix) and $theirs (pandas) rows x columns $([ "$ours" = "$theirs" ] && echo ok || echo MISMATCH)"
done

value() { sed -n "s/.*\b$1=\([0-9.]*\).*/\1/p" <<<"$2"; }
awk -v j="$join_s" -v pj="$(value join_seconds "$peer")" -v s="$stack_s" -v ps="$(value stack_seconds "$peer")" '
function row(name, t, p) { printf "%-44s tabrix %7.2f s   pandas %7.2f s   ratio %6.1fx %s\n", name, t, p, p / t, (p / t >= 10 ? "ok" : "BELOW 10x") }
BEGIN {
  row("join 3 x 100,000 rows, --out .xlsx", j, pj)
  row("stack 12 x 50,000 rows, --out .xlsx", s, ps)
}'
