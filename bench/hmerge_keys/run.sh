#!/usr/bin/env bash
# Key matching of the horizontal merge against pandas, in the same run, on the
# same files: three 100,000-row worksheets on a text key 工号 (10% of the keys
# of 考勤 without a partner, every tenth key of 社保 typed with full-width
# digits or blanks). From the press to the grid shown: "④显示生成结果" as it
# is, ④ with loose key matching, and "匹配报告" with loose key matching;
# against pandas reading the three and merging, normalising and merging, and
# counting the normalised keys with groupby.
# Targets: loose ④ and the report each add under 0.5 s over ④ as it is, and
# each end to end (reading included) is at least 5x faster than pandas.
# Needs TABRIX_BENCH_BIN and TABRIX_BENCH_OUT (set by bench/run.sh).
set -euo pipefail
source "$(dirname "$0")/../support/common.sh" hmerge_keys
runs="${HMERGE_KEYS_BENCH_RUNS:-3}"

generate hmerge_keys_bench_generate "$out" 社保.xlsx
list_files "$out"

ours="$(best_of "$runs" "$bin/hmerge_keys_bench_run" "$out" exact) $(best_of "$runs" "$bin/hmerge_keys_bench_run" "$out" loose | sed 's/read_seconds/loose_read_seconds/') $(best_of "$runs" "$bin/hmerge_keys_bench_run" "$out" report | sed 's/read_seconds/report_read_seconds/')"
echo "tabrix (best of $runs): $ours"
peer="$(/usr/bin/python3 "$here/pandas_peer.py" "$out")"
echo "pandas $(pandas_version) (one run): $peer"

for key in exact_rows loose_rows report_rows; do
  if [ "$(value "$key" "$ours")" != "$(value "$key" "$peer")" ]; then
    echo "MISMATCH: $key tabrix $(value "$key" "$ours"), pandas $(value "$key" "$peer")"
  fi
done
awk -v r="$(value read_seconds "$ours")" -v lr="$(value loose_read_seconds "$ours")" \
    -v rr="$(value report_read_seconds "$ours")" -v e="$(value exact_seconds "$ours")" -v l="$(value loose_seconds "$ours")" \
    -v rp="$(value report_seconds "$ours")" -v lc="$(value loose_cpu "$ours")" -v rc="$(value report_cpu "$ours")" \
    -v ec="$(value exact_cpu "$ours")" -v pe="$(value exact_seconds "$peer")" -v pl="$(value loose_seconds "$peer")" \
    -v pr="$(value report_seconds "$peer")" '
function row(name, t, p) { printf "%-36s tabrix %7.3f s   pandas %7.3f s   ratio %6.1fx %s\n", name, t, p, p / t, (p / t >= 5 ? "ok" : "BELOW 5x") }
function adds(name, t, c) { printf "%-36s %.3f s (processor %.3f s), adds %.3f s (processor %.3f s) over ④ as it is %s\n", name, t, c, t - e, c - ec, (t - e < 0.5 ? "ok" : "ABOVE 0.5 s") }
BEGIN {
  row("④ as it is, 3 x 100,000 rows", r + e, pe)
  row("④ with loose keys", lr + l, pl)
  row("match report", rr + rp, pr)
  printf "%-36s %.3f s (processor %.3f s)\n", "④ as it is", e, ec
  adds("④ with loose keys", l, lc)
  adds("match report", rp, rc)
}'
