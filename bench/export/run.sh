#!/usr/bin/env bash
# The grid's export: a payroll grouped by 部门 with group footers and a footer
# row, 65,000 x 20 to .xls and 300,000 x 20 to .xlsx (too large for .xls), with
# our export, and the same records written by openpyxl (write-only mode), xlwt,
# pandas, exceljs (its streaming writer) and SheetJS in the same run, and the
# floor: gzip -1 of the worksheet XML we wrote. Prints wall and CPU seconds,
# peak memory and the ratios against the targets (at least 5x faster than
# openpyxl; .xls under 2 s; the large .xlsx at least 5x faster than exceljs).
# Needs TABRIX_BENCH_BIN and TABRIX_BENCH_OUT (set by bench/run.sh).
# EXPORT_BENCH_XLS_ROWS and EXPORT_BENCH_XLSX_ROWS change the sizes;
# EXPORT_BENCH_PANDAS_LARGE=1 also runs pandas on the large case (gigabytes),
# EXPORT_BENCH_SHEETJS_LARGE=1 SheetJS (gigabytes too).
set -euo pipefail
source "$(dirname "$0")/../support/common.sh" export
source "$(dirname "$0")/../support/npm.sh"
node_peers=0
npm_peers && node_peers=1
small="${EXPORT_BENCH_XLS_ROWS:-65000}"
large="${EXPORT_BENCH_XLSX_ROWS:-300000}"
python=/usr/bin/python3

"$bin/export_bench" csv "$small" "$out/small.csv"
"$bin/export_bench" csv "$large" "$out/large.csv"

results=()
run() { # name command...
  local line
  line="$("${@:2}")"
  echo "$1: $line"
  results+=("$1 $line")
}
run "tabrix-xls-$small" "$bin/export_bench" export "$small" "$out/tabrix_small.xls"
run "tabrix-xlsx-$large" "$bin/export_bench" export "$large" "$out/tabrix_large.xls"
run "xlwt-xls-$small" "$python" "$here/peers.py" xlwt "$out/small.csv" "$out/xlwt_small.xls"
run "pandas-xls-$small" "$python" "$here/peers.py" pandas-xlwt "$out/small.csv" "$out/pandas_small.xls"
run "openpyxl-xlsx-$small" "$python" "$here/peers.py" openpyxl "$out/small.csv" "$out/openpyxl_small.xlsx"
run "pandas-xlsx-$small" "$python" "$here/peers.py" pandas-openpyxl "$out/small.csv" "$out/pandas_small.xlsx"
run "openpyxl-xlsx-$large" "$python" "$here/peers.py" openpyxl "$out/large.csv" "$out/openpyxl_large.xlsx"
if [ "${EXPORT_BENCH_PANDAS_LARGE:-0}" = 1 ]; then
  run "pandas-xlsx-$large" "$python" "$here/peers.py" pandas-openpyxl "$out/large.csv" "$out/pandas_large.xlsx"
fi
if [ "$node_peers" = 1 ]; then
  run "exceljs-xlsx-$large" node "$here/node_peers.js" exceljs "$out/large.csv" "$out/exceljs_large.xlsx"
  run "sheetjs-xlsx-$small" node "$here/node_peers.js" sheetjs "$out/small.csv" "$out/sheetjs_small.xlsx"
  if [ "${EXPORT_BENCH_SHEETJS_LARGE:-0}" = 1 ]; then
    run "sheetjs-xlsx-$large" node "$here/node_peers.js" sheetjs "$out/large.csv" "$out/sheetjs_large.xlsx"
  fi
fi
# The floor: deflating the worksheet XML we wrote at gzip's fastest level.
unzip -p "$out/tabrix_large.xlsx" xl/worksheets/sheet1.xml >"$out/large_sheet1.xml"
run "gzip-1-floor-$large" timed gzip -1 -c "$out/large_sheet1.xml"
rm -f "$out/large_sheet1.xml"

