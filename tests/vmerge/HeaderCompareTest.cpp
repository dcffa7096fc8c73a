/*
 * Checks how the header rows of two worksheets are compared and how a difference is worded. Small
 * sheets are built in memory by headerSheet(), twoHeaderRows() cuts out their first two used rows,
 * and firstHeaderDifference() gets the resulting texts with the carrier first. The second test
 * feeds headerTexts() and headerDifferenceText() directly, without that comparison.
 */
#include "vmerge/HeaderCompare.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace tabrix;
using namespace tabrix::vmerge;
using workbook::Worksheet;

namespace {

// A title row (merged across the fields unless `titleMerged` is false), then
// the field names, from column `firstColumn` of row `firstRow`.
Worksheet headerSheet(std::initializer_list<const char *> fields, uint32_t firstRow = 0, uint32_t firstColumn = 0,
                      const char *title = "七月销售", bool titleMerged = true)
{
    Worksheet sheet("表");
    sheet.setText(firstRow, firstColumn, title);
    uint32_t c = firstColumn;
    for (const char *field : fields)
        sheet.setText(firstRow + 1, c++, field);
    // A number below the field names makes the used range three rows high, so taking two header
    // rows leaves something out.
    sheet.setNumber(firstRow + 2, firstColumn, 1);
    // c has moved one past the last field, so the merge ends at c - 1: three fields from column 0
    // merge columns 0 to 2.
    if (titleMerged)
        sheet.merges().push_back({firstRow, firstColumn, firstRow, c - 1});
    return sheet;
}

HeaderTexts twoHeaderRows(const Worksheet &sheet)
{
    const auto used = sheet.usedRange();
    // The range starts at the first used cell, not at A1, which is why the copy placed at B3
    // compares equal.
    return headerTexts(sheet, {used->firstRow, used->firstCol, 2, used->columnCount()});
}

TEST(HeaderCompare, FirstDifferingCellOfTheHeaderRows)
{
    const Worksheet carrier = headerSheet({"销售员", "日期", "金额"});
    const struct Case {
        const char *what;
        Worksheet other;
        std::optional<HeaderDifference> expected;
    } cases[] = {
        {"same", headerSheet({"销售员", "日期", "金额"}), std::nullopt},
        {"same, placed at B3", headerSheet({"销售员", "日期", "金额"}, 2, 1), std::nullopt},
        {"another title across the table", headerSheet({"销售员", "日期", "金额"}, 0, 0, "八月销售"), std::nullopt},
        {"another text where the carrier has its title",
         headerSheet({"销售员", "日期", "金额"}, 0, 0, "八月销售", false),
         HeaderDifference{1, 1, "八月销售", "七月销售"}},
        {"reordered", headerSheet({"日期", "销售员", "金额"}), HeaderDifference{2, 1, "日期", "销售员"}},
        {"renamed", headerSheet({"销售员", "日期", "金额(元)"}), HeaderDifference{2, 3, "金额(元)", "金额"}},
        {"wider", headerSheet({"销售员", "日期", "金额", "备注"}), HeaderDifference{2, 4, "备注", ""}},
        {"narrower", headerSheet({"销售员", "日期"}), HeaderDifference{2, 3, "", "金额"}},
    };
    for (const Case &c : cases) {
        const auto difference = firstHeaderDifference(twoHeaderRows(carrier), twoHeaderRows(c.other));
        ASSERT_EQ(difference.has_value(), c.expected.has_value()) << c.what;
        if (!difference)
            continue;
        EXPECT_EQ(difference->row, c.expected->row) << c.what;
        EXPECT_EQ(difference->column, c.expected->column) << c.what;
        EXPECT_EQ(difference->found, c.expected->found) << c.what;
        EXPECT_EQ(difference->expected, c.expected->expected) << c.what;
    }
}

TEST(HeaderCompare, TextsOfCellsAndMessages)
{
    Worksheet sheet("表");
    sheet.setNumber(0, 0, 2024);
    sheet.setNumber(0, 1, 2.5);
    sheet.setBoolean(0, 2, true);
    sheet.setText(0, 3, "月份");
    // One row of five columns is asked for while four cells are filled, so the fifth text is
    // empty.
    EXPECT_EQ(headerTexts(sheet, {0, 0, 1, 5}), (HeaderTexts{{false, {"2024", "2.5", "TRUE", "月份", ""}}}));

    EXPECT_EQ(headerDifferenceText("七月$", {1, 2, "日期", "销售员"}, 1), "七月$ 的第 2 列是“日期”，而表头是“销售员”");
    // With three header rows the message names the row as well; with one it gives the column
    // alone.
    EXPECT_EQ(headerDifferenceText("七月$", {3, 7, "备注", ""}, 3), "七月$ 的第 3 行第 7 列是“备注”，而表头是（空）");
}

} // namespace
