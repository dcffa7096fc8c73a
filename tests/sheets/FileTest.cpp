// The engine over real files: .xlsx written with libxlsxwriter, .xls written by
// our writer, the corpus of other programs' files; caching by file stamp and
// files left untouched.
#include "FileBytes.h"
#include "MemoryWorkbooks.h"
#include "TempDir.h"

#include "sheets/Connection.h"
#include "sheets/ConnectionString.h"
#include "sheets/Engine.h"
#include "sheets/Query.h"
#include "sheets/QueryError.h"
#include "sheets/SheetSource.h"
#include "sheets/SheetTable.h"
#include "workbook/WorkbookReader.h"
#include "workbook/WorkbookWriter.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

using namespace tabrix;
using namespace tabrix::sheets;
using namespace tabrix::sheets::test;
using tabrix::test::fileBytes;
using Strings = std::vector<std::string>;
using Table = std::vector<Strings>;
namespace fs = std::filesystem;

namespace {
// The ASSERT macros need a function returning void, and a failure leaves only this helper, so the
// calling test goes on and fails at a later step.
void writeXlsxFile(const std::string &path, const std::function<void(lxw_workbook *)> &build)
{
    lxw_workbook *book = workbook_new(path.c_str());
    ASSERT_NE(book, nullptr);
    build(book);
    // Closing is what writes the file and frees the workbook, so formats and worksheets obtained
    // inside build must not be used after it.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

// Staff list: 工号, 姓名, 工资 (yuan), 入职日期 (dates), 在职 (booleans), 备注 (mixed).
void writeStaff(const std::string &path, double firstSalary = 5000)
{
    writeXlsxFile(path, [&](lxw_workbook *book) {
        lxw_format *yuan = workbook_add_format(book);
        // The number format alone sets wages apart from plain numbers: 工号 and 工资 are both written
        // with worksheet_write_number, yet XlsxTypesAndValues expects ftFloat for one and
        // ftCurrency for the other.
        format_set_num_format(yuan, "\xEF\xBF\xA5#,##0.00");
        lxw_format *date = workbook_add_format(book);
        format_set_num_format(date, "yyyy-mm-dd");
        lxw_worksheet *sheet = workbook_add_worksheet(book, "员工");
        const char *headers[] = {"工号", "姓名", "工资", "入职日期", "在职", "备注"};
        for (int c = 0; c < 6; ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), headers[c], nullptr);
        worksheet_write_number(sheet, 1, 0, 1, nullptr);
        worksheet_write_string(sheet, 1, 1, "张三", nullptr);
        worksheet_write_number(sheet, 1, 2, firstSalary, yuan);
        // A date is stored as a day serial with a date format: 45000 is 2023-03-15 and 45001, in
        // the next row, is 2023-03-16.
        worksheet_write_number(sheet, 1, 3, 45000, date);
        worksheet_write_boolean(sheet, 1, 4, 1, nullptr);
        // A number here and a text in the next row make the column mixed. It is expected as
        // ftWideString, with this value read as the text "0.1".
        worksheet_write_number(sheet, 1, 5, 0.1, nullptr);
        worksheet_write_number(sheet, 2, 0, 2, nullptr);
        worksheet_write_string(sheet, 2, 1, "李四", nullptr);
        worksheet_write_number(sheet, 2, 2, 6000.5, yuan);
        worksheet_write_number(sheet, 2, 3, 45001, date);
        worksheet_write_boolean(sheet, 2, 4, 0, nullptr);
        worksheet_write_string(sheet, 2, 5, "试用", nullptr);
        // Left without cells on purpose: XlsxTypesAndValues queries it as the empty worksheet.
        workbook_add_worksheet(book, "Sheet2");
    });
}

// Gives the message of a QueryError, or "no error" when the statement succeeds, so a test can
// compare texts. An exception of another type passes through and fails the test.
std::string errorOf(Engine &engine, const std::string &statement)
{
    try {
        engine.run(statement);
    } catch (const QueryError &e) {
        return e.what();
    }
    return "no error";
}

class FileTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(folder); }
    // Must stay declared before folder, whose initializer calls temp.path(): members are
    // initialized in declaration order.
    tabrix::test::TempDir temp;
    // A folder whose name has blanks, a semicolon, brackets and Chinese.
    fs::path folder = temp.path() / "工资 2023;[一月]";
    std::string file(const std::string &name) const { return (folder / name).string(); }
    // GoogleTest builds a new fixture for each test, so no cached sheets or read counts carry over
    // from one test to another.
    std::shared_ptr<Engine> engine = std::make_shared<Engine>();
};
} // namespace

