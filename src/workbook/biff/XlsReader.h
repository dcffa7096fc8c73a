#pragma once

#include "workbook/WorkbookReader.h"

namespace tabrix::workbook::biff {

// Opens an .xls workbook (BIFF8, or BIFF5 with its code page). Throws WorkbookError.
std::unique_ptr<WorkbookReader> openXlsWorkbook(const std::string &path);

} // namespace tabrix::workbook::biff
