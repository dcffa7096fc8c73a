#pragma once
// The cells of a worksheet as the <sheetData> rows of an .xlsx worksheet part,
// produced a piece at a time: the writer streams a large plain worksheet
// through the ZIP library without holding its XML. Texts are written inline,
// numbers in their shortest exact form, each cell with the index of its cell
// format in the package's styles part.

#include "workbook/Workbook.h"
#include "workbook/WorkbookWriter.h"

#include <functional>
#include <string>
#include <vector>

namespace tabrix::workbook::xlsx {

class SheetRowsXml {
public:
    // `formatIndex` gives the index of a style's cell format in the styles part
    // (0: none written); `isDate` tells whether a style shows dates, whose
    // numbers move by `dateOffset` days (the 1904 date system written as 1900).
    // A text over 32,767 characters throws WorkbookError (TooLarge) naming
    // `where` (the worksheet) and `path`.
    SheetRowsXml(CellSource &cells, std::function<int32_t(uint32_t)> formatIndex, std::function<bool(uint32_t)> isDate,
                 double dateOffset, std::string where, std::string path);

    // Appends the next rows to `out` until it holds at least `want` bytes or
    // every row was written; false once there was nothing left to append.
    bool appendTo(std::string &out, size_t want);
    // Starts again from the first row.
    void rewind();

private:
    void appendCell(std::string &out, const CellView &c);
    const std::string &columnName(uint32_t col);

    CellSource &cells_;
    std::function<int32_t(uint32_t)> formatIndex_;
    std::function<bool(uint32_t)> isDate_;
    double dateOffset_;
    std::string where_, path_;
    bool rowOpen_ = false;
    uint32_t row_ = 0;
    std::string rowText_;                  // the current row number as text
    std::vector<std::string> columnNames_; // "A", "B", ... as far as used
    std::vector<int32_t> formats_;         // style -> format index, -1 unknown
    std::vector<int8_t> dates_;            // style -> shows dates, -1 unknown
};

// The cells of a Worksheet as a CellSource.
class WorksheetCells : public CellSource {
public:
    explicit WorksheetCells(const Worksheet &sheet) : sheet_(sheet), cursor_(sheet.firstCell()) {}
    bool next(CellView &cell) override
    {
        if (cursor_.atEnd())
            return false;
        cell = *cursor_;
        ++cursor_;
        return true;
    }
    void rewind() override { cursor_ = sheet_.firstCell(); }
    std::optional<CellRange> usedRange() const override { return sheet_.usedRange(); }

private:
    const Worksheet &sheet_;
    Worksheet::CellCursor cursor_;
};

// Whether `s[i]` is an underscore that starts what reads as a "_xHHHH_"
// escape, and so must be escaped itself ("_x005F") to stay a plain "_".
bool startsEscapeLike(std::string_view s, size_t i);

// Appends `s` as the text of an XML element of the package: invalid UTF-8
// replaced by U+FFFD, control characters other than tab and line feed as
// "_xHHHH_", an underscore that would start such an escape escaped itself,
// and &, < and > as entities.
void appendPackageText(std::string &out, std::string_view s);

} // namespace tabrix::workbook::xlsx
