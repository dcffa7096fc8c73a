#!/usr/bin/python3
"""The peer: pandas with openpyxl reading the first worksheet of an .xlsx
completely, as a user would (pandas.read_excel). Prints seconds (best of the
runs), cells and the peak resident memory. Usage: pandas_read.py FILE [RUNS]"""
import resource
import sys
import time

import pandas

path = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 1
best = None
cells = 0
for _ in range(runs):
    start = time.perf_counter()
    frame = pandas.read_excel(path, sheet_name=0, header=None, engine="openpyxl")
    elapsed = time.perf_counter() - start
    best = elapsed if best is None else min(best, elapsed)
    cells = int(frame.notna().sum().sum())
print("seconds=%.4f cells=%d peak_rss_kb=%d" % (best, cells, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss))
