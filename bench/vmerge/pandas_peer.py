#!/usr/bin/python3
"""The peer of the vertical-merge benchmark: pandas reading the twelve monthly
worksheets of q1.xlsx, q2.xlsx and q3.xlsx (each workbook opened once for its
four worksheets) and stacking them with concat; then the same concat with a
first column 来源 naming each row's workbook and worksheet ("q1.xlsx 一月"),
as "加来源列" does. One run (pandas is slow).
Prints key=value pairs on one line.
Usage: pandas_peer.py FOLDER"""
import os
import resource
import sys
import time

import pandas as pd

folder = sys.argv[1]
months = ["一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"]
start = time.perf_counter()
frames = []
for book in range(3):
    sheets = pd.read_excel(os.path.join(folder, "q%d.xlsx" % (book + 1)), sheet_name=months[book * 4:book * 4 + 4])
    frames.extend(sheets[m] for m in months[book * 4:book * 4 + 4])
read_s = time.perf_counter() - start
stacked = pd.concat(frames, ignore_index=True)
total_s = time.perf_counter() - start
concat_s = total_s - read_s

start = time.perf_counter()
labelled = []
for i, frame in enumerate(frames):
    frame = frame.copy(deep=False)
    frame.insert(0, "来源", "q%d.xlsx %s" % (i // 4 + 1, months[i]))
    labelled.append(frame)
sourced = pd.concat(labelled, ignore_index=True)
concat_source_s = time.perf_counter() - start
print("read_seconds=%.4f union_seconds=%.4f concat_seconds=%.4f concat_source_seconds=%.4f union_rows=%d "
      "union_columns=%d source_columns=%d peak_rss_kb=%d"
      % (read_s, total_s, concat_s, concat_source_s, len(stacked), len(stacked.columns), len(sourced.columns),
         resource.getrusage(resource.RUSAGE_SELF).ru_maxrss))
