#!/usr/bin/env bash
# Reading one large .xlsx worksheet completely (100,000 rows x 20 columns of
# mixed numbers, texts and dates, written by our writer) in the same run with:
#   - our reader (open, list, read every cell; best of 3; a large sheet is read
#     in segments on up to 4 threads, as many as the machine has),
#   - the whole worksheet read to CSV by `tabrix-query "select * from ..."`
#     (the whole process, best of 3): the figure the 2.5x target is set for,
#   - pandas.read_excel with python3-openpyxl from Debian (/usr/bin/python3; one run),
#   - SheetJS (XLSX.readFile) and exceljs (its streaming reader) from npm (one run each),
#   - `unzip -p` of the worksheet's XML (the floor the targets name; best of 3),
#   - merely inflating the worksheet's XML with libzip (best of 3), and for
#     reference inflating it into expat without handlers (the floor of any
#     streaming expat reader).
# Prints each, the ratios (targets: pandas/ours >= 20, ours/inflate <= 3) and
# the peak resident memory of our process and of pandas'.
# Needs TABRIX_BENCH_BIN and TABRIX_BENCH_OUT (set by bench/run.sh).
set -euo pipefail
source "$(dirname "$0")/../support/common.sh"
source "$(dirname "$0")/../support/npm.sh"
rows="${XLSX_BENCH_ROWS:-100000}"
file="$out/xlsx_bench_${rows}.xlsx"

if [ ! -f "$file" ] || [ "$bin/xls_bench_generate" -nt "$file" ]; then
  "$bin/xls_bench_generate" "$file" "$rows"
fi
echo "workbook: $file ($(du -h "$file" | cut -f1), $rows rows x 20 columns); $(nproc) processors, load $(cut -d' ' -f1 /proc/loadavg)"

ours="$("$bin/xls_bench_read" "$file" 3)"
tocsv="$(for _ in 1 2 3; do timed "$bin/tabrix-query" "select * from [Excel 8.0;database=$file].[数据\$]"; done | sort -t= -k2 -n | head -1)"
inflate="$("$bin/xlsx_bench_inflate" "$file" xl/worksheets/sheet1.xml 3)"
peer="$(/usr/bin/python3 "$here/pandas_read.py" "$file" 1)"
unzipped="$(for _ in 1 2 3; do timed unzip -p "$file" xl/worksheets/sheet1.xml; done | sort -t= -k2 -n | head -1)"
sheetjs="" exceljs=""
if npm_peers; then
  sheetjs="$(node "$here/node_read.js" sheetjs "$file" 1)"
  exceljs="$(node "$here/node_read.js" exceljs "$file" 1)"
fi
echo "tabrix:  $ours"
echo "tabrix-query to CSV: $tocsv"
echo "unzip -p: $unzipped"
[ -n "$sheetjs" ] && echo "SheetJS: $sheetjs"
[ -n "$exceljs" ] && echo "exceljs: $exceljs"
echo "inflate: $inflate"
echo "pandas $(/usr/bin/python3 -c 'import pandas, openpyxl; print(pandas.__version__ + " + openpyxl " + openpyxl.__version__)'): $peer"

if [ "$(value cells "$ours")" != "$(value cells "$peer")" ]; then
  echo "MISMATCH: tabrix read $(value cells "$ours") cells, pandas $(value cells "$peer")"
fi
awk -v t="$(value seconds "$ours")" -v l="$(value list_seconds "$ours")" -v p="$(value seconds "$peer")" \
    -v z="$(value seconds "$inflate")" -v e="$(value expat_seconds "$inflate")" -v xml="$(value xml_bytes "$inflate")" \
    -v rss="$(value peak_rss_kb "$ours")" -v prss="$(value peak_rss_kb "$peer")" 'BEGIN {
  printf "speed: tabrix %.3f s, pandas %.3f s, ratio %.1fx (target >= 20x); listing the sheets took %.4f s\n", t, p, p / t, l
  printf "floor: inflating the %.1f MB of sheet XML takes %.3f s; tabrix/inflate %.2f (target <= 3)\n", xml / 1048576, z, t / z
  printf "       inflating it into expat without handlers takes %.3f s (%.2f x inflate); tabrix/that %.2f\n", e, e / z, t / e
  printf "memory: tabrix peak %.1f MB, pandas peak %.1f MB\n", rss / 1024, prss / 1024
}'
awk -v t="$(value seconds "$tocsv")" -v tc="$(value cpu_seconds "$tocsv")" -v rss="$(value peak_rss_kb "$tocsv")" \
    -v r="$(value seconds "$ours")" -v rc="$(value cpu_seconds "$ours")" \
    -v u="$(value seconds "$unzipped")" -v uc="$(value cpu_seconds "$unzipped")" -v urss="$(value peak_rss_kb "$unzipped")" \
    -v s="$(value seconds "$sheetjs")" -v sc="$(value cpu_seconds "$sheetjs")" -v srss="$(value peak_rss_kb "$sheetjs")" \
    -v e="$(value seconds "$exceljs")" -v ec="$(value cpu_seconds "$exceljs")" -v erss="$(value peak_rss_kb "$exceljs")" 'BEGIN {
  printf "floor: unzip -p %.3f s (cpu %.3f s, peak %.1f MB)\n", u, uc, urss / 1024
  printf "reading alone: tabrix %.3f s (cpu %.3f s); tabrix/unzip %.2f (cpu %.2f)\n", r, rc, r / u, rc / uc
  printf "read to CSV: tabrix-query %.3f s (cpu %.3f s, peak %.1f MB); tabrix/unzip %.2f (cpu %.2f; target <= 2.5: %s)\n", t, tc, rss / 1024, t / u, tc / uc, t <= 2.5 * u ? "met" : "NOT met"
  if (s > 0) printf "SheetJS %.3f s (cpu %.3f s, peak %.1f MB): %.1fx tabrix\n", s, sc, srss / 1024, s / t
  if (e > 0) printf "exceljs %.3f s (cpu %.3f s, peak %.1f MB): %.1fx tabrix\n", e, ec, erss / 1024, e / t
}'
