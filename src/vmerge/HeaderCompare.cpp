/*
 * Finds the first place where two worksheet headers differ and words it for the user. headerTexts
 * turns each header area into rows of cell texts and marks merged title rows,
 * firstHeaderDifference walks two such results together, and headerDifferenceText makes a sentence
 * of the answer. Cells are compared as text, so the number 1 and the text "1" count as equal.
 */
#include "vmerge/HeaderCompare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tabrix::vmerge {

namespace {

std::string numberText(double value)
{
    // Whole numbers below 1e15 in size are written in full, without point or exponent, so 2024.0
    // becomes "2024".
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        return buffer;
    }
    // The shortest of %.15g .. %.17g that reads back as the same number.
    char buffer[40];
    // 0.1 already reads back at 15 digits, while the sum 0.1 + 0.2 needs 17 and gives
    // 0.30000000000000004. Seventeen digits are enough for every finite double.
    for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value)
            break;
    }
    return buffer;
}

std::string shown(const std::string &text)
{
    return text.empty() ? std::string("（空）") : "“" + text + "”";
}

} // namespace

std::string headerCellText(const workbook::Worksheet &sheet, uint32_t row, uint32_t column)
{
    const auto cell = sheet.find(row, column);
    // An absent cell and an Empty one both give an empty text, so they compare as equal.
    if (!cell)
        return {};
    switch (cell->type) {
    case workbook::CellType::Empty:
        return {};
    case workbook::CellType::Number:
        return numberText(cell->number);
    case workbook::CellType::Text:
        return std::string(cell->text);
    case workbook::CellType::Boolean:
        return cell->boolean ? "TRUE" : "FALSE";
    case workbook::CellType::Error:
        return std::string(workbook::cellErrorText(cell->error));
    }
    return {};
}

HeaderTexts headerTexts(const workbook::Worksheet &sheet, const HeaderArea &area)
{
    HeaderTexts texts(area.rows);
    for (uint32_t r = 0; r < area.rows; ++r) {
        const uint32_t row = area.firstRow + r;
        int filled = 0;
        uint32_t filledColumn = 0;
        for (uint32_t c = 0; c < area.columns; ++c) {
            // Empty texts are stored too, which keeps index c equal to the column's offset in the
            // area.
            texts[r].texts.push_back(headerCellText(sheet, row, area.firstColumn + c));
            if (!texts[r].texts.back().empty()) {
                ++filled;
                filledColumn = area.firstColumn + c;
            }
        }
        // A title row has exactly one filled cell, and that cell must lie in a merge more than one
        // column wide; a purely vertical merge does not count.
        if (filled != 1)
            continue;
        for (const workbook::CellRange &merge : sheet.merges())
            if (merge.lastCol > merge.firstCol && merge.contains(row, filledColumn))
                texts[r].title = true;
    }
    return texts;
}

std::optional<HeaderDifference> firstHeaderDifference(const HeaderTexts &carrier, const HeaderTexts &other)
{
    // Positions outside a header read as empty, so a longer or wider header differs only where its
    // extra cells hold text.
    const auto textIn = [](const HeaderTexts &texts, size_t r, size_t c) {
        return r < texts.size() && c < texts[r].texts.size() ? texts[r].texts[c] : std::string();
    };
    const size_t rows = std::max(carrier.size(), other.size());
    for (size_t r = 0; r < rows; ++r) {
        // Two title rows may have different wording. If just one of them is a title, the row is
        // compared like the others.
        if (r < carrier.size() && r < other.size() && carrier[r].title && other[r].title)
            continue;
        const size_t columns =
            std::max(r < carrier.size() ? carrier[r].texts.size() : 0, r < other.size() ? other[r].texts.size() : 0);
        for (size_t c = 0; c < columns; ++c) {
            std::string expected = textIn(carrier, r, c);
            std::string found = textIn(other, r, c);
            // Row and column count from 1 within the header area, not the sheet: its first cell is
            // 1, 1 even if the area starts at a later column.
            if (expected != found)
                return HeaderDifference{uint32_t(r + 1), uint32_t(c + 1), std::move(found), std::move(expected)};
        }
    }
    return std::nullopt;
}

std::string headerDifferenceText(const std::string &sheetName, const HeaderDifference &difference, uint32_t headerRows)
{
    std::string where = "第 ";
    // With a single header row the row number is left out: "第 3 列" instead of "第 1 行第 3 列".
    if (headerRows > 1)
        where += std::to_string(difference.row) + " 行第 ";
    where += std::to_string(difference.column) + " 列";
    return sheetName + " 的" + where + "是" + shown(difference.found) + "，而表头是" + shown(difference.expected);
}

} // namespace tabrix::vmerge
