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

// PATH or SHEET as it goes between the brackets of a reference: every "]"
// doubled, so that the text reads back as itself whatever it holds.
inline std::string bracketText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == ']')
            out += ']';
        out += c;
    }
    return out;
}

// "[" FORMAT ";database=" PATH "].[" SHEET "]": one worksheet of one workbook,
// used in statements in place of a table name. A "]" in the path or the
// worksheet name is doubled ("x]y$" is written [x]]y$]), so no name from a
// file, a tree node or a command line can end the reference early and change
// what a statement does; for names without "]" the text is the plain form.
inline std::string sheetSource(const std::string &workbookFormat, const std::string &workbookPath,
                               const std::string &sheetName)
{
    return "[" + workbookFormat + ";database=" + bracketText(workbookPath) + "].[" + bracketText(sheetName) + "]";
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
    return "[" + bracketText(name) + "]";
}

} // namespace tabrix::sheets
