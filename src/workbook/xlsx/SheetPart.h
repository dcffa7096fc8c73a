#pragma once
// One worksheet part (ECMA-376 Part 1, 18.3): cells with their cached values
// and styles, merged ranges, column widths, row heights and default sizes,
// streamed from the archive into a Worksheet.

#include "workbook/Workbook.h"
#include "workbook/xlsx/XlsxReader.h"
#include "workbook/xlsx/ZipArchive.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabrix::workbook::xlsx {

struct SheetSource {
    const ZipArchive &archive;
    const std::string &part;
    DateSystem dateSystem = DateSystem::Date1900;
    const std::vector<uint32_t> &styleOfXf; // cellXfs index -> StyleTable index
    std::shared_ptr<const std::vector<std::string>> sharedStrings;
    SheetReading reading = {};
};

// Reads the part into `sheet` (which carries the name and the style table).
// Segments are read on other threads; whatever they meet that needs the part
// read in one piece (a row without its number, a broken segment) makes the
// part be read again in one piece, so errors and results are those of a read
// in one piece. Throws WorkbookError: Damaged with the part and line of a
// broken value, TooLarge beyond the cell or merge caps.
void readSheetPart(const SheetSource &source, Worksheet &sheet);

// An ISO 8601 date, date-time or time ("2021-01-01", "2021-01-01T10:10:10.5Z",
// "10:10:10") as a serial number of the date system; a time alone gives the
// fraction of a day. Nothing for anything else.
std::optional<double> isoDateTimeSerial(std::string_view text, DateSystem system);

// "B12" -> row 11, column 1 (0-based); false for anything else or beyond the limits.
bool parseCellReference(std::string_view text, uint32_t &row, uint32_t &col);

} // namespace tabrix::workbook::xlsx
