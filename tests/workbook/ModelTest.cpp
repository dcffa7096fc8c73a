#include "workbook/NumberFormat.h"
#include "workbook/Workbook.h"

#include <gtest/gtest.h>

using namespace tabrix::workbook;

namespace {

TEST(Addresses, FormatAndParse)
{
    EXPECT_EQ(columnLetters(0), "A");
    EXPECT_EQ(columnLetters(25), "Z");
    EXPECT_EQ(columnLetters(26), "AA");
    EXPECT_EQ(columnLetters(16383), "XFD");
    EXPECT_EQ(rangeAddress({0, 0, 19, 5}), "$A$1:$F$20");
    EXPECT_EQ(rangeAddress({1, 1, 1, 1}), "$B$2");
    EXPECT_EQ(parseRangeAddress("$A$1:$F$20"), (CellRange{0, 0, 19, 5}));
    EXPECT_EQ(parseRangeAddress("f20:a1"), (CellRange{0, 0, 19, 5}));
    EXPECT_EQ(parseRangeAddress("B2"), (CellRange{1, 1, 1, 1}));
    for (const char *bad : {"", "A", "1", "A0", "XFE1", "A1048577", "A1:", "A1B2", "A1:B2x"})
        EXPECT_FALSE(parseRangeAddress(bad)) << bad;
}

TEST(Dates, BothSystemsAndTheLeapYearQuirk)
{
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
    ASSERT_EQ(sheet.cellCount(), 4u);
    EXPECT_EQ(sheet.cellAt(0).col, 3u);
    EXPECT_EQ(sheet.cellAt(1).error, CellError::Div0);
    EXPECT_TRUE(sheet.cellAt(2).boolean);
    const auto c = sheet.find(2, 1);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->type, CellType::Number);
    EXPECT_EQ(c->number, 7);
    EXPECT_FALSE(sheet.find(5, 5));
    EXPECT_EQ(sheet.usedRangeAddress(), "$A$1:$D$3");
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
    EXPECT_FALSE(sheet.find(3, 4));
    EXPECT_FALSE(sheet.find(1, 0));
    EXPECT_THROW(sheet.cellAt(5), std::out_of_range);
}

TEST(Worksheet, UsedRangeCountsStyledBlanksButNotPlainOnes)
{
    Worksheet sheet("S");
    EXPECT_EQ(sheet.usedRangeAddress(), "$A$1");
    sheet.setBlank(9, 9, 0);
    EXPECT_FALSE(sheet.usedRange());
    sheet.setText(1, 1, "x");
    EXPECT_EQ(sheet.usedRangeAddress(), "$B$2");
    CellStyle bordered;
    bordered.bottom.style = BorderStyle::Thin;
    sheet.setBlank(4, 2, sheet.styles()->add(bordered));
    EXPECT_EQ(sheet.usedRangeAddress(), "$B$2:$C$5");
}

TEST(Worksheet, SharedStringsAreRangeChecked)
{
    Worksheet sheet("S");
    EXPECT_THROW(sheet.setSharedText(0, 0, 0), std::out_of_range);
    sheet.setSharedStrings(std::make_shared<std::vector<std::string>>(std::vector<std::string>{"姓名", "工号"}));
    sheet.setSharedText(0, 1, 1);
    EXPECT_EQ(sheet.find(0, 1)->text, "工号");
    EXPECT_THROW(sheet.setSharedText(0, 0, 2), std::out_of_range);
}

TEST(Workbook, StylesAreDeduplicatedAndRemappedWhenAdopting)
{
    Worksheet foreign("外来");
    CellStyle money;
    money.numberFormat = "￥0.00";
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
    const auto cell = adopted.find(0, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(adopted.styleOf(*cell).numberFormat, "￥0.00");
    EXPECT_EQ(adopted.merges().size(), 1u);
    EXPECT_EQ(book.styles()->size(), 2u);
}

TEST(NumberFormat, DateAndCurrencyClassification)
{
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
    EXPECT_FALSE(builtinNumberFormat(23));
    EXPECT_EQ(builtinNumberFormatId("0.00"), 2u);
}

} // namespace
