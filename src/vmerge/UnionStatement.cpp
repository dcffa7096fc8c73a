/*
 * Builds the SQL texts of a vertical merge as strings and judges whether worksheets have matching
 * field counts. buildUnionStatement ties the helpers together: it makes the field list once and
 * repeats it in each select, while the table source and the optional source literal are made per
 * worksheet. The functions share no state, so the order of the merge steps is up to the caller.
 */
#include "vmerge/UnionStatement.h"

#include "sheets/SheetSource.h"

namespace tabrix::vmerge {

std::string delimitedFieldList(std::span<const std::string> fieldNames)
{
    std::string out;
    for (size_t i = 0; i < fieldNames.size(); ++i) {
        if (i > 0)
            out += ',';
        out += sheets::delimitedName(fieldNames[i]);
    }
    return out;
}

std::string headerStatement(std::string_view workbookFormat, const WorksheetRef &sheet)
{
    return sheets::headerStatement(std::string(workbookFormat), sheet.workbookPath, sheet.tableName);
}

std::string sqlTextLiteral(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    for (char c : text) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

// Just one trailing "$" is dropped, so a sheet listed as "a$$" is labelled "a$".
std::string sourceLabel(const WorksheetRef &sheet, bool withWorkbook)
{
    std::string name = sheet.tableName;
    if (!name.empty() && name.back() == '$')
        name.pop_back();
    if (!withWorkbook)
        return name;
    // Both separators are searched, so "C:\data/a.xlsx" gives "a.xlsx"; a path without either is
    // taken whole.
    const size_t slash = sheet.workbookPath.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? sheet.workbookPath : sheet.workbookPath.substr(slash + 1);
    return file + " " + name;
}

std::string buildUnionStatement(std::span<const WorksheetRef> sheets, std::span<const std::string> fieldList,
                                std::string_view workbookFormat, bool sourceColumn)
{
    const std::string fields = delimitedFieldList(fieldList);
    const std::string format(workbookFormat);
    bool severalWorkbooks = false;
    // Paths are compared as text, so one file spelled in two ways counts as two workbooks. With no
    // sheets the body never runs, which keeps front() off an empty span.
    for (const WorksheetRef &sheet : sheets)
        severalWorkbooks = severalWorkbooks || sheet.workbookPath != sheets.front().workbookPath;
    const std::string sourceAlias = " as " + sheets::delimitedName(kSourceColumn) + ",";
    std::string statement;
    for (size_t i = 0; i < sheets.size(); ++i) {
        if (i > 0)
            statement += " union all ";
        statement += "select ";
        if (sourceColumn)
            statement += sqlTextLiteral(sourceLabel(sheets[i], severalWorkbooks)) + sourceAlias;
        statement += fields + " from " + sheets::sheetSource(format, sheets[i].workbookPath, sheets[i].tableName);
    }
    return statement;
}

// Counts {5, 5, 4} give differing = {2}, a zero-based position. A single count passes, while an
// empty list leaves hasReference false and so does not pass.
FieldCountCheck compareFieldCounts(std::span<const size_t> fieldCounts)
{
    FieldCountCheck check;
    if (fieldCounts.empty())
        return check;
    check.hasReference = true;
    for (size_t i = 1; i < fieldCounts.size(); ++i)
        if (fieldCounts[i] != fieldCounts[0])
            check.differing.push_back(i);
    return check;
}

} // namespace tabrix::vmerge
