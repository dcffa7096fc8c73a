#pragma once
// Reading the connection string back (the builders are in SheetSource.h), and
// the format token a tool picks for a workbook path.

#include <string>
#include <string_view>

namespace tabrix::sheets {

// "Excel 8.0" for a path ending in ".xls" (any case), otherwise "Excel 12.0".
const char *formatForPath(std::string_view path);

// The Data Source of a connection string: the text after "Data Source=" up to
// the ";" before "Extended Properties=", or else before the next known
// property (so a path may hold ";"), or in quotes. Empty when there is none.
std::string dataSourceOf(std::string_view connectionString);

} // namespace tabrix::sheets
