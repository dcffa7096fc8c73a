#pragma once
// The texts by which queries name workbooks and worksheets.

#include <string>
#include <string_view>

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

// "select top 1 * from " + the worksheet's sheetSource(): reads a worksheet's
// header fields (the result's field names, in column order).
inline std::string headerStatement(const std::string &workbookFormat, const std::string &workbookPath,
                                   const std::string &sheetName)
{
    return "select top 1 * from " + sheetSource(workbookFormat, workbookPath, sheetName);
}

// "[" + name + "]" with every "]" inside the name doubled: a delimited
// identifier that stands for exactly `name`, whatever it holds. Every field
// name that enters a statement is written this way.
inline std::string delimitedName(std::string_view name)
{
    std::string out;
    out.reserve(name.size() + 2);
    out += '[';
    for (char c : name) {
        if (c == ']')
            out += ']';
        out += c;
    }
    out += ']';
    return out;
}

} // namespace tabrix::sheets
