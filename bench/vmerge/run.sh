#!/usr/bin/env bash
# The regular-header vertical merge of twelve 50,000-row worksheets in three
# .xlsx workbooks, driven through its page's buttons without a screen, against
# pandas reading the same worksheets and stacking them with concat, in the
# same run. Prints both sides, the ratio of the whole merge (collection, check,
# generate; target at least 5x), what "②生成结果" adds over reading the
# worksheets (target under 1 s), and what "加来源列" adds to "②生成结果"
# (target under 0.3 s) beside what a source column adds to pandas' concat.
# Needs TABRIX_BENCH_BIN and TABRIX_BENCH_OUT (set by bench/run.sh).
set -euo pipefail
source "$(dirname "$0")/../support/common.sh" vmerge
runs="${VMERGE_BENCH_RUNS:-3}"

generate vmerge_bench_generate "$out" q3.xlsx
list_files "$out"

ours="$(best_of "$runs" env QT_QPA_PLATFORM=offscreen "$bin/vmerge_bench_run" "$out")"
echo "tabrix (best of $runs): $ours"
peer="$(/usr/bin/python3 "$here/pandas_peer.py" "$out")"
echo "pandas $(pandas_version) (one run): $peer"
if [ "$(value union_rows "$ours")" != "$(value union_rows "$peer")" ]; then
  echo "MISMATCH: rows tabrix $(value union_rows "$ours"), pandas $(value union_rows "$peer")"
fi
awk -v c="$(value collect_cold_seconds "$ours")" -v w="$(value collect_warm_seconds "$ours")" \
    -v k="$(value check_seconds "$ours")" -v g="$(value generate_seconds "$ours")" \
    -v f="$(value generate_format_seconds "$ours")" -v p="$(value union_seconds "$peer")" \
    -v cc="$(value collect_cold_cpu "$ours")" -v gc="$(value generate_cpu "$ours")" \
    -v fc="$(value generate_format_cpu "$ours")" '
function row(name, t) { printf "%-52s tabrix %7.3f s   pandas %7.3f s   ratio %6.1fx %s\n", name, t, p, p / t, (p / t >= 5 ? "ok" : "BELOW 5x") }
BEGIN {
  row("collect (cold) + check + generate", c + k + g)
  row("collect (cold) + check + generate, numeric formats", c + k + f)
  printf "collecting the headers: %.3f s when nothing was read before (reads the twelve worksheets), %.3f s after\n", c, w
  printf "generate adds %.3f s (%.3f s with numeric formats) over reading the worksheets (%.3f s) %s\n", g, f, c, (g < 1 && f < 1 ? "ok" : "ABOVE 1 s")
  printf "processor time, all threads: collect (cold) %.3f s, generate %.3f s, with numeric formats %.3f s\n", cc, gc, fc
}'
awk -v g="$(value generate_seconds "$ours")" -v s="$(value generate_source_seconds "$ours")" \
    -v sc="$(value generate_source_cpu "$ours")" -v gc="$(value generate_cpu "$ours")" \
    -v pc="$(value concat_seconds "$peer")" -v ps="$(value concat_source_seconds "$peer")" -v pu="$(value union_seconds "$peer")" \
    -v pr="$(value read_seconds "$peer")" -v c="$(value collect_cold_seconds "$ours")" -v k="$(value check_seconds "$ours")" '
BEGIN {
  printf "加来源列: generate %.3f s with it, %.3f s without: adds %.3f s %s (processor time %.3f s vs %.3f s)\n", s, g, s - g, (s - g < 0.3 ? "ok" : "ABOVE 0.3 s"), sc, gc
  printf "pandas: concat %.3f s, with a source column %.3f s (adds %.3f s)\n", pc, ps, ps - pc
  printf "%-52s tabrix %7.3f s   pandas %7.3f s   ratio %6.1fx\n", "collect (cold) + check + generate, source column", c + k + s, pr + ps, (pr + ps) / (c + k + s)
}'
