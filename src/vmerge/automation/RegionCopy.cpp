/*
 * Takes a rectangle out of a worksheet, turns it into clipboard text and writes it into another
 * worksheet. copyRegion shifts everything to start at row 0, column 0, and pasteRegion adds the
 * target position back, so a region can be pasted repeatedly at different places. Style ids in a
 * region refer to the source's style table and are translated on paste. The region's date system
 * travels with it because both the text and the paste need it to interpret date numbers.
 */
#include "vmerge/automation/RegionCopy.h"

#include "sheets/ValueText.h"
#include "workbook/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace tabrix::automation {

using namespace tabrix::workbook;

namespace {

// The width a worksheet gives columns that have none of their own, unless set otherwise.
constexpr double kStandardColumnWidth = 8.43;
// Days between the 1900 and the 1904 date systems' day zero.
constexpr double k1904Offset = 1462;

// Bounds are inclusive, so ranges that share a single cell overlap, while neighbours such as rows
// 0-2 and 3-5 do not.
bool overlaps(const CellRange &a, const CellRange &b)
{
    return a.firstRow <= b.lastRow && b.firstRow <= a.lastRow && a.firstCol <= b.lastCol && b.firstCol <= a.lastCol;
}

// Testing two opposite corners is enough because both ranges are rectangles.
bool inside(const CellRange &inner, const CellRange &outer)
{
    return outer.contains(inner.firstRow, inner.firstCol) && outer.contains(inner.lastRow, inner.lastCol);
}

// Whether each style of a table shows dates, looked up once per style.
class DateStyles {
public:
    // In known_, -1 means not looked up yet, 0 no date and 1 date. The style table is held by
    // reference and must outlive this object.
    explicit DateStyles(const StyleTable &styles) : styles_(styles), known_(styles.size(), -1) {}
    bool isDate(uint32_t style)
    {
        // A style id beyond the table as it was at construction counts as no date.
        if (style >= known_.size())
            return false;
        if (known_[style] < 0)
            known_[style] = isDateFormat(styles_.at(style).numberFormat) ? 1 : 0;
        return known_[style] == 1;
    }

private:
    const StyleTable &styles_;
    std::vector<int8_t> known_;
};

void appendCellText(std::string &out, const CellView &c, DateStyles &dates, DateSystem system)
{
    std::string text;
    switch (c.type) {
    case CellType::Number:
        if (dates.isDate(c.style)) {
            // A date-styled number for which no date serial comes back falls through to the plain
            // number text.
            if (const auto serial = sheets::sheetDateSerial(c.number, system)) {
                text = sheets::dateTimeDisplayText(*serial);
                break;
            }
        }
        text = sheets::generalNumberText(c.number);
        break;
    case CellType::Text:
        text = c.text;
        break;
    case CellType::Boolean:
        text = c.boolean ? "TRUE" : "FALSE";
        break;
    case CellType::Error:
        text = cellErrorText(c.error);
        break;
    case CellType::Empty:
        return;
    }
    // Text without special characters goes out unchanged; otherwise it is quoted, so a"b becomes
    // "a""b".
    if (text.find_first_of("\t\r\n\"") == std::string::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char ch : text) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    out += '"';
}

} // namespace

CopiedRegion copyRegion(const Worksheet &sheet, const CellRange &range, DateSystem dateSystem)
{
    // The region uses the same style table as the sheet, so the style ids of the copied cells stay
    // valid without translation.
    CopiedRegion out{range, Worksheet(sheet.name(), sheet.styles()), {}, {}, {}, dateSystem};
    sheet.forEachCell([&](const CellView &c) {
        if (!range.contains(c.row, c.col))
            return;
        // An empty cell is kept when it has a style, so that formatting such as borders or fills
        // is copied too. For a range starting at row 2, column 1, the cell at (4, 2) is stored at
        // (2, 1).
        if (c.type != CellType::Empty || c.style != 0)
            out.cells.setCell(c.row - range.firstRow, c.col - range.firstCol, c, c.style);
    });
    for (const CellRange &m : sheet.merges())
        if (inside(m, range))
            out.merges.push_back({m.firstRow - range.firstRow, m.firstCol - range.firstCol, m.lastRow - range.firstRow,
                                  m.lastCol - range.firstCol});
    const double fallback = sheet.defaultColumnWidth();
    // A default width within 0.005 of the standard one is not recorded, so pasting such a column
    // leaves the target's width unset and open to a later block.
    const bool fallbackCounts = fallback > 0 && std::fabs(fallback - kStandardColumnWidth) > 0.005;
    for (uint32_t col = range.firstCol; col <= range.lastCol; ++col) {
        if (const auto width = sheet.columnWidth(col))
            out.columnWidths[col - range.firstCol] = *width;
        else if (fallbackCounts)
            out.columnWidths[col - range.firstCol] = fallback;
    }
    const auto &heights = sheet.rowHeights();
    // The heights are ordered by row, so the walk starts at the first row of the range and stops
    // after its last.
    for (auto it = heights.lower_bound(range.firstRow); it != heights.end() && it->first <= range.lastRow; ++it)
        out.rowHeights[it->first - range.firstRow] = it->second;
    return out;
}

