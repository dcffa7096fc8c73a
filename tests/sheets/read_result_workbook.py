#!/usr/bin/python3
"""Prints the first worksheet of a workbook, one line per row, cells joined by
"|", each as kind:value: n number (whole numbers without a fraction), s text,
d date (ISO), b boolean, and nothing for an empty cell. Reads .xls with xlrd and
.xlsx with openpyxl: independent readers of what tabrix-query --out writes."""
import datetime
import sys


def number(v):
    return "n:%d" % v if float(v).is_integer() else "n:%r" % v


def xls_rows(path):
    import xlrd
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    print("sheet:" + sheet.name)
    for r in range(sheet.nrows):
        cells = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                cells.append("")
            elif cell.ctype == xlrd.XL_CELL_DATE:
                cells.append("d:" + xlrd.xldate_as_datetime(cell.value, book.datemode).isoformat())
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                cells.append(number(cell.value))
            elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                cells.append("b:%s" % bool(cell.value))
            else:
                cells.append("s:" + cell.value)
        yield cells


def xlsx_rows(path):
    import openpyxl
    sheet = openpyxl.load_workbook(path).worksheets[0]
    print("sheet:" + sheet.title)
    for row in sheet.iter_rows(values_only=True):
        cells = []
        for v in row:
            if v is None:
                cells.append("")
            elif isinstance(v, bool):
                cells.append("b:%s" % v)
            elif isinstance(v, datetime.datetime):
                cells.append("d:" + v.isoformat())
            elif isinstance(v, (int, float)):
                cells.append(number(v))
            else:
                cells.append("s:" + v)
        yield cells


path = sys.argv[1]
rows = xlsx_rows(path) if path.lower().endswith(".xlsx") else xls_rows(path)
for cells in rows:
    print("|".join(cells))
