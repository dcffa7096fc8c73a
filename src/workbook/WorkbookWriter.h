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

} // namespace tabrix::workbook
