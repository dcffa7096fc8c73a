#include "vmerge/UnionStatement.h"

#include "sheets/SheetSource.h"

namespace tabrix::vmerge {

std::string DelimitedFieldList(std::span<const std::string> fieldNames)
{
    std::string out;
    for (size_t i = 0; i < fieldNames.size(); ++i) {
        if (i > 0)
            out += ',';
        out += sheets::delimitedName(fieldNames[i]);
    }
    return out;
}

std::string HeaderStatement(std::string_view workbookFormat, const WorksheetRef &sheet)
{
    return sheets::headerStatement(std::string(workbookFormat), sheet.workbookPath, sheet.tableName);
}

std::string BuildUnionStatement(std::span<const WorksheetRef> sheets, std::span<const std::string> fieldList,
                                std::string_view workbookFormat)
{
    const std::string fields = DelimitedFieldList(fieldList);
    const std::string format(workbookFormat);
    std::string statement;
    for (size_t i = 0; i < sheets.size(); ++i) {
        if (i > 0)
            statement += " union all ";
        statement += "select " + fields + " from "
                     + sheets::sheetSource(format, sheets[i].workbookPath, sheets[i].tableName);
    }
    return statement;
}

FieldCountCheck CheckFieldCounts(std::span<const size_t> fieldCounts)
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
