#pragma once
// Writing workbooks. Both writers check the workbook against the format's limits
// before writing anything, write to a temporary file beside the target and
// rename it over the target only when everything was written.

#include "workbook/Workbook.h"
#include "workbook/WorkbookError.h"

#include <optional>
#include <string>
#include <vector>

namespace tabrix::workbook {

// Excel 97-2003 (.xls, BIFF8). Throws WorkbookError (TooLarge, CannotWrite).
void writeXls(const Workbook &book, const std::string &path);

// Excel 2007+ (.xlsx). Throws WorkbookError (TooLarge, CannotWrite).
void writeXlsx(const Workbook &book, const std::string &path);
// The same, with the rows of a workbook without merges and row heights
// streamed from `streamingCells` cells on (a million for the call above).
void writeXlsx(const Workbook &book, const std::string &path, size_t streamingCells);

// The cells of one worksheet handed to the writer one at a time, in row-major
// order, for a worksheet whose cells are not held in a Worksheet. A cell's
// text stays valid until the next call.
class CellSource {
public:
    virtual ~CellSource() = default;
    // The next cell; false after the last one.
    virtual bool next(CellView &cell) = 0;
    // Starts again from the first cell.
    virtual void rewind() = 0;
    // The smallest range holding every cell (nothing when there is none).
    virtual std::optional<CellRange> usedRange() const = 0;
};

// Writes `layout`, whose worksheets hold no cells, merges or row heights of
// their own, with the cells of worksheet i streamed from `cells[i]` (in the
// styles of layout's style table). A text over 32,767 characters stops the
// write with TooLarge. Throws WorkbookError (TooLarge, CannotWrite).
void writeXlsx(const Workbook &layout, const std::vector<CellSource *> &cells, const std::string &path);

} // namespace tabrix::workbook
