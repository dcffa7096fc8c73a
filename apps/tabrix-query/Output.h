#pragma once
// Where a result goes: CSV on standard output, or a workbook with --out.

#include "Options.h"
#include "Progress.h"

#include "sheets/ResultTable.h"

namespace tabrix::query {

// Writes the result as the options ask; returns the exit status (1 when CSV
// could not be written). Throws workbook::WorkbookError for a failed --out.
int emitResult(const sheets::ResultTable &table, const Options &options, Progress &progress);

} // namespace tabrix::query
