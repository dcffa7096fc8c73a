#pragma once
// The regular-header vertical merge without widgets: the statements that read a
// worksheet's header and stack worksheets with one union, and the check of the
// field counts. Plain C++ (no Qt), so that the merge page and the command line
// (tabrix-query) build the same texts. All texts are UTF-8.
//
// A merge, step by step:
//   1. For every worksheet run headerStatement(format, sheet); the names of the
//      result's fields, in column order, are that worksheet's header fields.
//   2. compareFieldCounts over the numbers of fields: it passes when every
//      worksheet has as many fields as the first one.
//   3. Run buildUnionStatement(sheets, fieldList, format), where fieldList is
//      the first worksheet's field names (in the order the user wants them).
//      Every worksheet is read with these names, so a worksheet holding the
//      same fields in another column order is stacked under the right headers,
//      and one lacking a name makes the statement fail.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tabrix::vmerge {

// One worksheet of one workbook.
struct WorksheetRef {
    std::string workbookPath; // as the workbook was opened
    std::string tableName;    // as the catalogue lists it, with its "$": "一月$"

    bool operator==(const WorksheetRef &) const = default;
};

// The field list of a select: every name delimited (sheets::delimitedName), separated by single
// commas without blanks: "[姓名],[年龄]". Empty for no names.
std::string delimitedFieldList(std::span<const std::string> fieldNames);

// "select top 1 * from " + the worksheet's SheetSource: reads the header fields
// (and, for the first time a worksheet is named, loads it whole).
std::string headerStatement(std::string_view workbookFormat, const WorksheetRef &sheet);

// One select per worksheet, in the given order:
//   "select " + delimitedFieldList(fieldList) + " from " + SheetSource
// joined by " union all ". Keywords in lower case, single blanks, nothing after
// the last worksheet's closing bracket; one worksheet gives a plain select, none
// an empty text. An empty field list gives "select  from ..." (the engine
// refuses it). `workbookFormat` is "Excel 8.0" or "Excel 12.0".
//
// With `sourceColumn` every select starts with the column "来源" that tells
// where its rows came from ("加来源列", stack --source):
//   "select '一月' as [来源]," + delimitedFieldList(fieldList) + " from " + SheetSource
// holding sourceLabel(sheet, several workbooks) as a string literal
// (sqlTextLiteral). Without it the text is exactly as above.
std::string buildUnionStatement(std::span<const WorksheetRef> sheets, std::span<const std::string> fieldList,
                                std::string_view workbookFormat, bool sourceColumn = false);

// The caption of the source column.
inline constexpr const char *kSourceColumn = "来源";

// What the source column holds for a worksheet's rows: its name without the
// "$" the catalogue adds ("一月$" -> "一月"); with `withWorkbook` (the sheets
// come from more than one workbook) the workbook's file name, a blank and the
// name: "月度销售.xlsx 一月".
std::string sourceLabel(const WorksheetRef &sheet, bool withWorkbook);

// `text` as an SQL string literal: in single quotes, each quote inside
// doubled ("it's" -> 'it''s'). A worksheet name comes from the file and may
// hold anything; the literal always stands for exactly that text.
std::string sqlTextLiteral(std::string_view text);

// The merge check: compares every worksheet's number of fields with the first
// worksheet's. Numbers only; names and their order are not compared.
struct FieldCountCheck {
    bool hasReference = false;     // false when there is no worksheet at all
    std::vector<size_t> differing; // positions whose count differs from position 0
    bool passed() const { return hasReference && differing.empty(); }
};
FieldCountCheck compareFieldCounts(std::span<const size_t> fieldCounts);
// What the user is told when the check does not pass.
inline constexpr const char *kCountsDiffer = "参与合并工作表有字段数目不一致现象,请仔细排查!";

} // namespace tabrix::vmerge