TEST_F(FileTest, XlsxTypesAndValues)
{
    const std::string path = file("员工.xlsx");
    writeStaff(path);
    Connection connection(engine);
    connection.setConnectionString(connectionString(path, formatForPath(path)));
    connection.open();
    EXPECT_EQ(connection.tableNames(), (Strings{"员工$", "Sheet2$"}));

    Query query(connection);
    query.setText("select  * from " + sheetSource(kFormatExcel2007, path, "员工$"));
    query.open();
    const ResultTable &r = *query.result();
    EXPECT_EQ(namesOf(r), (Strings{"工号", "姓名", "工资", "入职日期", "在职", "备注"}));
    EXPECT_EQ(typesOf(r),
              (Strings{"ftFloat", "ftWideString", "ftCurrency", "ftDateTime", "ftBoolean", "ftWideString"}));
    EXPECT_EQ(rowsOf(r), (Table{{"1", "张三", "5000", "2023-03-15 00:00:00", "TRUE", "0.1"},
                                {"2", "李四", "6000.5", "2023-03-16 00:00:00", "FALSE", "试用"}}));
    // An empty worksheet.
    query.setText("select top 1 * from " + sheetSource(kFormatExcel2007, path, "Sheet2$"));
    // The same Query is opened again with its new text, with no close in between.
    query.open();
    EXPECT_EQ(query.recordCount(), 0u);
    // A sheet without cells still yields one column, named F1, and no records.
    EXPECT_EQ(namesOf(*query.result()), (Strings{"F1"}));
}

TEST_F(FileTest, XlsFromOurWriterJoinedWithXlsx)
{
    const std::string xlsx = file("员工.xlsx"), xls = file("考勤 表.xls");
    writeStaff(xlsx);
    workbook::Workbook book;
    // 工号 9 has no match in the staff list, so the join must drop its 90. The rows for 2 and 1
    // stand in the opposite order to the staff sheet.
    fill(book.addSheet("考勤"), {{"工号", "扣款"}, {2.0, 30.0}, {1.0, 10.0}, {9.0, 90.0}});
    fill(book.addSheet("空"), {});
    workbook::writeXls(book, xls);
    EXPECT_EQ(engine->tableNames(xls), (Strings{"考勤$", "空$"}));

    // The format token does not decide how a file is read.
    const std::string statement = "select T0.[姓名],T1.[扣款] from   " + sheetSource(kFormatExcel2003, xlsx, "员工$")
                                  + " T0,  " + sheetSource(kFormatExcel2003, xls, "考勤$")
                                  + " T1 where  T0.[工号]= T1.[工号]";
    const auto r = engine->run(statement);
    Table rows = rowsOf(*r);
    // The statement has no order by, so the rows are sorted before comparing and the test does not
    // depend on the join's output order.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (Table{{"张三", "10"}, {"李四", "30"}}));
}

TEST_F(FileTest, ReadOnceUntilTheFileChanges)
{
    const std::string path = file("员工.xlsx");
    writeStaff(path, 5000);
    const std::string statement =
        "select [工资] from " + sheetSource(kFormatExcel2007, path, "员工$") + " where [工号]=1";
    EXPECT_EQ(engine->tableNames(path), (Strings{"员工$", "Sheet2$"}));
    // Listing the table names must not count as reading a worksheet.
    EXPECT_EQ(engine->sheetReads(), 0u);
    EXPECT_EQ(rowsOf(*engine->run(statement)), (Table{{"5000"}}));
    EXPECT_EQ(rowsOf(*engine->run(statement)), (Table{{"5000"}}));
    // Two runs, one read: the second run is answered from what the first one loaded.
    EXPECT_EQ(engine->sheetReads(), 1u);

    // Written again (its time set apart, as a save a moment later would).
    const auto before = fs::last_write_time(path);
    writeStaff(path, 5500);
    // Both writes can fall within one tick of the file system's clock and give files of equal
    // size. Moving the time two seconds past the old one makes sure the stamp differs.
    fs::last_write_time(path, before + std::chrono::seconds(2));
    EXPECT_EQ(rowsOf(*engine->run(statement)), (Table{{"5500"}}));
    EXPECT_EQ(engine->sheetReads(), 2u);

    fs::remove(path);
    // A sheet already held in memory must not be served once its file is gone.
    EXPECT_EQ(errorOf(*engine, statement), "找不到工作簿“" + path + "”。");
}

