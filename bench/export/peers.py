#!/usr/bin/python3
"""The peers of the export benchmark: the same records (read from the CSV that
export_bench writes, before the clock starts) written with a Python library.

  peers.py openpyxl|xlwt|pandas-xlwt|pandas-openpyxl IN.csv OUT

Numbers are written as numbers with the format "￥0.00", dates as dates, texts
as texts, a bold header row; openpyxl in its fast write-only mode. Prints
seconds=..., cpu_seconds=..., peak_rss_kb=... and baseline_rss_kb=... (after
reading the CSV).
Run with Debian's /usr/bin/python3.
"""
import csv
import datetime
import resource
import sys
import time
import warnings

EPOCH = datetime.datetime(1899, 12, 30)
MONEY = "\"￥\"0.00"


def read(path):
    with open(path, encoding="utf-8", newline="") as f:
        reader = csv.reader(f)
        header = next(reader)
        rows = []
        for record in reader:
            row = []
            for i, v in enumerate(record):
                if v.startswith("D") and v[1:].isdigit():
                    row.append(EPOCH + datetime.timedelta(days=int(v[1:])))
                elif i == 0 or i >= 10:
                    row.append(float(v))
                else:
                    row.append(v)
            rows.append(row)
    return header, rows


def rss_kb():
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def with_openpyxl(header, rows, out):
    import openpyxl
    from openpyxl.cell import WriteOnlyCell
    from openpyxl.styles import Font

    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet("Sheet1")
    bold = Font(bold=True)
    head = []
    for name in header:
        cell = WriteOnlyCell(sheet, value=name)
        cell.font = bold
        head.append(cell)
    sheet.append(head)
    for row in rows:
        cells = []
        for i, v in enumerate(row):
            cell = WriteOnlyCell(sheet, value=v)
            if i >= 10:
                cell.number_format = MONEY
            elif isinstance(v, datetime.datetime):
                cell.number_format = "yyyy-mm-dd"
            cells.append(cell)
        sheet.append(cells)
    book.save(out)


def with_xlwt(header, rows, out):
    import xlwt

    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    bold = xlwt.easyxf("font: bold on")
    money = xlwt.easyxf(num_format_str=MONEY)
    date = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    for c, name in enumerate(header):
        sheet.write(0, c, name, bold)
    for r, row in enumerate(rows, 1):
        for c, v in enumerate(row):
            if c >= 10:
                sheet.write(r, c, v, money)
            elif isinstance(v, datetime.datetime):
                sheet.write(r, c, v, date)
            else:
                sheet.write(r, c, v)
    book.save(out)


def with_pandas(header, rows, out, engine):
    import pandas

    frame = pandas.DataFrame(rows, columns=header)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        frame.to_excel(out, index=False, engine=engine)


def main():
    peer, source, out = sys.argv[1:4]
    header, rows = read(source)
    baseline = rss_kb()
    start = time.perf_counter()
    cpu = time.process_time()
    if peer == "openpyxl":
        with_openpyxl(header, rows, out)
    elif peer == "xlwt":
        with_xlwt(header, rows, out)
    elif peer == "pandas-xlwt":
        with_pandas(header, rows, out, "xlwt")
    elif peer == "pandas-openpyxl":
        with_pandas(header, rows, out, "openpyxl")
    else:
        sys.exit("unknown peer " + peer)
    seconds = time.perf_counter() - start
    cpu = time.process_time() - cpu
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    print("seconds=%.3f cpu_seconds=%.3f peak_rss_kb=%d baseline_rss_kb=%d" % (seconds, cpu, peak, baseline))


if __name__ == "__main__":
    main()
