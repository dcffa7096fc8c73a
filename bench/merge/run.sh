#!/usr/bin/env bash
# tabrix-query's merges against pandas, in the same run, on the same files, end
# to end (reading the worksheets, merging, writing an .xlsx workbook):
#   - join of three 100,000-row worksheets on 工号, --out .xlsx
#   - stack of twelve 50,000-row worksheets, --out .xlsx
# against pandas read_excel + merge / concat + to_excel (openpyxl).
# Prints both sides' wall-clock and processor times and the ratios (target: at
# least 10x), and checks that both wrote the same number of rows and columns.
# Needs TABRIX_BENCH_BIN and TABRIX_BENCH_OUT (set by bench/run.sh).
set -euo pipefail
source "$(dirname "$0")/../support/common.sh" merge
runs="${MERGE_BENCH_RUNS:-3}"
data="$out/data"

generate merge_bench_generate "$data" 销售12.xlsx

join_args=(join --key 工号 --sheet "$data/工资.xlsx" 工资\$
           --sheet "$data/考勤.xlsx" 考勤\$ --fields 出勤天数,迟到次数,请假天数,考勤扣款,月份
           --sheet "$data/社保.xlsx" 社保\$ --fields 医保扣款,社保扣款,公积金,参保地
           --out "$out/tabrix_join.xlsx")
stack_args=(stack)
for m in 01 02 03 04 05 06 07 08 09 10 11 12; do stack_args+=(--sheet "$data/销售$m.xlsx" 销售\$); done
stack_args+=(--out "$out/tabrix_stack.xlsx")

# The best of $runs runs: "WALL CPU" in seconds (CPU: user and system time of all threads).
best() {
  local best_s="" best_cpu=""
  for _ in $(seq "$runs"); do
    local line s cpu
    /usr/bin/time -o "$out/time.txt" -f "%e %U %S" "$bin/tabrix-query" "$@" >/dev/null 2>&1
    line=$(tail -1 "$out/time.txt")
    s=$(awk '{ print $1 }' <<<"$line")
    cpu=$(awk '{ printf "%.3f", $2 + $3 }' <<<"$line")
    if [ -z "$best_s" ] || awk -v s="$s" -v b="$best_s" 'BEGIN { exit !(s < b) }'; then best_s=$s; fi
    if [ -z "$best_cpu" ] || awk -v s="$cpu" -v b="$best_cpu" 'BEGIN { exit !(s < b) }'; then best_cpu=$cpu; fi
  done
  echo "$best_s $best_cpu"
}
read -r join_s join_cpu <<<"$(best "${join_args[@]}")"
read -r stack_s stack_cpu <<<"$(best "${stack_args[@]}")"
echo "tabrix (best of $runs): join_seconds=$join_s join_cpu=$join_cpu stack_seconds=$stack_s stack_cpu=$stack_cpu"
peer="$(/usr/bin/python3 "$here/pandas_peer.py" "$data" "$out")"
echo "pandas $(pandas_version) (one run): $peer"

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

awk -v j="$join_s" -v pj="$(value join_seconds "$peer")" -v s="$stack_s" -v ps="$(value stack_seconds "$peer")" \
    -v jc="$join_cpu" -v pjc="$(value join_cpu "$peer")" -v sc="$stack_cpu" -v psc="$(value stack_cpu "$peer")" '
function row(name, t, p) { printf "%-48s tabrix %7.2f s   pandas %7.2f s   ratio %6.1fx %s\n", name, t, p, p / t, (p / t >= 10 ? "ok" : "BELOW 10x") }
BEGIN {
  row("join 3 x 100,000 rows, --out .xlsx", j, pj)
  row("stack 12 x 50,000 rows, --out .xlsx", s, ps)
  row("join, processor time (all threads)", jc, pjc)
  row("stack, processor time (all threads)", sc, psc)
}'
# The machine may be shared: a busy machine stretches both sides' wall-clock
# times, not always alike; the processor times do not depend on it.
echo "load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
