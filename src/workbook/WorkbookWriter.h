#pragma once
// Writing workbooks. Both writers check the workbook against the format's limits
// before writing anything, write to a temporary file beside the target and
// rename it over the target only when everything was written.

#include "workbook/Workbook.h"
#include "workbook/WorkbookError.h"

#include <string>

namespace tabrix::workbook {

// Excel 97-2003 (.xls, BIFF8). Throws WorkbookError (TooLarge, CannotWrite).
void writeXls(const Workbook &book, const std::string &path);

// Excel 2007+ (.xlsx). Throws WorkbookError (TooLarge, CannotWrite).
void writeXlsx(const Workbook &book, const std::string &path);
// The same, with the rows of a workbook without merges and row heights
// streamed from `streamingCells` cells on (a million for the call above).
void writeXlsx(const Workbook &book, const std::string &path, size_t streamingCells);

} // namespace tabrix::workbook
