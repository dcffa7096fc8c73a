#pragma once
// The grid's export: the view as laid out, turned into a workbook of one
// worksheet and written as .xls, or as .xlsx when it does not fit.
//
// The worksheet, top to bottom:
//   - the captions of the exported columns, in view order;
//   - without grouping, the records of the view (filtered, in view order);
//     with grouping, every group expanded whatever its state on screen: its
//     group row ("部门 : 销售部 (12)" in the first column, nested levels
//     indented), its records or subgroups, and its group footer as far as the
//     view shows group footers;
//   - the footer row, when the view shows it.
// Numbers stay numbers with the column's pattern as their number format (the
// currency presentation's display pattern for cells, the footer patterns for
// summaries), texts stay texts, dates are date serials with a date format, and
// every column gets the width it has on screen.

#include "grid/core/GridData.h"
#include "workbook/Workbook.h"

#include <QString>

#include <string>
#include <vector>

namespace tabrix::grid {

// What the widget contributes: which columns it shows in which order and how wide.
struct ExportView {
    std::vector<int> columns; // data columns in the order shown
    std::vector<int> widths;  // their widths in pixels, one per column
    bool footer = false;      // the footer row is shown
};

// The size of the worksheet an export lays out: header, rows of the view with
// every group expanded, footer.
struct ExportSize {
    size_t rows = 0;
    size_t columns = 0;
};

// The name an export writes for the name chosen in the save dialog: the part
// of the file name from its last dot on replaced by ".xls", or ".xls"
// appended when the file name has no dot; dots in folder names do not count.
QString xlsFileName(const QString &chosen);
// The same name with the extension ".xlsx" (for exports too large for .xls).
QString xlsxFileName(const QString &xlsName);

struct ExportOutcome {
    std::string path;  // the file written
    bool xlsx = false; // too large for .xls, written as .xlsx beside it
    ExportSize size;
};

// Lays out the view as a workbook of one worksheet "Sheet1" (layout above) and
// writes it to `xlsPath`, or, when it has more rows or columns than an .xls
// worksheet holds, to the same name with ".xlsx". The file is written beside
// the target and renamed over it only when complete, so a failure leaves an
// existing file as it was. Throws WorkbookError (CannotWrite also for a view
// beyond even the .xlsx limits).
ExportOutcome exportGrid(GridData &data, const ExportView &view, const QString &xlsPath);

} // namespace tabrix::grid
