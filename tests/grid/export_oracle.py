#!/usr/bin/python3
"""Reads back an exported grid for the tests with readers independent of ours:
python3-xlrd for .xls, python3-openpyxl for .xlsx (Debian's /usr/bin/python3).

  export_oracle.py FILE [FIRST_ROWS]

prints one JSON object:
  {"rows": n, "columns": m, "widths": {col: characters} (.xls only),
   "cells": [[row, col, kind, value, format, bold, fill], ...]}
with the cells of the first FIRST_ROWS rows (all when not given) and of the
last two rows. kind is number, date, text, bool or blank; dates are serial
numbers; fill is "RRGGBB" or null. A file the reader refuses gives
{"error": text}.
"""
import json
import os
import sys


def read_xls(path):
    import xlrd

    with open(os.devnull, "w") as quiet:
        book = xlrd.open_workbook(path, formatting_info=True, logfile=quiet)
    sheet = book.sheet_by_index(0)
    kinds = {xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_DATE: "date", xlrd.XL_CELL_TEXT: "text",
             xlrd.XL_CELL_BOOLEAN: "bool", xlrd.XL_CELL_BLANK: "blank"}

    def colour(index):
        c = book.colour_map.get(index)
        return None if c is None else "%02X%02X%02X" % c

    def cells(row):
        out = []
        for col in range(sheet.ncols):
            cell = sheet.cell(row, col)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            xf = book.xf_list[cell.xf_index]
            fmt = book.format_map.get(xf.format_key)
            font = book.font_list[xf.font_index]
            fill = colour(xf.background.pattern_colour_index) if xf.background.fill_pattern else None
            value = cell.value if cell.ctype != xlrd.XL_CELL_BOOLEAN else bool(cell.value)
            out.append([row, col, kinds.get(cell.ctype, "other"), value, fmt.format_str if fmt else None,
                        font.weight >= 600, fill])
        return out

    widths = {str(c): info.width / 256.0 for c, info in sheet.colinfo_map.items()}
    return sheet.nrows, sheet.ncols, widths, cells


def read_xlsx(path):
    import datetime
    import warnings

    import openpyxl
    from openpyxl.utils.datetime import to_excel

    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        book = openpyxl.load_workbook(path, read_only=True)
    sheet = book.worksheets[0]
    rows = list(sheet.iter_rows())

    def cells(row):
        out = []
        for col, cell in enumerate(rows[row]):
            value = getattr(cell, "value", None)
            if value is None and not getattr(cell, "has_style", False):
                continue
            if value is None:
                kind, value = "blank", ""
            elif isinstance(value, bool):
                kind = "bool"
            elif isinstance(value, (int, float)):
                kind, value = "number", float(value)
            elif isinstance(value, (datetime.datetime, datetime.date, datetime.time)):
                kind, value = "date", float(to_excel(value))
            else:
                kind, value = "text", str(value)
            fill = cell.fill.fgColor.rgb if cell.fill is not None and cell.fill.fill_type == "solid" else None
            out.append([row, col, kind, value, cell.number_format, bool(cell.font.b),
                        fill[-6:].upper() if isinstance(fill, str) else None])
        return out

    columns = max((len(r) for r in rows), default=0)
    return len(rows), columns, None, cells


def main():
    path = sys.argv[1]
    try:
        reader = read_xlsx if path.lower().endswith(".xlsx") else read_xls
        nrows, ncols, widths, cells = reader(path)
        first = int(sys.argv[2]) if len(sys.argv) > 2 else nrows
        wanted = sorted(set(range(min(first, nrows))) | set(range(max(0, nrows - 2), nrows)))
        result = {"rows": nrows, "columns": ncols, "widths": widths,
                  "cells": [c for r in wanted for c in cells(r)]}
    except Exception as e:  # the reader's refusal is data for the test
        result = {"error": "%s: %s" % (type(e).__name__, e)}
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
