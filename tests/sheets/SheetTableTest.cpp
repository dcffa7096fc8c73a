// Reading a worksheet as a table: the area, the field names, the column types
// and the values of mixed columns.
#include "MemoryWorkbooks.h"

#include "sheets/QueryError.h"
#include "sheets/SheetTable.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tabrix;
using namespace tabrix::sheets;
using namespace tabrix::sheets::test;
using Strings = std::vector<std::string>;

namespace {
// The table read from the worksheet, checked against the table that takes the
// cells out of a copy of it (as the engine builds its tables).
std::shared_ptr<const SheetTable> tableOf(const workbook::Workbook &book, size_t sheet = 0)
{
    const auto read = buildSheetTable(book.sheets().at(sheet), book.dateSystem());
    workbook::Worksheet copy = book.sheets().at(sheet);
    const auto taken = buildSheetTable(std::move(copy), book.dateSystem());
    EXPECT_EQ(tableDifference(read->data(), taken->data()), "");
    EXPECT_EQ(copy.cellCount(), 0u); // NOLINT(bugprone-use-after-move): the cells were taken
    EXPECT_EQ(copy.merges(), book.sheets().at(sheet).merges());
    return taken;
}
} // namespace

TEST(SheetTable, HeaderNamesBlankAndRepeated)
{
    EXPECT_EQ(uniqueFieldNames({"姓名", "", "姓名", " ", "姓名", "Name", "NAME"}),
              (Strings{"姓名", "F2", "姓名1", "F4", "姓名2", "Name", "NAME1"}));
    // A number taken for a repeat must not clash with a later header.
    EXPECT_EQ(uniqueFieldNames({"a", "a", "a1"}), (Strings{"a", "a2", "a1"}));
    EXPECT_EQ(uniqueFieldNames({"F2", ""}), (Strings{"F2", "F21"}));
}

TEST(SheetTable, AreaStartsAtFirstValueAndDropsStyledEmptiness)
{
    workbook::Workbook book;
    auto &sheet = book.addSheet("S");
    const uint32_t bordered = formatStyle(book, "0.00");
    fill(sheet, {{"编号", "", "金额"}, {1.0, Cell{}, 10.0}, {}, {3.0, Cell{}, Cell{}}}, 2, 1);
    sheet.setBlank(40, 1, bordered); // formatting below the data
    sheet.setBlank(2, 9, bordered);  // and right of it
    const auto t = tableOf(book);
    EXPECT_EQ(namesOf(t->data()), (Strings{"编号", "F2", "金额"}));
    EXPECT_EQ(rowsOf(t->data()), (std::vector<Strings>{{"1", "∅", "10"}, {"∅", "∅", "∅"}, {"3", "∅", "∅"}}));
    EXPECT_EQ(typesOf(t->data()), (Strings{"ftFloat", "ftWideString", "ftFloat"}));
}

TEST(SheetTable, EmptySheetIsOneFieldWithoutRecords)
{
    workbook::Workbook book;
    book.addSheet("S").setText(0, 0, ""); // an empty text is no value
    const auto t = tableOf(book);
    EXPECT_EQ(namesOf(t->data()), (Strings{"F1"}));
    EXPECT_EQ(t->rowCount(), 0u);
}

