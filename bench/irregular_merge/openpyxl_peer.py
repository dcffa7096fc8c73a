#!/usr/bin/python3
"""The peer: openpyxl doing the irregular-header merge's copy. Loads the
workbook, copies the first worksheet whole (values, fonts, fills, borders,
alignment, number formats, merges, column widths, row heights) into the second
worksheet of a new workbook with three worksheets, appends every other
worksheet's rows after HEADER rows with one blank row between the blocks, and
saves. Prints seconds (best of the runs) and the peak resident memory.
Usage: openpyxl_peer.py FILE OUTPUT [HEADER] [RUNS]"""
import copy
import resource
import sys
import time

import openpyxl

path, output = sys.argv[1], sys.argv[2]
header = int(sys.argv[3]) if len(sys.argv) > 3 else 3
runs = int(sys.argv[4]) if len(sys.argv) > 4 else 3


def copy_rows(source, target, first_row, at_row, styles):
    """Copies the rows from first_row on to at_row on. Each distinct source
    style is translated into the target workbook once (styles caches it by the
    source's style indexes); cells then take the cached style."""
    for row in source.iter_rows(min_row=first_row):
        for cell in row:
            if cell.value is None and not cell.has_style:
                continue
            t = target.cell(row=at_row + cell.row - first_row, column=cell.column, value=cell.value)
            if not cell.has_style:
                continue
            key = tuple(cell._style)
            style = styles.get(key)
            if style is None:
                t.font = copy.copy(cell.font)
                t.fill = copy.copy(cell.fill)
                t.border = copy.copy(cell.border)
                t.alignment = copy.copy(cell.alignment)
                t.number_format = cell.number_format
                styles[key] = copy.copy(t._style)
            else:
                t._style = copy.copy(style)


def merge():
    book = openpyxl.load_workbook(path)
    sheets = book.worksheets
    out = openpyxl.Workbook()
    out.active.title = "Sheet1"
    target = out.create_sheet("Sheet2")
    out.create_sheet("Sheet3")
    carrier = sheets[0]
    styles = {}
    copy_rows(carrier, target, 1, 1, styles)
    for merged in carrier.merged_cells.ranges:
        target.merge_cells(str(merged))
    for key, dim in carrier.column_dimensions.items():
        target.column_dimensions[key].width = dim.width
    for key, dim in carrier.row_dimensions.items():
        if dim.height is not None:
            target.row_dimensions[key].height = dim.height
    for sheet in sheets[1:]:
        at = target.max_row + 2
        copy_rows(sheet, target, header + 1, at, styles)
    out.active = 1
    out.save(output)
    return target.max_row


best = None
for _ in range(runs):
    start = time.perf_counter()
    rows = merge()
    elapsed = time.perf_counter() - start
    best = elapsed if best is None else min(best, elapsed)
print("seconds=%.4f rows_written=%d peak_rss_kb=%d" % (best, rows, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss))
