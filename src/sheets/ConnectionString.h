#pragma once
// The texts by which the program names a workbook to the engine: the
// connection string of the workbook connection and the worksheet reference
// every statement uses.

#include <string>
#include <string_view>

namespace tabrix::sheets {

// The provider's format tokens.
inline constexpr std::string_view kExcel2003Format = "Excel 8.0";
inline constexpr std::string_view kExcel2007Format = "Excel 12.0";

// "Excel 8.0" for a path ending in ".xls" (any case), otherwise "Excel 12.0".
std::string_view formatForPath(std::string_view path);

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";" +
// "Extended Properties=IMEX=1;" + format + ";" + "Persist Security Info=False".
std::string buildConnectionString(std::string_view path, std::string_view format);

// "[" + format + ";database=" + path + "].[" + table name + "]", the table
// name with its "$" as the connection lists it.
std::string sheetSource(std::string_view format, std::string_view path, std::string_view tableName);

// The Data Source of a connection string: the text after "Data Source=" up to
// the ";" before "Extended Properties=", or else before the next known
// property (so a path may hold ";"), or in quotes. Empty when there is none.
std::string dataSourceOf(std::string_view connectionString);

} // namespace tabrix::sheets