TEST(SheetTable, ColumnTypesFromAllCells)
{
    workbook::Workbook book;
    auto &s = book.addSheet("S");
    const uint32_t yuan = formatStyle(book, "￥#,##0.00");
    const uint32_t date = formatStyle(book, "yyyy-mm-dd");
    const uint32_t time = formatStyle(book, "h:mm:ss");
    fill(s, {{"数", "钱", "混钱", "日期", "真假", "混合", "空", "错"}});
    // 数: numbers; 钱: all currency; 混钱: currency and plain; 日期: dates;
    // 真假: booleans; 混合: number, text, date, boolean; 空: nothing; 错: errors only.
    s.setNumber(1, 0, 0.1);
    s.setNumber(2, 0, 1234.5);
    s.setNumber(1, 1, 10, yuan);
    s.setNumber(2, 1, 20.5, yuan);
    s.setNumber(1, 2, 10, yuan);
    s.setNumber(2, 2, 20);
    s.setNumber(1, 3, 45000, date);
    s.setNumber(2, 3, 45000.5, date);
    s.setBoolean(1, 4, true);
    s.setBoolean(2, 4, false);
    s.setNumber(1, 5, 1e15);
    s.setText(2, 5, "abc");
    s.setNumber(3, 5, 45000, date);
    s.setBoolean(4, 5, true);
    s.setNumber(5, 5, 0.5, time);
    s.setNumber(6, 5, 0.1 + 0.2);
    s.setError(1, 7, workbook::CellError::NA);
    const auto t = tableOf(book);
    EXPECT_EQ(typesOf(t->data()), (Strings{"ftFloat", "ftCurrency", "ftFloat", "ftDateTime", "ftBoolean",
                                           "ftWideString", "ftWideString", "ftWideString"}));
    const auto rows = rowsOf(t->data());
    EXPECT_EQ(rows[0], (Strings{"0.1", "10", "10", "2023-03-15 00:00:00", "TRUE", "1E+15", "∅", "∅"}));
    EXPECT_EQ(rows[1], (Strings{"1234.5", "20.5", "20", "2023-03-15 12:00:00", "FALSE", "abc", "∅", "∅"}));
    // The mixed column shows each value as the sheet does.
    Strings mixed;
    for (const auto &row : rows)
        mixed.push_back(row[5]);
    EXPECT_EQ(mixed, (Strings{"1E+15", "abc", "2023-03-15", "TRUE", "12:00:00", "0.3"}));
}

// A sheet of many blocks of cells, written out of order, with empty rows,
// empty texts, errors and styled cells around the area, and a number that is
// not a number: both ways of reading it (tableOf) give the same table, which
// holds what the sheet shows.
TEST(SheetTable, LargeSheetsWithGapsReadTheSameWhenTheirCellsAreTaken)
{
    workbook::Workbook book;
    auto &s = book.addSheet("S");
    const uint32_t date = formatStyle(book, "yyyy-mm-dd");
    const uint32_t yuan = formatStyle(book, "￥#,##0.00");
    const uint32_t rows = 70000;
    s.setBlank(0, 0, yuan); // styled, before the area
    for (uint32_t r = rows; r >= 1; --r) {
        const uint32_t row = r + 1;
        if (r % 1000 == 500)
            continue; // an empty row
        s.setNumber(row, 1, r);
        s.setNumber(row, 2, r * 0.5, yuan);
        s.setNumber(row, 3, 45000 + r % 400, date);
        if (r % 4 == 0)
            s.setText(row, 4, "第" + std::to_string(r));
        else if (r % 4 == 1)
            s.setNumber(row, 4, 45000 + r, date);
        else if (r % 4 == 2)
            s.setBoolean(row, 4, true);
        else
            s.setText(row, 4, ""); // no value
        s.setError(row, 5, workbook::CellError::Div0);
    }
    fill(s, {{"编号", "金额", "日期", "混合", "错"}}, 1, 1);
    s.setNumber(500, 1, std::nan(""));
    s.setBlank(rows + 10, 1, yuan); // styled, below the area
    s.setBlank(3, 40, yuan);        // and right of it
    s.merges().push_back(workbook::CellRange{1, 1, 1, 2});

    const auto t = tableOf(book);
    EXPECT_EQ(typesOf(t->data()), (Strings{"ftFloat", "ftCurrency", "ftDateTime", "ftWideString", "ftWideString"}));
    ASSERT_EQ(t->rowCount(), size_t(rows));
    const auto shown = rowsOf(t->data());
    EXPECT_EQ(shown[0], (Strings{"1", "0.5", "2023-03-16 00:00:00", "2023-03-16", "∅"}));
    EXPECT_EQ(shown[1], (Strings{"2", "1", "2023-03-17 00:00:00", "TRUE", "∅"}));
    EXPECT_EQ(shown[2], (Strings{"3", "1.5", "2023-03-18 00:00:00", "∅", "∅"}));
    EXPECT_EQ(shown[3], (Strings{"4", "2", "2023-03-19 00:00:00", "第4", "∅"}));
    EXPECT_EQ(shown[498][0], "∅"); // not a number
    EXPECT_EQ(shown[499], (Strings{"∅", "∅", "∅", "∅", "∅"}));
    EXPECT_EQ(shown[rows - 1][0], "70000");
}

