#pragma once
// A query result as a workbook: one worksheet with the field names as its
// header row and one row per record; numbers stay numbers, date-times become
// dates (with a date format), booleans stay booleans. Written through the
// workbook writers, which write a temporary file and rename it over the target
// only when everything was written.

#include "sheets/ResultTable.h"
#include "workbook/Workbook.h"

#include <optional>
#include <string>
#include <string_view>

namespace tabrix::sheets {

enum class ResultFileFormat { Xls, Xlsx };

// The format a file name asks for by its extension (".xls" or ".xlsx", in any
// case); nothing for any other name.
std::optional<ResultFileFormat> resultFileFormat(std::string_view path);

// The result as a workbook with one worksheet named `sheetName`. Throws
// workbook::WorkbookError (CannotWrite) when the result has more rows or
// columns than `format` holds, naming the limit (and .xlsx for .xls).
workbook::Workbook resultWorkbook(const ResultTable &table, ResultFileFormat format, const std::string &path,
                                  const std::string &sheetName = "Sheet1");

// Writes the result to `path` in `format`. Nothing is left behind and an
// existing file stays as it was when this fails. Throws workbook::WorkbookError.
void writeResultWorkbook(const ResultTable &table, ResultFileFormat format, const std::string &path);

} // namespace tabrix::sheets
