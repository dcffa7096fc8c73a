#pragma once
// The irregular-header merge copies every worksheet's data region by position
// under the carrier's header. Before it does, each other worksheet's header
// rows (the rows above its region) are compared with the carrier's, cell text
// by cell text, so that a column in another order, renamed or added is named
// to the user instead of landing silently under the wrong heading.
// A title row (its only text in one cell merged across several columns,
// "七月 工资表") heads no column: where both worksheets have one at the same
// place, its text is not compared, so a title naming the month or the branch
// asks nothing.
// Plain C++ over the workbook model.

#include "workbook/Workbook.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tabrix::vmerge {

// The header rows of one worksheet: `rows` rows from its used range's first
// row, across its used range's columns (0-based model coordinates).
struct HeaderArea {
    uint32_t firstRow = 0;
    uint32_t firstColumn = 0;
    uint32_t rows = 0;
    uint32_t columns = 0;
};

// The first cell (row by row, then column by column) where two header areas
// differ. Both are compared over the wider of the two widths, so a column only
// one of them has differs from the other's empty cell.
struct HeaderDifference {
    uint32_t row = 0;     // 1-based, within the header rows
    uint32_t column = 0;  // 1-based, from the area's first column
    std::string found;    // the other worksheet's text
    std::string expected; // the carrier's text
};

// The text of a cell as the comparison sees it: the text of a text cell, a
// number in its shortest exact form ("3", "2.5"), "TRUE"/"FALSE", an error's
// text; empty for no cell.
std::string headerCellText(const workbook::Worksheet &sheet, uint32_t row, uint32_t column);

// The texts of a header area, row by row (headerCellText of each cell); a
// title row is marked as such.
struct HeaderRow {
    bool title = false; // the row's only text is in a cell merged across columns
    std::vector<std::string> texts;
    bool operator==(const HeaderRow &) const = default;
};
using HeaderTexts = std::vector<HeaderRow>;
HeaderTexts headerTexts(const workbook::Worksheet &sheet, const HeaderArea &area);

std::optional<HeaderDifference> firstHeaderDifference(const HeaderTexts &carrier, const HeaderTexts &other);

// One line of the question: "七月$ 的第 2 列是“日期”，而表头是“销售员”"; with more
// than one header row the row is named too ("七月$ 的第 3 行第 2 列是...").
// An empty text is shown as （空）.
std::string headerDifferenceText(const std::string &sheetName, const HeaderDifference &difference, uint32_t headerRows);

} // namespace tabrix::vmerge
