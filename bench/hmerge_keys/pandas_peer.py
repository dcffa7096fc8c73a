#!/usr/bin/python3
"""The peer: pandas doing what the key-matching benchmark measures, on the same
files, each from reading the three worksheets: the exact join on 工号 (inner,
as ④ today); the loose join (keys normalised with NFKC, case folded, every
blank removed, then merged); and the match report (the normalised keys counted
per sheet with groupby, joined outer, the keys not found exactly once in every
sheet kept). One run each (pandas is slow). Prints key=value pairs on one line.
Usage: pandas_peer.py FOLDER"""
import os
import sys
import time

import pandas as pd

folder = sys.argv[1]


def read_all():
    return [pd.read_excel(os.path.join(folder, name + ".xlsx"), sheet_name=name, dtype={"工号": str})
            for name in ("工资", "考勤", "社保")]


def loose(keys):
    return keys.str.normalize("NFKC").str.casefold().str.replace(r"\s+", "", regex=True)


def timed(work):
    start = time.perf_counter()
    result = work()
    return time.perf_counter() - start, result


def exact():
    pay, att, ins = read_all()
    return pay.merge(att, on="工号").merge(ins, on="工号")


def loose_join():
    frames = read_all()
    for f in frames:
        f["键"] = loose(f["工号"])
    pay, att, ins = frames
    return pay.merge(att, on="键").merge(ins, on="键")


def report():
    counts = []
    for i, f in enumerate(read_all()):
        counts.append(loose(f["工号"]).groupby(loose(f["工号"])).size().rename("n%d" % i))
    table = pd.concat(counts, axis=1).fillna(0)
    return table[(table != 1).any(axis=1)]


exact_s, exact_frame = timed(exact)
loose_s, loose_frame = timed(loose_join)
report_s, report_frame = timed(report)
print("exact_seconds=%.4f exact_rows=%d loose_seconds=%.4f loose_rows=%d report_seconds=%.4f report_rows=%d"
      % (exact_s, len(exact_frame), loose_s, len(loose_frame), report_s, len(report_frame)))
