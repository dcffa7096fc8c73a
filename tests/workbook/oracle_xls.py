#!/usr/bin/python3
"""Independent reading of an .xls workbook for the tests: python3-xlrd (Debian's
1.2, run with /usr/bin/python3) with formatting information, printed as JSON.

  oracle_xls.py FILE            -> {"sheets": [...], "xfs": [...], "datemode": 0|1}
  On failure                    -> {"error": "<xlrd's message>"} and exit status 0

Cells are [row, col, kind, value, xf]; kind is one of number, date, text, bool,
error, blank. Merges are [firstRow, lastRow, firstCol, lastCol], inclusive.
"""
import json
import math
import os
import sys

import xlrd
import xlrd.book

KINDS = {
    xlrd.XL_CELL_NUMBER: "number",
    xlrd.XL_CELL_DATE: "date",
    xlrd.XL_CELL_TEXT: "text",
    xlrd.XL_CELL_BOOLEAN: "bool",
    xlrd.XL_CELL_ERROR: "error",
    xlrd.XL_CELL_BLANK: "blank",
}


def tolerate_name_formulas():
    # xlrd decompiles the formulas of defined names, which we do not read, and
    # some writers store names it cannot decompile (xlrd_invalid_formula.xls).
    original = xlrd.book.Book.names_epilogue

    def names_epilogue(self):
        try:
            original(self)
        except Exception:
            pass

    xlrd.book.Book.names_epilogue = names_epilogue


def tolerate_sst_count():
    # The SST record states how many strings it holds; some writers state more
    # than they store (calamine_gh548_incorrect_sst_unique_count.xls), and xlrd
    # then reads past the end. Read the strings that are there instead.
    original = xlrd.book.unpack_SST_table

    def unpack(datatab, nstrings):
        try:
            return original(datatab, nstrings)
        except (IndexError, AssertionError):
            low, high = 0, nstrings
            while low < high:
                mid = (low + high + 1) // 2
                try:
                    original(datatab, mid)
                    low = mid
                except (IndexError, AssertionError):
                    high = mid - 1
            return original(datatab, low)

    xlrd.book.unpack_SST_table = unpack


def rgb(book, index):
    c = book.colour_map.get(index)
    if c is None:
        return None
    return c[0] << 16 | c[1] << 8 | c[2]


def dump_xf(book, xf):
    font = book.font_list[xf.font_index] if xf.font_index < len(book.font_list) else None
    fmt = book.format_map.get(xf.format_key)
    b = xf.border
    return {
        "font": None if font is None else {
            "name": font.name, "size": font.height / 20.0,
            # xlrd's "bold" copies a flag bit that BIFF5 writers may leave clear; the weight decides.
            "bold": font.weight >= 600,
            "italic": bool(font.italic), "underline": font.underline_type,
            "strike": bool(font.struck_out), "color": rgb(book, font.colour_index),
        },
        "formatKey": xf.format_key,
        "format": fmt.format_str if fmt else None,
        "isDate": bool(fmt and fmt.type == xlrd.formatting.FDT),
        "fill": rgb(book, xf.background.pattern_colour_index) if xf.background.fill_pattern else None,
        "borders": [[b.left_line_style, rgb(book, b.left_colour_index)],
                    [b.right_line_style, rgb(book, b.right_colour_index)],
                    [b.top_line_style, rgb(book, b.top_colour_index)],
                    [b.bottom_line_style, rgb(book, b.bottom_colour_index)]],
        "horizontal": xf.alignment.hor_align,
        "vertical": xf.alignment.vert_align,
        "wrap": bool(xf.alignment.text_wrapped),
    }


def dump_sheet(sheet):
    cells = []
    for r in range(sheet.nrows):
        for c in range(sheet.row_len(r)):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            value = cell.value
            if isinstance(value, float) and not math.isfinite(value):
                value = repr(value)
            cells.append([r, c, KINDS[cell.ctype], value, cell.xf_index])
    return {
        "name": sheet.name,
        "visibility": sheet.visibility,
        "cells": cells,
        "merges": [[r1, r2 - 1, c1, c2 - 1] for (r1, r2, c1, c2) in sheet.merged_cells],
        "columns": {str(c): [info.width / 256.0, bool(info.hidden)] for c, info in sheet.colinfo_map.items()},
        "rows": {str(r): [info.height / 20.0, bool(info.height_mismatch), bool(info.hidden)]
                 for r, info in sheet.rowinfo_map.items()},
    }


def main():
    tolerate_name_formulas()
    tolerate_sst_count()
    try:
        with open(os.devnull, "w") as quiet:
            book = xlrd.open_workbook(sys.argv[1], formatting_info=True, ragged_rows=True, logfile=quiet)
        result = {
            "biff": book.biff_version,
            "datemode": book.datemode,
            "fileFormats": sorted(f.format_key for f in book.format_list),
            "xfs": [dump_xf(book, xf) for xf in book.xf_list],
            "sheets": [dump_sheet(book.sheet_by_index(i)) for i in range(book.nsheets)],
        }
    except Exception as e:  # the oracle's refusal is data for the test, not a failure
        result = {"error": "%s: %s" % (type(e).__name__, e)}
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
