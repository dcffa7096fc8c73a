#!/usr/bin/python3
"""The peer: pandas doing what the horizontal-merge benchmark measures, on the
same files. The join reads the three worksheets and merges them on the text key
工号 (inner); the outer variant reads two and merges them with how="outer".
One run each (pandas is slow). Prints key=value pairs on one line.
Usage: pandas_peer.py FOLDER"""
import os
import sys
import time

import pandas as pd

folder = sys.argv[1]


def read(name, sheet):
    return pd.read_excel(os.path.join(folder, name), sheet_name=sheet, dtype={"工号": str})


def timed(work):
    start = time.perf_counter()
    result = work()
    return time.perf_counter() - start, result


def join():
    pay, att, ins = read("工资.xlsx", "工资"), read("考勤.xlsx", "考勤"), read("社保.xlsx", "社保")
    return pay.merge(att, on="工号").merge(ins, on="工号")


def outer():
    return read("工资.xlsx", "工资").merge(read("考勤B.xlsx", "考勤"), on="工号", how="outer")


join_s, joined = timed(join)
outer_s, outer_frame = timed(outer)
print("join_seconds=%.4f join_rows=%d outer_seconds=%.4f outer_rows=%d"
      % (join_s, len(joined), outer_s, len(outer_frame)))
