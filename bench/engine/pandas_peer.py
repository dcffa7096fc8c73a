#!/usr/bin/python3
"""The peer: pandas doing what the engine benchmark measures, on the same files.
Listing opens each workbook with pd.ExcelFile and reads its sheet names; a
select reads the worksheet; the join reads both worksheets and merges them on
the key; the union reads ten worksheets and concatenates them. One run each
(pandas is slow). Prints key=value pairs on one line.
Usage: pandas_peer.py FOLDER"""
import os
import resource
import sys
import time

import pandas as pd

folder = sys.argv[1]
payroll = os.path.join(folder, "payroll.xlsx")
attendance = os.path.join(folder, "attendance.xlsx")
parts = [os.path.join(folder, "part%02d.xlsx" % i) for i in range(10)]


def timed(work):
    start = time.perf_counter()
    result = work()
    return time.perf_counter() - start, result


list_s, tables = timed(lambda: sum(len(pd.ExcelFile(p).sheet_names) for p in parts))
select_s, frame = timed(lambda: pd.read_excel(payroll, sheet_name="工资"))
select_rows = len(frame)
del frame


def join():
    left = pd.read_excel(payroll, sheet_name="工资")
    right = pd.read_excel(attendance, sheet_name="考勤")
    return left.merge(right, on="工号", suffixes=("_T0", "_T1"))


join_s, joined = timed(join)
join_rows = len(joined)
del joined
union_s, stacked = timed(lambda: pd.concat([pd.read_excel(p, sheet_name="Sheet1") for p in parts], ignore_index=True))
union_rows = len(stacked)
print("list_seconds=%.4f tables=%d select_seconds=%.4f select_rows=%d join_seconds=%.4f join_rows=%d "
      "union_seconds=%.4f union_rows=%d peak_rss_kb=%d"
      % (list_s, tables, select_s, select_rows, join_s, join_rows, union_s, union_rows,
         resource.getrusage(resource.RUSAGE_SELF).ru_maxrss))
