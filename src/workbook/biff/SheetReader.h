#pragma once
// Reads one sheet substream of an .xls workbook stream into a Worksheet:
// cell values and styles, formula results, merged ranges, column widths and
// row heights.

#include "workbook/Workbook.h"
#include "workbook/biff/BiffStrings.h"
#include "workbook/biff/ByteSource.h"
#include "workbook/biff/Globals.h"
#include "workbook/biff/XfStyles.h"

#include <memory>
#include <string>
#include <vector>

namespace tabrix::workbook::biff {

struct SheetContext {
    const std::string &path; // names the file in errors
    const Globals &globals;
    std::shared_ptr<const std::vector<std::string>> sharedStrings; // may be null
    XfStyles &styles;
    CodepageDecoder &decoder; // BIFF5 byte strings
};

// Reads the substream of `entry` into `out`, which carries the sheet's name.
// Throws WorkbookError (Damaged, TooLarge).
void readSheetStream(ByteSource &stream, const SheetEntry &entry, SheetContext &ctx, Worksheet &out);

} // namespace tabrix::workbook::biff
