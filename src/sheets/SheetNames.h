#pragma once
// Finding a worksheet by the name a user wrote: the one rule of the engine
// (names in statements) and of the in-process spreadsheet application
// (WorkSheets by name). Each keeps its own reading of the name (the engine's
// quotes and trailing '$') and its own message when nothing is found.

#include "workbook/WorkbookReader.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace tabrix::sheets {

// Whether two UTF-8 names are the same but for case, by Unicode case folding
// ("Übersicht" and "übersicht", "ОТЧЁТ" and "отчёт"; Chinese names have no
// case). Bytes that are no valid UTF-8 compare as they are.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

// The indices of the sheets among `names` that `name` means: the one spelt
// exactly so; else every one that differs from it only in case. Empty when no
// sheet matches. More than one only when several sheets differ from `name`
// only in case and none is spelt exactly: the caller refuses such a name and
// lists them, rather than pick one.
std::vector<size_t> sheetsNamed(const std::vector<std::string_view> &names, std::string_view name);

// The worksheets a statement's table name means, as the engine reads it:
// "Sheet1$", or quoted when it has blanks ("'My Sheet$'", a quote inside
// doubled); the name without its '$' found by sheetsNamed() among the
// worksheets of `sheets` (chart and other sheets are never meant). Indices
// into `sheets`; empty when the name has no '$' or nothing matches.
std::vector<size_t> worksheetsWritten(const std::vector<workbook::SheetInfo> &sheets, std::string_view written);

} // namespace tabrix::sheets
