#pragma once
// The cells of a worksheet as the <sheetData> rows of an .xlsx worksheet part,
// produced a piece at a time: the writer streams a large plain worksheet
// through the ZIP library without holding its XML. Texts are written inline,
// numbers in their shortest exact form, each cell with the index of its cell
// format in the package's styles part.

#include "workbook/Workbook.h"

#include <functional>
#include <string>
#include <vector>

namespace tabrix::workbook::xlsx {

class SheetRowsXml {
public:
    // `formatIndex` gives the index of a style's cell format in the styles part
    // (0: none written); `isDate` tells whether a style shows dates, whose
    // numbers move by `dateOffset` days (the 1904 date system written as 1900).
    SheetRowsXml(const Worksheet &sheet, std::function<int32_t(uint32_t)> formatIndex,
                 std::function<bool(uint32_t)> isDate, double dateOffset);

    // Appends the next rows to `out` until it holds at least `want` bytes or
    // every row was written; false once there was nothing left to append.
    bool appendTo(std::string &out, size_t want);
    // Starts again from the first row.
    void rewind();

private:
    void appendCell(std::string &out, const CellView &c);
    const std::string &columnName(uint32_t col);

    const Worksheet &sheet_;
    std::function<int32_t(uint32_t)> formatIndex_;
    std::function<bool(uint32_t)> isDate_;
    double dateOffset_;
    Worksheet::CellCursor cursor_;
    bool rowOpen_ = false;
    uint32_t row_ = 0;
    std::string rowText_;                  // the current row number as text
    std::vector<std::string> columnNames_; // "A", "B", ... as far as used
    std::vector<int32_t> formats_;         // style -> format index, -1 unknown
    std::vector<int8_t> dates_;            // style -> shows dates, -1 unknown
};

// Appends `s` as the text of an XML element of the package: invalid UTF-8
// replaced by U+FFFD, control characters other than tab and line feed as
// "_xHHHH_", an underscore that would start such an escape escaped itself,
// and &, < and > as entities.
void appendPackageText(std::string &out, std::string_view s);

} // namespace tabrix::workbook::xlsx