TEST_F(FileTest, SourceFilesAreNeverWritten)
{
    const std::string path = file("员工.xlsx");
    writeStaff(path);
    // Bytes and time are taken before the engine first touches the file, so that opening the
    // connection is covered as well as the query.
    const std::string bytes = fileBytes(path);
    const auto time = fs::last_write_time(path);
    Connection connection(engine);
    connection.setConnectionString(connectionString(path, kFormatExcel2007));
    connection.open();
    engine->run("select  * from " + sheetSource(kFormatExcel2007, path, "员工$"));
    EXPECT_EQ(fileBytes(path), bytes);
    EXPECT_EQ(fs::last_write_time(path), time);
    // The workbook is the only entry in the folder, so no lock or temporary file was left beside
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(FileTest, FilesThatAreNoWorkbooks)
{
    const std::string text = file("not a book.xls");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the engine opens it.
    std::ofstream(text) << "姓名,工资\n张三,1\n";
    const std::string error = errorOf(*engine, "select  * from " + sheetSource(kFormatExcel2003, text, "Sheet1$"));
    // Only the path is required in the message; its wording is left free.
    EXPECT_NE(error.find(text), std::string::npos) << error;

    // A folder given as the workbook has its own message, checked in full.
    EXPECT_EQ(errorOf(*engine, "select  * from " + sheetSource(kFormatExcel2003, folder.string(), "Sheet1$")),
              "“" + folder.string() + "”不是工作簿文件。");
    Connection connection(engine);
    connection.setConnectionString(connectionString(text, kFormatExcel2003));
    EXPECT_THROW(connection.open(), QueryError);
    // A failed open must leave the connection closed.
    EXPECT_FALSE(connection.isOpen());
}

TEST(CorpusFiles, EachSheetGivesRowsOrAnError)
{
    // Other programs' files, some of them broken on purpose: every worksheet
    // either reads or fails with the engine's error, never anything else.
    Engine engine;
    size_t sheets = 0;
    for (const auto &entry : fs::directory_iterator(TABRIX_CORPUS_DIR)) {
        const std::string path = entry.path().string();
        if (path.ends_with(".md"))
            continue;
        std::vector<std::string> tables;
        try {
            // Only QueryError is caught, so an exception of another type ends the test as a
            // failure.
            tables = engine.tableNames(path);
        } catch (const QueryError &e) {
            EXPECT_GT(std::string(e.what()).size(), 0u);
            continue;
        }
        for (const std::string &table : tables) {
            try {
                const auto r = engine.run("select  * from " + sheetSource(formatForPath(path), path, table));
                // Holds for empty worksheets too, since they give the column F1.
                EXPECT_GE(r->columnCount(), 1u) << path << " " << table;
                ++sheets;
            } catch (const QueryError &e) {
                EXPECT_GT(std::string(e.what()).size(), 0u);
            }
        }
    }
    // Without this, an empty corpus or one where every sheet fails would pass unnoticed.
    EXPECT_GT(sheets, 50u);
}

TEST(CorpusFiles, TablesThatTakeTheWorksheetsCellsEqualTablesReadFromThem)
{
    // The engine builds its tables taking the cells out of the worksheets it
    // reads; on other programs' files that gives what reading them gives.
    size_t compared = 0;
    for (const auto &entry : fs::directory_iterator(TABRIX_CORPUS_DIR)) {
        const std::string path = entry.path().string();
        if (path.ends_with(".md"))
            continue;
        std::unique_ptr<workbook::WorkbookReader> reader;
        try {
            reader = workbook::openWorkbook(path);
        } catch (const workbook::WorkbookError &) {
            continue;
        }
        for (size_t i = 0; i < reader->sheets().size(); ++i) {
            if (reader->sheets()[i].kind != workbook::SheetKind::Worksheet)
                continue;
            std::optional<workbook::Worksheet> sheet;
            try {
                sheet = reader->readSheet(i);
            } catch (const workbook::WorkbookError &) {
                continue;
            }
            std::shared_ptr<const SheetTable> read, taken;
            std::string readError, takenError;
            try {
                // This build must come first: it leaves the worksheet intact, while the next one
                // moves its cells out, after which sheet must not be read again.
                read = buildSheetTable(*sheet, reader->dateSystem());
            } catch (const QueryError &e) {
                readError = e.what();
            }
            try {
                taken = buildSheetTable(std::move(*sheet), reader->dateSystem());
            } catch (const QueryError &e) {
                takenError = e.what();
            }
            // Both texts stay empty when both builds succeed, so this also catches one build
            // failing while the other works.
            EXPECT_EQ(readError, takenError) << path << " " << i;
            if (read && taken) {
                // Numbers that are both NaN count as equal here, and an empty text means no
                // difference.
                EXPECT_EQ(tableDifference(read->data(), taken->data()), "") << path << " " << i;
                ++compared;
            }
        }
    }
    // Counts only the pairs really compared, so skipped files and failed sheets cannot make the
    // test pass by themselves.
    EXPECT_GT(compared, 50u);
}