TEST(SheetTable, DatesFollowTheWorkbooksDateSystem)
{
    struct Case {
        workbook::DateSystem system;
        double serial;
        const char *shown;
    };
    const Case cases[] = {
        {workbook::DateSystem::Date1900, 1, "1900-01-01 00:00:00"},
        {workbook::DateSystem::Date1900, 59, "1900-02-28 00:00:00"},
        {workbook::DateSystem::Date1900, 61, "1900-03-01 00:00:00"},
        {workbook::DateSystem::Date1900, 45292.25, "2024-01-01 06:00:00"},
        {workbook::DateSystem::Date1904, 0, "1904-01-01 00:00:00"},
        {workbook::DateSystem::Date1904, 43830, "2024-01-01 00:00:00"},
    };
    for (const Case &c : cases) {
        workbook::Workbook book;
        book.setDateSystem(c.system);
        const uint32_t date = formatStyle(book, "yyyy/m/d");
        auto &s = book.addSheet("S");
        s.setText(0, 0, "日期");
        s.setNumber(1, 0, c.serial, date);
        const auto t = tableOf(book);
        ASSERT_EQ(t->data().field(0).type, FieldType::ftDateTime);
        EXPECT_EQ(rowsOf(t->data())[0][0], c.shown) << c.serial;
    }
}

TEST(SheetTable, HeaderCellsShowAsText)
{
    workbook::Workbook book;
    const uint32_t date = formatStyle(book, "yyyy-mm-dd");
    auto &s = book.addSheet("S");
    s.setNumber(0, 0, 2023);
    s.setNumber(0, 1, 45000, date);
    s.setBoolean(0, 2, true);
    s.setText(0, 3, "x\"y]z");
    s.setNumber(1, 3, 1);
    const auto t = tableOf(book);
    EXPECT_EQ(namesOf(t->data()), (Strings{"2023", "2023-03-15", "TRUE", "x\"y]z"}));
}

TEST(SheetTable, EqualityLookupsFindEveryMatchingRow)
{
    auto book = makeBook({{"S", {{"k", "n"}, {"b", 2.0}, {"a", 1.0}, {Cell{}, 2.0}, {"b", Cell{}}, {"a", 2.0}}}});
    const auto t = tableOf(book);
    auto rows = [](std::span<const uint32_t> s) { return std::vector<uint32_t>(s.begin(), s.end()); };
    EXPECT_EQ(rows(t->rowsWithText(0, "a")), (std::vector<uint32_t>{1, 4}));
    EXPECT_EQ(rows(t->rowsWithText(0, "b")), (std::vector<uint32_t>{0, 3}));
    EXPECT_TRUE(t->rowsWithText(0, "c").empty());
    EXPECT_EQ(rows(t->rowsWithNumber(1, 2)), (std::vector<uint32_t>{0, 2, 4}));
    EXPECT_TRUE(t->rowsWithNumber(1, 3).empty());
}

