#!/usr/bin/python3
"""The peer: pandas doing what tabrix-query's merge benchmark does, on the same
files, end to end. The join reads the three 100,000-row worksheets, merges them
on 工号 and writes the result with to_excel through openpyxl; the stack reads
twelve 50,000-row worksheets, concatenates them and writes them the same way.
One run each (pandas is slow). Prints key=value pairs on one line: wall-clock
and processor seconds of each.
Usage: pandas_peer.py FOLDER OUTPUT_FOLDER"""
import os
import sys
import time

import pandas as pd

folder, output = sys.argv[1], sys.argv[2]


def timed(work):
    start, cpu = time.perf_counter(), time.process_time()
    rows = work()
    return time.perf_counter() - start, time.process_time() - cpu, rows


def join():
    payroll = pd.read_excel(os.path.join(folder, "工资.xlsx"), sheet_name="工资")
    attendance = pd.read_excel(os.path.join(folder, "考勤.xlsx"), sheet_name="考勤")
    insurance = pd.read_excel(os.path.join(folder, "社保.xlsx"), sheet_name="社保")
    merged = payroll.merge(attendance, on="工号").merge(insurance, on="工号")
    merged.to_excel(os.path.join(output, "pandas_join.xlsx"), index=False, engine="openpyxl")
    return len(merged)


def stack():
    months = [pd.read_excel(os.path.join(folder, "销售%02d.xlsx" % m), sheet_name="销售") for m in range(1, 13)]
    stacked = pd.concat(months, ignore_index=True)
    stacked.to_excel(os.path.join(output, "pandas_stack.xlsx"), index=False, engine="openpyxl")
    return len(stacked)


join_s, join_cpu, join_rows = timed(join)
stack_s, stack_cpu, stack_rows = timed(stack)
print("join_seconds=%.3f join_cpu=%.3f join_rows=%d stack_seconds=%.3f stack_cpu=%.3f stack_rows=%d"
      % (join_s, join_cpu, join_rows, stack_s, stack_cpu, stack_rows))
