#pragma once
// The styles part (ECMA-376 Part 1, 18.8): number formats, fonts, fills,
// borders and the cell formats (cellXfs) that cells refer to by their "s"
// attribute, turned into the model's CellStyle entries. Colours given by theme
// are resolved through the theme part when there is one.

#include "workbook/Workbook.h"
#include "workbook/xlsx/ZipArchive.h"

#include <string>
#include <vector>

namespace tabrix::workbook::xlsx {

// At most this many cell formats are kept (the model's style index is 16 bits;
// the application itself allows about 64,000). Cells referring to later ones
// get the default style.
inline constexpr size_t kMaxCellFormats = 65'000;

// Reads the styles and adds each cell format to `table`. Returns, for each
// cellXfs index, the index of its style in `table`. Either part name may be
// empty. Throws WorkbookError (Damaged, TooLarge).
std::vector<uint32_t> readStyles(const ZipArchive &archive, const std::string &stylesPart, const std::string &themePart,
                                 StyleTable &table);

} // namespace tabrix::workbook::xlsx
