#pragma once

#include "workbook/WorkbookReader.h"

#include <string>

namespace tabrix::workbook::xlsx {

// Opens an .xlsx or .xlsm package. Reads the package relationships and the
// workbook part only; styles and shared strings are read at the first
// readSheet() or styles(), each sheet's cells when it is read. Throws WorkbookError.
std::unique_ptr<WorkbookReader> openXlsxWorkbook(const std::string &path);

// The same for a package held in memory (`displayName` names it in errors).
std::unique_ptr<WorkbookReader> openXlsxBuffer(std::string bytes, const std::string &displayName);

} // namespace tabrix::workbook::xlsx