std::optional<std::string> regionText(const CopiedRegion &region)
{
    // The product is taken in 64 bits: 65536 rows by 65536 columns would wrap to 0 in 32 bits and
    // slip under the limit.
    if (uint64_t(region.rowCount()) * region.columnCount() > kMaxTextPositions)
        return std::nullopt;
    std::string out;
    out.reserve(size_t(region.cells.cellCount()) * 8 + region.rowCount());
    DateStyles dates(*region.cells.styles());
    // One cursor runs through the whole region, which relies on cells coming in row order and,
    // within a row, in column order.
    Worksheet::CellCursor cell = region.cells.firstCell();
    for (uint32_t row = 0; row < region.rowCount(); ++row) {
        uint32_t col = 0;
        for (; !cell.atEnd() && cell.row() == row; ++cell) {
            const CellView c = *cell;
            // Here col counts the tabs already written in this row. With cells a and c at columns
            // 0 and 2 of a region four columns wide, the line becomes a, two tabs, c, one tab:
            // three separators for four columns.
            for (; col < c.col; ++col)
                out += '\t';
            appendCellText(out, c, dates, region.dateSystem);
        }
        for (; col + 1 < region.columnCount(); ++col)
            out += '\t';
        out += '\n';
    }
    return out;
}

bool fitsAt(const CopiedRegion &region, uint32_t row, uint32_t col)
{
    // The sums are widened to 64 bits so they cannot wrap; a region that ends exactly on the last
    // row or column still fits.
    return uint64_t(row) + region.rowCount() <= kMaxRows && uint64_t(col) + region.columnCount() <= kMaxColumns;
}

void pasteRegion(const CopiedRegion &region, Worksheet &target, DateSystem targetSystem, uint32_t row, uint32_t col)
{
    // The end is inclusive, hence the minus one: three rows pasted at row 10 cover rows 10 to 12.
    const CellRange area{row, col, row + region.rowCount() - 1, col + region.columnCount() - 1};

    // Clear the area: merges that touch it, cells in it.
    auto &merges = target.merges();
    merges.erase(std::remove_if(merges.begin(), merges.end(), [&](const CellRange &m) { return overlaps(m, area); }),
                 merges.end());
    // Positions are collected first and blanked afterwards, so the cells are not modified while
    // forEachCell walks them.
    std::vector<std::pair<uint32_t, uint32_t>> occupied;
    target.forEachCell([&](const CellView &c) {
        if ((c.type != CellType::Empty || c.style != 0) && area.contains(c.row, c.col))
            occupied.emplace_back(c.row, c.col);
    });
    for (const auto &[r, c] : occupied)
        target.setBlank(r, c, 0);

    const StyleTable &sourceStyles = *region.cells.styles();
    StyleTable &targetStyles = *target.styles();
    std::vector<uint32_t> styleMap(sourceStyles.size(), UINT32_MAX);
    // Adds a source style to the target table on its first use and reuses the id after that;
    // UINT32_MAX marks a style not yet added. An id outside the source table becomes 0.
    auto mapStyle = [&](uint32_t style) {
        if (style >= styleMap.size())
            return 0u;
        if (styleMap[style] == UINT32_MAX)
            styleMap[style] = targetStyles.add(sourceStyles.at(style));
        return styleMap[style];
    };
    // A date keeps its day when the two workbooks count days from different origins.
    const double dateShift = region.dateSystem == targetSystem           ? 0
                             : region.dateSystem == DateSystem::Date1904 ? k1904Offset
                                                                         : -k1904Offset;
    DateStyles dates(sourceStyles);

    target.reserveCells(target.cellCount() + region.cells.cellCount());
    region.cells.forEachCell([&](const CellView &c) {
        const uint32_t r = row + c.row;
        const uint32_t k = col + c.col;
        CellView shifted = c;
        // The shift is left out where the serial would turn negative, as 100 - 1462 would. Numbers
        // without a date style are plain quantities and are never shifted.
        if (c.type == CellType::Number && dateShift != 0 && dates.isDate(c.style) && c.number + dateShift >= 0)
            shifted.number += dateShift;
        target.setCell(r, k, shifted, mapStyle(c.style));
    });
    for (const CellRange &m : region.merges)
        merges.push_back({row + m.firstRow, col + m.firstCol, row + m.lastRow, col + m.lastCol});
    for (const auto &[c, width] : region.columnWidths)
        if (!target.columnWidth(col + c))
            target.setColumnWidth(col + c, width);
    // Unlike widths, copied heights replace those already set, so the last block pasted into a row
    // decides its height.
    for (const auto &[r, height] : region.rowHeights)
        target.setRowHeight(row + r, height);
}

} // namespace tabrix::automation
