#!/usr/bin/python3
"""The peer: python3-xlrd reading the first worksheet of an .xls completely.
Prints seconds (best of the runs), cells and the peak resident memory.
Usage: xlrd_read.py FILE [RUNS]"""
import resource
import sys
import time

import xlrd

path = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
best = None
cells = 0
for _ in range(runs):
    start = time.perf_counter()
    book = xlrd.open_workbook(path, on_demand=True)
    sheet = book.sheet_by_index(0)
    count = 0
    for r in range(sheet.nrows):
        for value in sheet.row_values(r):
            count += 1
    elapsed = time.perf_counter() - start
    best = elapsed if best is None else min(best, elapsed)
    cells = count
    book.release_resources()
print("seconds=%.4f cells=%d peak_rss_kb=%d" % (best, cells, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss))