// The index against a look at every cell, on a column that holds every kind
// of value: many keys (long probe runs in the table), repeats, texts that
// differ only after their first 8 bytes, the empty text, texts that read as
// numbers beside those numbers, -0 beside 0, NaN and nulls.
TEST(SheetTable, LookupsFindWhatACellByCellComparisonFinds)
{
    ResultTable data({Field{"k", FieldType::ftWideString}});
    std::vector<std::string> texts = {"", "1", "a", "abcdefgh1", "abcdefgh2", "長い键值长一点的文本"};
    std::vector<double> numbers = {1, 0, -0.0, 1e300, -2.5, 45292.25, std::nan("")};
    for (int i = 0; i < 3000; ++i)
        texts.push_back("GH" + std::to_string(i % 2000)); // the first 1000 twice
    for (int i = 0; i < 500; ++i)
        numbers.push_back(double(i % 300)); // numbers repeat too
    for (size_t i = 0; i < texts.size() || i < numbers.size(); ++i) {
        if (i < texts.size())
            data.setText(data.appendRow(), 0, texts[i]);
        if (i < numbers.size())
            data.setNumber(data.appendRow(), 0, numbers[i]);
        if (i % 7 == 0)
            data.appendRow(); // a null
    }
    const size_t boolRow = data.appendRow();
    data.setBoolean(boolRow, 0, true);
    const size_t dateRow = data.appendRow();
    data.setDateTime(dateRow, 0, 45292.25);
    const SheetTable table(data);

    auto expected = [&](auto holds) {
        std::vector<uint32_t> rows;
        for (uint32_t r = 0; r < data.rowCount(); ++r)
            if (holds(r))
                rows.push_back(r);
        return rows;
    };
    auto found = [](std::span<const uint32_t> s) { return std::vector<uint32_t>(s.begin(), s.end()); };
    texts.insert(texts.end(), {"abcdefgh", "GH2000", "x"}); // none of these is there
    for (const std::string &t : texts)
        EXPECT_EQ(found(table.rowsWithText(0, t)),
                  expected([&](uint32_t r) { return data.kind(r, 0) == ValueKind::Text && data.text(r, 0) == t; }))
            << t;
    numbers.insert(numbers.end(), {2.5, 1e-300, 300, 1.0000000000000002});
    for (const double v : numbers)
        EXPECT_EQ(found(table.rowsWithNumber(0, v)), expected([&](uint32_t r) {
                      const ValueKind k = data.kind(r, 0);
                      return k != ValueKind::Text && k != ValueKind::Null && data.number(r, 0) == v;
                  }))
            << v;
    EXPECT_EQ(found(table.rowsWithNumber(0, 1)).back(), boolRow); // true is the number 1
    EXPECT_EQ(found(table.rowsWithNumber(0, -0.0)).size(), 4u);
    EXPECT_TRUE(table.rowsWithNumber(0, std::nan("")).empty());
}

TEST(SheetTable, AreasBeyondTheLimitsAreRefused)
{
    workbook::Workbook book;
    auto &wide = book.addSheet("宽表");
    wide.setText(0, 0, "a");
    wide.setText(0, uint32_t(kMaxTableColumns), "b");
    // Two values far apart: no dense table of a billion empty cells.
    auto &sparse = book.addSheet("稀疏");
    sparse.setText(0, 0, "a");
    sparse.setNumber(workbook::kMaxRows - 1, 1500, 1);
    try {
        tableOf(book, 0);
        ADD_FAILURE() << "too wide";
    } catch (const QueryError &e) {
        EXPECT_STREQ(e.what(), "工作表“宽表”有 2001 列，超过了查询能处理的 2000 列。");
    }
    try {
        tableOf(book, 1);
        ADD_FAILURE() << "too large";
    } catch (const QueryError &e) {
        EXPECT_STREQ(e.what(), "工作表“稀疏”的数据区域太大（1048576 行 × 1501 列），无法查询。");
    }
}

