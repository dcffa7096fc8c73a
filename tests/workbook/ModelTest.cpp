/*
 * Tests the in-memory workbook model: address texts, date serials, cell storage, shared styles and
 * the classification of number formats. The worksheet tests write through the setters and read
 * back through find, cellAt and forEachCell, which must agree on one order, by row and then by
 * column. Rows and columns count from 0 in the model and from 1 in address texts. The larger tests
 * repeat the reading after a copy, a move or a drain, where storage changes hands.
 */
#include "workbook/NumberFormat.h"
#include "workbook/Workbook.h"

#include <gtest/gtest.h>

using namespace tabrix::workbook;

namespace {

TEST(Addresses, FormatAndParse)
{
    // The letters have no zero digit, so Z (25) is followed by AA (26). XFD is 24*676 + 6*26 + 4 =
    // 16384 counted from 1, hence index 16383.
    EXPECT_EQ(columnLetters(0), "A");
    EXPECT_EQ(columnLetters(25), "Z");
    EXPECT_EQ(columnLetters(26), "AA");
    EXPECT_EQ(columnLetters(16383), "XFD");
    // A CellRange lists first row, first column, last row, last column: rows 0 to 19 and columns 0
    // to 5 give A1 to F20. A range of one cell is written as a single address.
    EXPECT_EQ(rangeAddress({0, 0, 19, 5}), "$A$1:$F$20");
    EXPECT_EQ(rangeAddress({1, 1, 1, 1}), "$B$2");
    EXPECT_EQ(parseRangeAddress("$A$1:$F$20"), (CellRange{0, 0, 19, 5}));
    // Lower case and missing $ signs are accepted, and corners given in reverse are put back into
    // top-left, bottom-right order.
    EXPECT_EQ(parseRangeAddress("f20:a1"), (CellRange{0, 0, 19, 5}));
    EXPECT_EQ(parseRangeAddress("B2"), (CellRange{1, 1, 1, 1}));
    // XFE and row 1048577 lie one past the last column and row, and row numbers start at 1. The
    // others lack a part or carry something after a complete address.
    for (const char *bad : {"", "A", "1", "A0", "XFE1", "A1048577", "A1:", "A1B2", "A1:B2x"})
        EXPECT_FALSE(parseRangeAddress(bad)) << bad;
}

TEST(Dates, BothSystemsAndTheLeapYearQuirk)
{
    // The 1900 system counts a 29 February 1900 that never existed as serial 60, so 59 and 61 are
    // neighbouring real days. The 1904 system starts at 0, which puts the same day 1462 lower:
    // 45000 and 43538 are both 15 March 2023. The fraction is the time of day, .5 being noon and
    // .25 six o'clock.
    struct Case {
        double serial;
        DateSystem system;
        DateTime expected;
    } const cases[] = {
        {1, DateSystem::Date1900, {1900, 1, 1, 0, 0, 0}},  {59, DateSystem::Date1900, {1900, 2, 28, 0, 0, 0}},
        {61, DateSystem::Date1900, {1900, 3, 1, 0, 0, 0}}, {45000.5, DateSystem::Date1900, {2023, 3, 15, 12, 0, 0}},
        {0, DateSystem::Date1904, {1904, 1, 1, 0, 0, 0}},  {43538.25, DateSystem::Date1904, {2023, 3, 15, 6, 0, 0}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(serialToDateTime(c.serial, c.system), c.expected) << c.serial;
        if (c.serial != 60) {
            EXPECT_DOUBLE_EQ(dateTimeToSerial(c.expected, c.system), c.serial) << c.serial;
        }
    }
    // Serials out of range give an empty result, not an exception.
    EXPECT_FALSE(serialToDateTime(-1, DateSystem::Date1900));
    EXPECT_FALSE(serialToDateTime(1e12, DateSystem::Date1900));
}

TEST(Worksheet, CellsAreSortedAndTheLastWriteWins)
{
    Worksheet sheet("S");
    sheet.setText(2, 1, "later");
    sheet.setNumber(0, 3, 1.5);
    sheet.setBoolean(2, 0, true);
    sheet.setNumber(2, 1, 7); // replaces "later"
    sheet.setError(1, 1, CellError::Div0);
    // Five writes make four cells, since (2, 1) was written twice. Sorted they are (0, 3), (1, 1),
    // (2, 0) and (2, 1), which the indexes below rely on.
    ASSERT_EQ(sheet.cellCount(), 4u);
    EXPECT_EQ(sheet.cellAt(0).col, 3u);
    EXPECT_EQ(sheet.cellAt(1).error, CellError::Div0);
    EXPECT_TRUE(sheet.cellAt(2).boolean);
    const auto c = sheet.find(2, 1);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->type, CellType::Number);
    EXPECT_EQ(c->number, 7);
    EXPECT_FALSE(sheet.find(5, 5));
    // The range is the box around the cells: column A comes from (2, 0) and column D from (0, 3),
    // though A1 and D3 themselves are empty.
    EXPECT_EQ(sheet.usedRangeAddress(), "$A$1:$D$3");
    // kMaxRows is a count, so the last valid row is kMaxRows - 1.
    EXPECT_THROW(sheet.setNumber(kMaxRows, 0, 1), std::out_of_range);
}

TEST(Worksheet, EveryKindOfCellKeepsItsAddressValueAndStyle)
{
    // In file order: a row per run, the last column, the widest style index,
    // a false boolean next to an error with the same code number.
    Worksheet sheet("S");
    sheet.setText(0, 0, "姓名", 7);
    sheet.setNumber(0, kMaxColumns - 1, -0.5, 0xFFFF);
    sheet.setBoolean(3, 2, false, 1);
    sheet.setError(3, 3, CellError::Null, 2);
    // A blank with a style is kept as a cell of type Empty, so it counts in cellCount and is
    // visited.
    sheet.setBlank(kMaxRows - 1, 5, 3);
    struct Expected {
        uint32_t row, col;
        CellType type;
        uint32_t style;
    };
    const Expected expected[] = {{0, 0, CellType::Text, 7},
                                 {0, kMaxColumns - 1, CellType::Number, 0xFFFF},
                                 {3, 2, CellType::Boolean, 1},
                                 {3, 3, CellType::Error, 2},
                                 {kMaxRows - 1, 5, CellType::Empty, 3}};
    // This has to stop the test on failure: the visitor below indexes expected with i, and a
    // surplus cell would read past its end.
    ASSERT_EQ(sheet.cellCount(), std::size(expected));
    size_t i = 0;
    sheet.forEachCell([&](const CellView &c) {
        EXPECT_EQ(c.row, expected[i].row) << i;
        EXPECT_EQ(c.col, expected[i].col) << i;
        EXPECT_EQ(c.type, expected[i].type) << i;
        EXPECT_EQ(c.style, expected[i].style) << i;
        EXPECT_EQ(sheet.cellAt(i).row, c.row) << i;
        ++i;
    });
    EXPECT_EQ(sheet.find(0, 0)->text, "姓名");
    EXPECT_EQ(sheet.find(0, kMaxColumns - 1)->number, -0.5);
    EXPECT_FALSE(sheet.find(3, 2)->boolean);
    EXPECT_EQ(sheet.find(3, 3)->error, CellError::Null);
    // One column past the end of a run, and below it a row without cells between two that have
    // some.
    EXPECT_FALSE(sheet.find(3, 4));
    EXPECT_FALSE(sheet.find(1, 0));
    EXPECT_THROW(sheet.cellAt(5), std::out_of_range);
}

TEST(Worksheet, UsedRangeCountsStyledBlanksButNotPlainOnes)
{
    Worksheet sheet("S");
    // The address of an empty sheet is the same as that of a sheet using just A1; usedRange(),
    // which is empty here, tells them apart.
    EXPECT_EQ(sheet.usedRangeAddress(), "$A$1");
    sheet.setBlank(9, 9, 0);
    EXPECT_FALSE(sheet.usedRange());
    sheet.setText(1, 1, "x");
    EXPECT_EQ(sheet.usedRangeAddress(), "$B$2");
    CellStyle bordered;
    bordered.bottom.style = BorderStyle::Thin;
    // The border gives the blank a style other than the default 0, so row 4, column 2 stretches
    // the range to C5. The plain blank at (9, 9) still has no effect.
    sheet.setBlank(4, 2, sheet.styles()->add(bordered));
    EXPECT_EQ(sheet.usedRangeAddress(), "$B$2:$C$5");
}

TEST(Worksheet, SharedStringsAreRangeChecked)
{
    Worksheet sheet("S");
    // Without a list of shared strings even index 0 is out of range, so the list must be set
    // before cells refer to it.
    EXPECT_THROW(sheet.setSharedText(0, 0, 0), std::out_of_range);
    sheet.setSharedStrings(std::make_shared<std::vector<std::string>>(std::vector<std::string>{"姓名", "工号"}));
    sheet.setSharedText(0, 1, 1);
    EXPECT_EQ(sheet.find(0, 1)->text, "工号");
    EXPECT_THROW(sheet.setSharedText(0, 0, 2), std::out_of_range);
}

// The own texts are kept in chunks, long ones apart: every length reads back,
// whatever lies around it, in the worksheet, its copies and what it moved to.
TEST(Worksheet, OwnTextsOfEveryLengthReadBackInCopiesAndMoves)
{
    // The lengths lie on both sides of 16, 4096, 65536 and 1048576. The short one at the end
    // checks that small texts still work after a very long one.
    const size_t lengths[] = {0,          1,          15,         16,         4095,           4096,
                              4097,       65535,      65536,      65537,      (1u << 20) - 1, 1u << 20,
                              (1u << 20) + 1, 3u << 20, 7};
    // Each character depends on its position and the seed, so a text that is shifted, cut or
    // swapped with another does not compare equal. With seed 0 it begins "ahovc".
    auto textOf = [](size_t length, size_t seed) {
        std::string t(length, 'a');
        for (size_t i = 0; i < length; ++i)
            t[i] = char('a' + (i * 7 + seed) % 26);
        return t;
    };
    Worksheet sheet("S");
    sheet.setSharedStrings(std::make_shared<std::vector<std::string>>(std::vector<std::string>{"共享"}));
    std::vector<std::string> expected;
    for (size_t i = 0; i < std::size(lengths); ++i) {
        expected.push_back(textOf(lengths[i], i));
        sheet.setText(uint32_t(i), 0, expected.back(), uint32_t(i));
        sheet.setSharedText(uint32_t(i), 1, 0);
    }
    // Many small texts across many chunks and blocks of cells, in Chinese too.
    const uint32_t many = 150000;
    for (uint32_t r = 0; r < many; ++r)
        sheet.setText(100 + r, 2, r % 3 == 0 ? "研发中心" + std::to_string(r) : std::to_string(r));
    // A text taken from the worksheet itself.
    sheet.setText(0, 3, sheet.find(4, 0)->text);

    auto check = [&](const Worksheet &s, const char *what) {
        for (size_t i = 0; i < expected.size(); ++i) {
            const auto c = s.find(uint32_t(i), 0);
            ASSERT_TRUE(c) << what << i;
            EXPECT_EQ(c->type, CellType::Text) << what << i;
            EXPECT_EQ(c->style, i) << what << i;
            // Compared with == because a failing EXPECT_EQ would print both texts, and these reach
            // three million characters.
            EXPECT_TRUE(c->text == expected[i]) << what << " length " << lengths[i];
            EXPECT_EQ(s.find(uint32_t(i), 1)->text, "共享") << what << i;
        }
        // A sample of the many rows. 997 leaves remainder 1 when divided by 3, so the steps hit
        // both the Chinese texts and the plain numbers.
        for (uint32_t r = 0; r < many; r += 997)
            EXPECT_EQ(s.find(100 + r, 2)->text, r % 3 == 0 ? "研发中心" + std::to_string(r) : std::to_string(r))
                << what << r;
        EXPECT_EQ(s.find(0, 3)->text, expected[4]) << what;
        // 15 own and 15 shared texts, the 150000 small ones and the one at (0, 3): 150031 cells.
        EXPECT_EQ(s.cellCount(), 2 * expected.size() + many + 1) << what;
    };
    check(sheet, "original ");

    Worksheet copy = sheet;
    check(copy, "copy ");
    // A replaced text and a new long one go into the copy alone; the check of the original
    // afterwards shows that the two do not write into common storage.
    copy.setText(1, 0, "改过");
    copy.setText(900000, 0, textOf(70000, 3));
    EXPECT_EQ(copy.find(1, 0)->text, "改过");
    EXPECT_EQ(copy.find(900000, 0)->text, textOf(70000, 3));
    check(sheet, "original after the copy changed ");

    // Taken before the move, because the pointer comparison at the end needs the old address. Row
    // 6 holds the text of 4097 characters.
    const std::string_view before = sheet.find(6, 0)->text;
    Worksheet moved = std::move(sheet);
    check(moved, "moved ");
    EXPECT_EQ(moved.find(6, 0)->text.data(), before.data()); // a move keeps the texts where they are
}

// Draining visits what forEachCell visits, in the same order, gives the
// memory back and leaves a worksheet that still has its layout and takes cells.
TEST(Worksheet, DrainingVisitsEveryCellOnceAndLeavesNone)
{
    Worksheet sheet("S");
    const uint32_t rows = 70000; // more than one block of cells
    // The condition tests r before lowering it, so the unsigned counter runs from 69999 to 0 and
    // stops without wrapping round. Column 1 is written before column 0, which puts the columns
    // out of order as well.
    for (uint32_t r = rows; r-- > 0;) { // out of order: sorted first
        sheet.setNumber(r, 1, r);
        sheet.setText(r, 0, "第" + std::to_string(r) + "行");
    }
    sheet.setText(5, 0, "replaced");
    sheet.merges().push_back(CellRange{0, 0, 1, 1});
    sheet.setColumnWidth(0, 20);

    std::vector<std::string> seen, drained;
    auto describe = [](const CellView &c) {
        return std::to_string(c.row) + ":" + std::to_string(c.col) + "="
               + (c.type == CellType::Text ? std::string(c.text) : std::to_string(c.number));
    };
    // Has to run before the drain, which leaves nothing to visit.
    sheet.forEachCell([&](const CellView &c) { seen.push_back(describe(c)); });
    sheet.drainCells([&](const CellView &c) { drained.push_back(describe(c)); });
    ASSERT_EQ(seen.size(), 2u * rows);
    EXPECT_EQ(drained, seen);
    // With two cells in a row, index 10 is the first cell of row 5, the one replaced above; the
    // replacement added no cell.
    EXPECT_EQ(seen[10], "5:0=replaced");
    EXPECT_EQ(sheet.cellCount(), 0u);
    EXPECT_FALSE(sheet.find(5, 0));
    EXPECT_FALSE(sheet.usedRange());
    EXPECT_EQ(sheet.merges().size(), 1u);
    EXPECT_EQ(sheet.columnWidth(0), 20);
    sheet.setText(3, 3, "again");
    EXPECT_EQ(sheet.find(3, 3)->text, "again");

    // A visit that fails part of the way leaves no cells behind either.
    Worksheet failing("F");
    for (uint32_t r = 0; r < rows; ++r)
        failing.setNumber(r, 0, r);
    size_t visited = 0;
    EXPECT_THROW(failing.drainCells([&](const CellView &) {
        // Throws on the 66000th of 70000 cells, so the cells not yet visited must be dropped along
        // with those already handed out.
        if (++visited == 66000)
            throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_EQ(failing.cellCount(), 0u);
}

TEST(Workbook, StylesAreDeduplicatedAndRemappedWhenAdopting)
{
    Worksheet foreign("外来");
    CellStyle money;
    money.numberFormat = "￥0.00";
    // The default style already holds index 0 in a new table, so adding it returns that index;
    // bold and money follow as 1 and 2.
    const uint32_t foreignIndex = foreign.styles()->add(CellStyle{}); // default
    EXPECT_EQ(foreignIndex, 0u);
    CellStyle bold;
    bold.font.bold = true;
    foreign.styles()->add(bold);
    const uint32_t moneyInForeign = foreign.styles()->add(money);
    EXPECT_EQ(foreign.styles()->add(money), moneyInForeign);
    foreign.setNumber(0, 0, 12.5, moneyInForeign);
    foreign.merges().push_back({0, 0, 0, 2});

    Workbook book;
    Worksheet &adopted = book.adoptSheet(std::move(foreign));
    // Read from the adopted sheet, since foreign has been moved from. The cell's style index must
    // now point into the book's table, where the old index 2 does not exist.
    const auto cell = adopted.find(0, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(adopted.styleOf(*cell).numberFormat, "￥0.00");
    EXPECT_EQ(adopted.merges().size(), 1u);
    // The default and the money style. Bold was in the foreign table but no cell used it, so it is
    // not carried over.
    EXPECT_EQ(book.styles()->size(), 2u);
}

TEST(NumberFormat, DateAndCurrencyClassification)
{
    // Quoted text does not make a date ("day"), yet a quoted $ does make a currency. Among the
    // bracketed parts, [h] counts as time and [Red] does not; [$€-407] names a currency, while
    // [$-409] holds just a locale.
    struct Case {
        const char *code;
        bool date;
        bool currency;
    } const cases[] = {
        {"General", false, false},
        {"0.00", false, false},
        {"0.00E+00", false, false},
        {"@", false, false},
        {"yyyy/m/d", true, false},
        {"yyyy\"年\"m\"月\"d\"日\"", true, false},
        {"[h]:mm:ss", true, false},
        {"h:mm AM/PM", true, false},
        {"[$-804]yyyy-mm-dd", true, false},
        {"[Red]0.00", false, false},
        {"\"day\" 0", false, false},
        {"￥0.00", false, true},
        {"¥#,##0.00;¥-#,##0.00", false, true},
        {"\"$\"#,##0.00_);(\"$\"#,##0.00)", false, true},
        {"[$€-407] #,##0.00", false, true},
        {"[$-409]#,##0.00", false, false},
        {"个数:0", false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(isDateFormat(c.code), c.date) << c.code;
        EXPECT_EQ(isCurrencyFormat(c.code), c.currency) << c.code;
    }
    EXPECT_EQ(builtinNumberFormat(14), "yyyy/m/d");
    EXPECT_TRUE(isDateFormat(*builtinNumberFormat(31)));
    EXPECT_TRUE(isCurrencyFormat(*builtinNumberFormat(7)));
    // Not every id has a built-in format; for one without, the result is empty, so callers must
    // test it before dereferencing.
    EXPECT_FALSE(builtinNumberFormat(23));
    EXPECT_EQ(builtinNumberFormatId("0.00"), 2u);
}

} // namespace