printf '%s\n' "${results[@]}" | awk -v small="$small" -v large="$large" '
  function value(key,   i, kv) { for (i = 2; i <= NF; i++) { split($i, kv, "="); if (kv[1] == key) return kv[2] } return 0 }
  { wall[$1] = value("seconds"); cpu[$1] = value("cpu_seconds"); peak[$1] = value("peak_rss_kb"); base[$1] = value("baseline_rss_kb"); order[++n] = $1 }
  END {
    printf "\n%-24s %9s %9s %10s %12s\n", "writer", "wall s", "cpu s", "peak MB", "own MB"
    for (i = 1; i <= n; i++) { k = order[i]
      printf "%-24s %9.2f %9.2f %10.1f %12.1f\n", k, wall[k], cpu[k], peak[k] / 1024, (peak[k] - base[k]) / 1024 }
    ours_s = "tabrix-xls-" small; ours_l = "tabrix-xlsx-" large
    printf "\n.xls, %d rows: tabrix %.2f s (target < 2 s)", small, wall[ours_s]
    if (("xlwt-xls-" small) in wall) printf "; xlwt %.1fx slower (cpu %.1fx)", wall["xlwt-xls-" small] / wall[ours_s], cpu["xlwt-xls-" small] / cpu[ours_s]
    if (("pandas-xls-" small) in wall) printf "; pandas %.1fx slower (cpu %.1fx)", wall["pandas-xls-" small] / wall[ours_s], cpu["pandas-xls-" small] / cpu[ours_s]
    if (("openpyxl-xlsx-" small) in wall) printf "; openpyxl (.xlsx) %.1fx slower (cpu %.1fx, target >= 5x)", wall["openpyxl-xlsx-" small] / wall[ours_s], cpu["openpyxl-xlsx-" small] / cpu[ours_s]
    printf "\n.xlsx, %d rows: tabrix %.2f s", large, wall[ours_l]
    if (("openpyxl-xlsx-" large) in wall) printf "; openpyxl %.1fx slower (cpu %.1fx, target >= 5x)", wall["openpyxl-xlsx-" large] / wall[ours_l], cpu["openpyxl-xlsx-" large] / cpu[ours_l]
    if (("pandas-xlsx-" large) in wall) printf "; pandas %.1fx slower (cpu %.1fx)", wall["pandas-xlsx-" large] / wall[ours_l], cpu["pandas-xlsx-" large] / cpu[ours_l]
    if (("exceljs-xlsx-" large) in wall) printf "; exceljs (streaming) %.1fx slower (cpu %.1fx, target >= 5x: %s)", wall["exceljs-xlsx-" large] / wall[ours_l], cpu["exceljs-xlsx-" large] / cpu[ours_l], (wall["exceljs-xlsx-" large] >= 5 * wall[ours_l] ? "met" : "NOT met")
    if (("sheetjs-xlsx-" large) in wall) printf "; SheetJS %.1fx slower (cpu %.1fx)", wall["sheetjs-xlsx-" large] / wall[ours_l], cpu["sheetjs-xlsx-" large] / cpu[ours_l]
    if (("gzip-1-floor-" large) in wall) printf "\n  floor (gzip -1 of the same worksheet XML): %.2f s, cpu %.2f s; tabrix is %.1fx the floor (cpu %.1fx)", wall["gzip-1-floor-" large], cpu["gzip-1-floor-" large], wall[ours_l] / wall["gzip-1-floor-" large], cpu[ours_l] / cpu["gzip-1-floor-" large]
    if (("sheetjs-xlsx-" small) in wall) printf "\n.xlsx, %d rows: SheetJS %.2f s, %.1fx the time of tabrix'"'"'s .xls", small, wall["sheetjs-xlsx-" small], wall["sheetjs-xlsx-" small] / wall[ours_s]
    printf "\n(peak MB: the whole process, with the records in memory; own MB: peak less the process after loading the records)\n"
  }'
