#!/usr/bin/python3
"""Independent reader for the .xlsx tests: dumps what openpyxl reads from each
workbook given on the command line as one JSON object keyed by path.

Cached values only (data_only); numbers stay numbers whatever their format
(dates are not converted), cells under merged ranges keep what the file holds, ISO date cells (t="d") become serial numbers of the
workbook's date system, "_xHHHH_" escapes in texts are decoded. A workbook openpyxl cannot read gives {"error": text}.
Run with Debian's /usr/bin/python3 and python3-openpyxl.
"""
import datetime
import io
import json
import posixpath
import re
import sys
import warnings
import zipfile

import openpyxl
import openpyxl.worksheet.merge
from openpyxl.utils.datetime import to_excel
from openpyxl.utils.escape import unescape
from openpyxl.worksheet import _reader

# Keep numbers as numbers: no conversion of date-formatted cells.
_original_init = _reader.WorkSheetParser.__init__


def _init_without_dates(self, *args, **kwargs):
    _original_init(self, *args, **kwargs)
    self.date_formats = set()
    self.timedelta_formats = set()


_reader.WorkSheetParser.__init__ = _init_without_dates

# Keep cells as the file stores them. openpyxl would otherwise empty the cells
# under a merge, copy a merge's outer borders onto its first cell, and put a
# hyperlink's target into empty cells under the link.
openpyxl.worksheet.worksheet.Worksheet._clean_merge_range = lambda self, mcr: None
openpyxl.worksheet.merge.MergedCellRange._get_borders = lambda self: None
_reader.WorksheetReader.bind_hyperlinks = lambda self: None


def rgb(color):
    if color is None or getattr(color, "type", None) != "rgb":
        return None
    value = color.rgb
    if not isinstance(value, str) or len(value) < 6:
        return None
    return value[-6:].upper()


def dump_value(value, epoch):
    if isinstance(value, bool):
        return "b", value
    if isinstance(value, (int, float)):
        return "n", float(value)
    if isinstance(value, (datetime.datetime, datetime.date, datetime.time, datetime.timedelta)):
        return "n", float(to_excel(value, epoch))
    # The application shows "_x000D_" escapes as their characters; openpyxl 3.0 keeps them.
    return "s", unescape(str(value))


ERROR_TEXTS = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A", "#GETTING_DATA"}


def dump_sheet(wb, ws, formulas):
    out = {"name": ws.title, "state": ws.sheet_state, "kind": type(ws).__name__}
    if not hasattr(ws, "_cells"):
        return out
    cells = []
    for (row, col), cell in sorted(ws._cells.items()):
        if cell.value is None:
            continue
        kind, value = dump_value(cell.value, wb.epoch)
        if cell.data_type == "e":
            kind = "e"
        elif kind == "s" and value in ERROR_TEXTS and formulas(ws.title, row, col) in (value, "=" + value):
            kind = "e"  # a formula that is only an error constant has that error as its value
        font = cell.font
        fill = cell.fill
        align = cell.alignment
        border = cell.border
        cells.append({
            "row": row - 1,
            "col": col - 1,
            "type": kind,
            "value": value,
            "numFmtId": cell._style.numFmtId,
            "numFmt": cell.number_format,
            "font": [font.name, font.sz, bool(font.b), bool(font.i), font.u, rgb(font.color)],
            "fill": rgb(fill.fgColor) if fill.fill_type == "solid" else None,
            "align": [align.horizontal, align.vertical, bool(align.wrap_text)],
            "border": [getattr(side, "style", None)
                       for side in (border.left, border.right, border.top, border.bottom)],
        })
    out["cells"] = cells
    out["merges"] = sorted(str(r) for r in ws.merged_cells.ranges)
    # Hidden columns and rows are reported with width and height 0.
    widths = []
    for dim in ws.column_dimensions.values():
        if (dim.hidden or (dim.customWidth and dim.width)) and dim.min and dim.max:
            widths.append([dim.min - 1, dim.max - 1, 0 if dim.hidden else dim.width])
    out["widths"] = widths
    heights = []
    for index, dim in ws.row_dimensions.items():
        if dim.hidden:
            heights.append([index - 1, 0])
        elif dim.ht is not None:
            heights.append([index - 1, dim.ht])
    out["heights"] = heights
    return out


STRICT_NAMESPACES = {
    b"http://purl.oclc.org/ooxml/spreadsheetml/main": b"http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    b"http://purl.oclc.org/ooxml/officeDocument/relationships":
        b"http://schemas.openxmlformats.org/officeDocument/2006/relationships",
}


def repaired(path):
    """A copy of the package that openpyxl can open, for packages it refuses
    although they are valid or tolerated by the application. Every change keeps
    the values: "\\" separators become "/", part names take the spelling the
    relationships use, strict namespaces become transitional ones, empty style
    attributes are dropped, and the styles part is also stored where openpyxl
    looks for it (xl/styles.xml)."""
    source = zipfile.ZipFile(path)
    parts = {info.filename.replace("\\", "/").lstrip("/"): source.read(info) for info in source.infolist()}
    spelled = {}
    styles = None
    for name, data in parts.items():
        if not name.endswith(".rels"):
            continue
        folder = posixpath.dirname(posixpath.dirname(name))
        for match in re.finditer(rb"<Relationship\b[^>]*>", data):
            tag = match.group(0)
            target = re.search(rb'Target="([^"]+)"', tag)
            if not target:
                continue
            target = target.group(1).decode()
            resolved = target.lstrip("/") if target.startswith("/") else posixpath.normpath(
                posixpath.join(folder, target))
            spelled[resolved.lower()] = resolved
            if tag.find(b"/styles\"") >= 0:
                styles = resolved
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as target:
        for name, data in parts.items():
            if name.endswith((".xml", ".rels")):
                for strict, transitional in STRICT_NAMESPACES.items():
                    data = data.replace(strict, transitional)
                data = re.sub(rb'\ss=""', b"", data)
            final = spelled.get(name.lower(), name)
            target.writestr(final, data)
            if final == styles and final != "xl/styles.xml":
                target.writestr("xl/styles.xml", data)
    out.seek(0)
    return out


def dump(path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        try:
            wb = openpyxl.load_workbook(path, data_only=True)
            repairs = False
            if not wb._sheets:
                raise ValueError("no sheets")
        except (KeyError, TypeError, IndexError, ValueError):
            wb = openpyxl.load_workbook(repaired(path), data_only=True)
            repairs = True
    with_formulas = []

    def formulas(title, row, col):
        if not with_formulas:
            with warnings.catch_warnings():
                warnings.simplefilter("ignore")
                source = repaired(path) if repairs else path
                with_formulas.append(openpyxl.load_workbook(source, data_only=False))
        return with_formulas[0][title].cell(row, col).value

    return {
        "repaired": repairs,
        "date1904": wb.epoch != openpyxl.utils.datetime.WINDOWS_EPOCH,
        "sheets": [dump_sheet(wb, ws, formulas) for ws in wb._sheets],
    }


def main():
    result = {}
    for path in sys.argv[1:]:
        try:
            result[path] = dump(path)
        except Exception as error:  # any failure of the oracle is reported, not raised
            result[path] = {"error": f"{type(error).__name__}: {error}"}
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
