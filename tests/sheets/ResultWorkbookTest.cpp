// A result written as .xlsx goes from the result table straight into the file
// (no workbook copy of it): what is read back is the workbook the result
// makes, cell by cell, with the date formats and the column widths; a text too
// long for a cell stops the write and leaves the old file.

#include "FileBytes.h"
#include "FolderFiles.h"
#include "TempDir.h"

#include "sheets/ResultWorkbook.h"
#include "workbook/WorkbookReader.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tabrix;
using namespace tabrix::sheets;

namespace {

// Builds a result table of mixed cells and checks what writing it as .xlsx leaves on disk. The
// first test writes the table, builds the expected workbook from the same table in memory, reads
// the file back and compares the two cell by cell. The second makes one text too long and checks
// that the write throws while the old file stays alone in its folder.
std::shared_ptr<ResultTable> mixedResult()
{
    auto t = std::make_shared<ResultTable>(std::vector<Field>{{"名称", FieldType::ftWideString},
                                                              {"", FieldType::ftFloat}, // a nameless column
                                                              {"日期", FieldType::ftDateTime},
                                                              {"时刻", FieldType::ftDateTime},
                                                              {"是否", FieldType::ftBoolean}});
    for (size_t r = 0; r < 30; ++r) {
        const size_t row = t->appendRow();
        if (r % 5 != 4)
            t->setText(row, 0, r % 3 == 0 ? std::string(" 前后有空格 ") : "第 " + std::to_string(r) + " 行 <&>");
        if (r % 4 != 3)
            t->setNumber(row, 1, r * 1.1 - 7);
        // Row 5 gets a negative serial and row 6 one before 1 March 1900 (61), where the table's
        // serials run one ahead of a 1900 sheet's: 1900-01-01 is 2 here but 1 there.
        t->setDateTime(row, 2, r == 5 ? -3.0 : r == 6 ? 30.0 : 45000 + double(r));
        t->setDateTime(row, 3, 45000.25 + double(r));
        if (r % 2)
            t->setBoolean(row, 4, r % 3 == 0);
    }
    // Replaces the text the loop gave row 7, so the column holds an empty text as well as the
    // nulls of rows 4, 9, 14 and so on.
    t->setText(7, 0, "");
    return t;
}

TEST(ResultWorkbook, XlsxHoldsWhatTheResultsWorkbookHolds)
{
    test::TempDir dir;
    const auto table = mixedResult();
    const std::string path = dir.file("结果.xlsx");
    writeResultWorkbook(*table, ResultFileFormat::Xlsx, path);
    const workbook::Workbook expected = resultWorkbook(*table, ResultFileFormat::Xlsx, path);
    const workbook::Workbook read = workbook::readWorkbook(path);
    ASSERT_EQ(read.sheets().size(), 1u);
    const workbook::Worksheet &a = read.sheets()[0], &b = expected.sheets()[0];
    EXPECT_EQ(a.name(), "Sheet1");
    // Must stop the test on a mismatch, since the loop uses one index for both sheets.
    ASSERT_EQ(a.cellCount(), b.cellCount());
    for (size_t i = 0; i < a.cellCount(); ++i) {
        const workbook::CellView x = a.cellAt(i), y = b.cellAt(i);
        const std::string where = workbook::cellAddress(y.row, y.col, false);
        ASSERT_EQ(std::tie(x.row, x.col, x.type), std::tie(y.row, y.col, y.type)) << where;
        // Compared exactly: fractions such as 1 * 1.1 - 7 must survive the file without losing a
        // digit.
        EXPECT_EQ(x.number, y.number) << where;
        EXPECT_EQ(x.text, y.text) << where;
        EXPECT_EQ(x.boolean, y.boolean) << where;
        EXPECT_EQ(a.styleOf(x).numberFormat, b.styleOf(y).numberFormat) << where;
    }
    EXPECT_EQ(a.columnWidths().size(), b.columnWidths().size());
    // A column without a width in the file counts as 0 and so fails against its expected width.
    for (const auto &[col, width] : b.columnWidths())
        EXPECT_NEAR(a.columnWidth(col).value_or(0), width, 0.2) << col;
}

TEST(ResultWorkbook, ATextTooLongForACellLeavesTheOldFile)
{
    test::TempDir dir;
    auto table = mixedResult();
    table->setText(20, 0, std::string(40000, 'x'));
    const std::string path = dir.file("结果.xlsx");
    std::ofstream(path) << "an older file";
    try {
        writeResultWorkbook(*table, ResultFileFormat::Xlsx, path);
        ADD_FAILURE() << "no error";
    } catch (const workbook::WorkbookError &e) {
        EXPECT_EQ(e.kind(), workbook::WorkbookErrorKind::TooLarge);
        // Table row 20 is sheet row 22: one more for the header, one more because addresses count
        // from 1.
        EXPECT_NE(std::string(e.what()).find("单元格 $A$22 的文本超过 32767 个字符"), std::string::npos) << e.what();
    }
    EXPECT_EQ(test::fileBytes(path), "an older file");
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"结果.xlsx"});
}

} // namespace
