#pragma once
// The texts by which queries name workbooks and worksheets.

#include <string>

namespace tabrix::sheets {

inline constexpr const char *kFormatExcel2003 = "Excel 8.0";
inline constexpr const char *kFormatExcel2007 = "Excel 12.0";

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" PATH ";Extended Properties=IMEX=1;" FORMAT
// ";Persist Security Info=False": the connection string of a workbook.
inline std::string connectionString(const std::string &workbookPath, const std::string &workbookFormat)
{
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + workbookPath + ";" + "Extended Properties=IMEX=1;"
           + workbookFormat + ";" + "Persist Security Info=False";
}

// "[" FORMAT ";database=" PATH "].[" SHEET "]": one worksheet of one workbook,
// used in statements in place of a table name.
inline std::string sheetSource(const std::string &workbookFormat, const std::string &workbookPath,
                               const std::string &sheetName)
{
    return "[" + workbookFormat + ";database=" + workbookPath + "].[" + sheetName + "]";
}

} // namespace tabrix::sheets
