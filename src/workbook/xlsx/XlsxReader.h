#pragma once

#include "workbook/WorkbookReader.h"

namespace tabrix::workbook::xlsx {

// Opens an .xlsx or .xlsm package. Throws WorkbookError.
std::unique_ptr<WorkbookReader> openXlsxWorkbook(const std::string &path);

} // namespace tabrix::workbook::xlsx
