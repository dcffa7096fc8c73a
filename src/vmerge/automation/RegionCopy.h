#pragma once
// Copying a rectangular region of a worksheet and pasting it into another,
// with what makes it look the same there: values, number formats and cell
// styles, the merged ranges that lie wholly inside the region, column widths
// and row heights. Qt-free; the application and its clipboard build on it.

#include "workbook/Workbook.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tabrix::automation {

// A copied region, independent of the worksheet it came from: its cells,
// merges, widths and heights are moved to start at row 0, column 0.
struct CopiedRegion {
    workbook::CellRange source; // where it was copied from
    workbook::Worksheet cells;  // with the source's style table
    std::vector<workbook::CellRange> merges;
    // Every column of the region that had a width other than the standard
    // one: its own width, or its worksheet's default width.
    std::map<uint32_t, double> columnWidths;
    std::map<uint32_t, double> rowHeights; // rows with a height of their own
    workbook::DateSystem dateSystem = workbook::DateSystem::Date1900;

    uint32_t rowCount() const { return source.rowCount(); }
    uint32_t columnCount() const { return source.columnCount(); }
};

CopiedRegion copyRegion(const workbook::Worksheet &sheet, const workbook::CellRange &range,
                        workbook::DateSystem dateSystem);

// The region as tab-separated text, one line per row ending in "\n", as a
// spreadsheet puts it on the clipboard: numbers in the General format, dates
// as "YYYY-MM-DD" (with the time when there is one), booleans TRUE/FALSE,
// errors as their text; a cell holding a tab, a line break or a double quote
// is quoted with its quotes doubled. Nothing for a region of more than
// kMaxTextPositions cells (a used range stretched by one far-away formatted
// cell would otherwise give gigabytes of tabs).
std::optional<std::string> regionText(const CopiedRegion &region);
inline constexpr uint64_t kMaxTextPositions = 16u * 1024u * 1024u;

// Pastes the region with its top-left cell at (row, col) of `target`: what
// the area held before is cleared (cells and merges), the cells are written
// with their styles added to the target's style table, dates keep their day
// across date systems, merges follow, row heights are set, and a column takes
// the copied width only while it has no width of its own (so the first block
// pasted into a fresh sheet sets its layout). The caller checks that the area
// lies inside the worksheet limits (fitsAt).
void pasteRegion(const CopiedRegion &region, workbook::Worksheet &target, workbook::DateSystem targetSystem,
                 uint32_t row, uint32_t col);

bool fitsAt(const CopiedRegion &region, uint32_t row, uint32_t col);

} // namespace tabrix::automation