TEST(ValueText, NumbersAndDates)
{
    struct Number {
        double value;
        const char *general;
        const char *shortest;
    };
    const Number numbers[] = {
        {3, "3", "3"},
        {0.1, "0.1", "0.1"},
        {1234.5, "1234.5", "1234.5"},
        {0.1 + 0.2, "0.3", "0.30000000000000004"},
        {1e15, "1E+15", "1e+15"},
        {-2.5e-7, "-2.5E-07", "-2.5e-07"},
        {-0.0, "0", "0"},
        {123456789012, "123456789012", "123456789012"},
        {200000, "200000", "200000"},
        {-3e6, "-3000000", "-3000000"},
        {1e14, "100000000000000", "100000000000000"},
        {1e20, "1E+20", "1e+20"},
        {0.0001, "0.0001", "0.0001"},
        {1e-5, "1E-05", "1e-05"},
        {123456789012345678.0, "1.23456789012346E+17", "1.2345678901234568e+17"},
        {999999999999999.9, "1E+15", "999999999999999.9"},
    };
    for (const Number &n : numbers) {
        EXPECT_EQ(generalNumberText(n.value), n.general) << n.value;
        EXPECT_EQ(shortestNumberText(n.value), n.shortest) << n.value;
    }
    struct Date {
        double serial;
        const char *full;
        const char *shown;
    };
    const Date dates[] = {
        {45000, "2023-03-15 00:00:00", "2023-03-15"},
        {45000.75, "2023-03-15 18:00:00", "2023-03-15 18:00:00"},
        {0.5, "1899-12-30 12:00:00", "12:00:00"},
        {0.9999999, "1899-12-31 00:00:00", "1899-12-31"},
        {2, "1900-01-01 00:00:00", "1900-01-01"},
        {61, "1900-03-01 00:00:00", "1900-03-01"},
        {-1, "-1", "-1"},
    };
    for (const Date &d : dates) {
        EXPECT_EQ(dateTimeText(d.serial), d.full) << d.serial;
        EXPECT_EQ(dateTimeDisplayText(d.serial), d.shown) << d.serial;
    }
}

TEST(ResultTableRows, AppendedWithTheirCells)
{
    ResultTable table(
        {Field{"a", FieldType::ftFloat}, Field{"b", FieldType::ftWideString}, Field{"c", FieldType::ftBoolean}});
    const Value first[] = {Value{ValueKind::Number, 1.5, {}}, Value{ValueKind::Text, 0, "甲"},
                           Value{ValueKind::Boolean, 1, {}}};
    table.appendRow(first);
    const Value second[] = {Value{}, Value{ValueKind::Text, 0, ""}}; // the third cell is missing: null
    table.appendRow(second);
    table.setText(1, 0, "x");
    EXPECT_EQ(rowsOf(table), (std::vector<Strings>{{"1.5", "甲", "TRUE"}, {"x", "", "∅"}}));
    EXPECT_EQ(table.kind(1, 1), ValueKind::Text);
}

// Copies share their columns until one changes them; each edit stays in the
// table it was made in, also a text taken from the shared column itself.
TEST(ResultTableRows, CopiesShareColumnsUntilOneChangesThem)
{
    ResultTable original(
        {Field{"a", FieldType::ftFloat}, Field{"b", FieldType::ftWideString}, Field{"c", FieldType::ftDateTime}});
    for (int i = 0; i < 3; ++i) {
        const size_t r = original.appendRow();
        original.setNumber(r, 0, i);
        original.setText(r, 1, "行" + std::to_string(i));
        original.setDateTime(r, 2, 45000 + i);
    }
    const auto before = rowsOf(original);

    ResultTable copy = original;
    EXPECT_EQ(copy.text(0, 1).data(), original.text(0, 1).data()); // shared, not copied
    copy.setText(0, 1, copy.text(2, 1));
    copy.setNumber(1, 0, 7);
    copy.removeRows({2});
    copy.appendRow();
    copy.setValue(2, 2, Value{ValueKind::Boolean, 1, {}});
    EXPECT_EQ(rowsOf(original), before);
    EXPECT_EQ(rowsOf(copy), (std::vector<Strings>{{"0", "行2", "2023-03-15 00:00:00"},
                                                  {"7", "行1", "2023-03-16 00:00:00"},
                                                  {"∅", "∅", "TRUE"}}));

    ResultTable second = original;
    original.setNull(0, 2);
    original.reserveRows(10);
    EXPECT_EQ(rowsOf(second), before);
    EXPECT_EQ(original.kind(0, 2), ValueKind::Null);
}
