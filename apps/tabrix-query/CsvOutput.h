#pragma once
// A result as CSV (RFC 4180, UTF-8, lines ended by CR LF): a header line of
// field names, optionally a line of type names, then one line per record.
// Numbers in their shortest exact form, date-times as YYYY-MM-DD HH:MM:SS,
// booleans as TRUE or FALSE, null as an empty field, an empty text as "".

#include "sheets/ResultTable.h"

#include <cstdio>
#include <string>

namespace tabrix::query {

// Writes the result to `out`; false when writing failed.
bool writeCsv(std::FILE *out, const sheets::ResultTable &table, bool withTypes);

} // namespace tabrix::query
