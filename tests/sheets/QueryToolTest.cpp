// tabrix-query run as a program: table lists, CSV output, exit statuses.
#include "FolderFiles.h"
#include "ToolRunner.h"

#include "Options.h"

#include "sheets/SheetSource.h"
#include "workbook/WorkbookWriter.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <filesystem>

using namespace tabrix;
using namespace tabrix::sheets;
using namespace tabrix::sheets::test;
using tabrix::test::commandOutput;
using tabrix::test::fileBytes;
using tabrix::test::filesIn;
using tabrix::test::kSystemPython;
using tabrix::test::shellQuote;

namespace {
// Each test has its own temporary folder for the workbooks it writes. No working folder is passed
// to the tool, so these tests name files by full paths.
class QueryToolTest : public ::testing::Test {
protected:
    // Runs the tool with the arguments (and standard input from `input`).
    Outcome tool(const std::vector<std::string> &args, const std::string &input = {})
    {
        return runTool(temp, args, input);
    }

    // A worksheet with texts, numbers, a date-time and booleans; the statement reading it.
    std::string mixedSheet()
    {
        // The path is the same on each call, so a second call within one test would write over the
        // first workbook.
        const std::string path = temp.file("d.xlsx");
        lxw_workbook *book = workbook_new(path.c_str());
        lxw_format *date = workbook_add_format(book);
        // The cell stores only the number 45000.5. This format is what makes it a date, 2023-03-15
        // 12:00:00.
        format_set_num_format(date, "yyyy-mm-dd hh:mm");
        lxw_worksheet *sheet = workbook_add_worksheet(book, "S");
        const char *headers[] = {"名称", "数", "日期", "是否", "a,\"b\""};
        for (int c = 0; c < 5; ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), headers[c], nullptr);
        worksheet_write_string(sheet, 1, 0, "逗号,引号\"", nullptr);
        worksheet_write_number(sheet, 1, 1, 0.1, nullptr);
        worksheet_write_number(sheet, 1, 2, 45000.5, date);
        worksheet_write_boolean(sheet, 1, 3, 1, nullptr);
        worksheet_write_string(sheet, 1, 4, "两\n行", nullptr);
        // The cells not written from here on are the empty values in the expected texts.
        worksheet_write_number(sheet, 2, 1, 1234.5, nullptr);
        worksheet_write_boolean(sheet, 2, 3, 0, nullptr);
        worksheet_write_number(sheet, 3, 1, 3, nullptr);
        worksheet_write_number(sheet, 4, 1, 1e20, nullptr);
        // Closing writes the file and frees the book, so it has to come before the statement is
        // used. EXPECT is needed because ASSERT does not compile in a function that returns a
        // value.
        EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
        return "select  * from " + sheetSource(kFormatExcel2007, path, "S$");
    }

    tabrix::test::TempDir temp;
};

// What Python's spreadsheet readers (xlrd for .xls, openpyxl for .xlsx) see in a workbook.
std::string readBack(const std::string &path)
{
    const std::string script = std::string(TABRIX_SOURCE_DIR) + "/tests/sheets/read_result_workbook.py";
    // Standard error is merged in, so that a failure of the script shows up in the compared text.
    // The quoting keeps blanks and other special characters in a path from being read by the
    // shell.
    return commandOutput(std::string(kSystemPython) + " " + shellQuote(script) + " " + shellQuote(path) + " 2>&1");
}

// "with recursive" rows 1..n in a column x: a large result without a workbook.
std::string countTo(int n)
{
    // The first select gives a row before the limit is tested, so n should be at least 1:
    // countTo(3) gives 1, 2, 3, and countTo(0) would still give 1.
    return "with recursive c(x) as (select 1 union all select x+1 from c where x<" + std::to_string(n)
           + ") select x from c";
}
} // namespace

TEST_F(QueryToolTest, ListsTablesInWorkbookOrder)
{
    const std::string path = temp.file("人员 表.xls");
    workbook::Workbook book;
    fill(book.addSheet("Zeta"), {{"a"}});
    fill(book.addSheet("阿尔法"), {{"b"}});
    workbook::writeXls(book, path);
    const Outcome o = tool({"--tables", path});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "Zeta$\n阿尔法$\n");
}

TEST_F(QueryToolTest, PrintsCsvWithTypes)
{
    const std::string statement = mixedSheet();
    const Outcome o = tool({"--types", statement});
    EXPECT_EQ(o.status, 0) << o.err;
    // A value with a comma, quote or line break is put in quotes and its own quotes are doubled:
    // a,"b" becomes "a,""b""". The break inside 两\n行 stays a bare line feed while records end in
    // CR LF. Empty cells leave nothing between the commas.
    EXPECT_EQ(o.out, "名称,数,日期,是否,\"a,\"\"b\"\"\"\r\n"
                     "ftWideString,ftFloat,ftDateTime,ftBoolean,ftWideString\r\n"
                     "\"逗号,引号\"\"\",0.1,2023-03-15 12:00:00,TRUE,\"两\n行\"\r\n"
                     ",1234.5,,FALSE,\r\n"
                     ",3,,,\r\n"
                     ",1e+20,,,\r\n");
    // Without types; an empty text is "" and null is nothing; the statement from standard input.
    const Outcome plain = tool({"-"}, "select '' as e, null as n, 2.50 as x");
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, "e,n,x\r\n\"\",,2.5\r\n");
}

TEST_F(QueryToolTest, ExitStatuses)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err; // the start of standard error
    };
    // Status 1 is for a statement or workbook that fails, status 2 for a wrong command line.
    // Options are checked after the statement too, as the last three cases show.
    const Case cases[] = {
        {{"select 1; select 2"}, 1, "只能执行一条语句。\n"},
        {{"select  * from [Excel 8.0;database=/nonexistent/a.xls].[Sheet1$]"},
         1,
         "找不到工作簿“/nonexistent/a.xls”。\n"},
        {{"--tables", "/nonexistent/a.xls"}, 1, "找不到工作簿“/nonexistent/a.xls”。\n"},
        {{"attach database '/tmp/x' as x"}, 1, "不允许执行此操作。\n"},
        {{}, 2, "tabrix-query：缺少语句。"},
        {{"--tables"}, 2, "tabrix-query：--tables 需要一个工作簿文件。"},
        {{"--types"}, 2, "tabrix-query：缺少语句。"},
        {{"--bogus", "select 1"}, 2, "tabrix-query：不认识的选项“--bogus”。"},
        {{"select 1", "select 2"}, 2, "tabrix-query：只能给出一条语句。"},
        {{"--out", "a.csv", "select 1"}, 2, "tabrix-query：--out 的文件名须以 .xls 或 .xlsx 结尾：“a.csv”。"},
        {{"--types", "--out", "a.xlsx", "select 1"}, 2, "tabrix-query：--types 只用于 CSV 输出，不能与 --out 同用。"},
        {{"select 1", "--out"}, 2, "tabrix-query：--out 后面须给出输出文件。"},
        {{"select 1", "--bogus"}, 2, "tabrix-query：不认识的选项“--bogus”。"},
        {{"select 1", "--types", "select 2"}, 2, "tabrix-query：只能给出一条语句。"},
    };
    for (const Case &c : cases) {
        const Outcome o = tool(c.args);
        // One case has no arguments at all, where args[0] would not exist.
        EXPECT_EQ(o.status, c.status) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(o.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(o.out, "");
    }
    // A statement that starts like an option, after "--".
    EXPECT_EQ(tool({"--", "--x\nselect 1"}).out, "1\r\n1\r\n");
    // Help in both languages, with the merges and examples.
    for (const char *help : {"--help", "-h"}) {
        const Outcome o = tool({help});
        EXPECT_EQ(o.status, 0);
        for (const char *text :
             {"tabrix-query join --key", "tabrix-query stack", "--out", "--sql", "示例：", "Examples:", "Exit status"})
            EXPECT_NE(o.out.find(text), std::string::npos) << text;
    }
}

TEST_F(QueryToolTest, OptionsBeforeOrAfterTheStatement)
{
    const std::string statement = "select 1.5 as x";
    const Outcome before = tool({"--types", statement});
    EXPECT_EQ(before.status, 0) << before.err;
    EXPECT_EQ(tool({statement, "--types"}).out, before.out);
    const std::string path = temp.file("after.xlsx");
    const Outcome out = tool({statement, "--out", path});
    EXPECT_EQ(out.status, 0) << out.err;
    // An .xlsx file is a ZIP package, and those begin with "PK".
    EXPECT_EQ(fileBytes(path).substr(0, 2), "PK");
    // After "--" nothing is an option: "--types" is then the (empty) statement.
    const Outcome ended = tool({"--", "--types"});
    // SQL sees "--types" as a comment with nothing after it. Status 1 instead of 2 shows that it
    // was taken as a statement, not as an option.
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(ended.err, "语句为空。\n");
}

TEST(QueryToolFields, ACommaInsideANameIsWrittenTwice)
{
    using tabrix::query::splitFieldList;
    EXPECT_EQ(splitFieldList("金额,,元,姓名", "--fields"), (std::vector<std::string>{"金额,元", "姓名"}));
    // Commas are paired from the left: in "a,,,b" the first two stand for one comma in the name
    // and the third separates, giving "a," and "b".
    EXPECT_EQ(splitFieldList("a,,,b", "--fields"), (std::vector<std::string>{"a,", "b"}));
    EXPECT_EQ(splitFieldList(",,a", "--fields"), (std::vector<std::string>{",a"}));
    EXPECT_EQ(splitFieldList("a", "--fields"), (std::vector<std::string>{"a"}));
    // In "a,,,b," the last comma has no partner, so it separates b from an empty name.
    for (const char *bad : {"", "a,", ",a", "a,,,b,"}) // an empty name
        EXPECT_THROW(splitFieldList(bad, "--fields"), tabrix::query::UsageError) << bad;
}

TEST_F(QueryToolTest, ReadsWithoutColumnsAndWholeNumbersInFull)
{
    const std::string sales =
        sheetSource(kFormatExcel2007, std::string(TABRIX_SOURCE_DIR) + "/examples/月度销售.xlsx", "二月$");
    // These statements use no column of the worksheet, yet its 12 records must still be counted.
    EXPECT_EQ(tool({"select count(*) from " + sales}).out, "count(*)\r\n12\r\n");
    EXPECT_EQ(tool({"select count(1) as n from " + sales}).out, "n\r\n12\r\n");
    EXPECT_EQ(tool({"select 1 as x where exists(select 1 from " + sales + ")"}).out, "x\r\n1\r\n");
    const Outcome counted = tool({"select count(x) as n, max(x) * 1000000 as m from (" + countTo(200000) + ")"});
    EXPECT_EQ(counted.status, 0) << counted.err;
    // 200000 x 1000000 does not fit 32 bits and has to come out in all its digits, without an
    // exponent.
    EXPECT_EQ(counted.out, "n,m\r\n200000,200000000000\r\n");
}

TEST_F(QueryToolTest, OutWritesXlsAndXlsxThatSpreadsheetReadersRead)
{
    const std::string statement = mixedSheet();
    // The letter gives the type the reader found: s text, n number, d date, b boolean. Empty cells
    // have none.
    const std::string expected = "s:名称|s:数|s:日期|s:是否|s:a,\"b\"\n"
                                 "s:逗号,引号\"|n:0.1|d:2023-03-15T12:00:00|b:True|s:两\n行\n"
                                 "|n:1234.5||b:False|\n"
                                 "|n:3|||\n"
                                 "|n:100000000000000000000|||\n";
    // The second name also shows that the ending may be in capitals.
    for (const char *name : {"结果.xls", "结果.XLSX"}) {
        const std::string path = temp.file(name);
        // The stream is closed at the end of this line, so the tool finds a finished file that it
        // has to replace.
        std::ofstream(path) << "an older file";
        const Outcome o = tool({"--out", path, statement});
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.out + o.err, ""); // no CSV, and no progress line where standard error is no terminal
        EXPECT_EQ(readBack(path), "sheet:Sheet1\n" + expected) << name;
    }
    // The same for a merge, with dates without a time of day.
    const std::string path = temp.file("销售.xlsx");
    const Outcome o =
        runTool(temp, {"stack", "--fields", "日期,数量", "--out", path, "--sheet", "月度销售.xls", "二月$"}, {},
                std::string(TABRIX_SOURCE_DIR) + "/examples");
    EXPECT_EQ(o.status, 0) << o.err;
    const std::string sales = readBack(path);
    // Only the start of the text is compared: the sheet, the header and the first record, whose
    // date reads as midnight.
    EXPECT_EQ(sales.rfind("sheet:Sheet1\ns:日期|s:数量\nd:2026-02-14T00:00:00|n:7\n", 0), 0u) << sales;
}

TEST_F(QueryToolTest, FailedOutLeavesTheExistingFileAlone)
{
    // A folder of its own, so that the listings below show just the output files and would reveal
    // a leftover temporary one.
    const std::filesystem::path dir = temp.path() / "输出";
    std::filesystem::create_directory(dir);
    const std::string path = (dir / "old.xls").string();
    std::ofstream(path) << "an older file";

    // 65536 records and the header make 65537 rows, one more than .xls can hold.
    const Outcome tooLarge = tool({"--out", path, countTo(65536)});
    EXPECT_EQ(tooLarge.status, 1);
    EXPECT_EQ(tooLarge.err, "无法写入文件“" + path
                                + "”：结果有 65536 行，连同表头超出 .xls 格式的 65536 行上限；请改用 .xlsx 文件（最多 "
                                  "1048576 行、16384 列）\n");
    // A second way to fail: here the statement itself is wrong, and the old file must survive that
    // too.
    const Outcome badStatement = tool({"--out", path, "select x from nowhere"});
    EXPECT_EQ(badStatement.status, 1);
    EXPECT_EQ(fileBytes(path), "an older file");
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"old.xls"})); // nothing left behind

    // One row fewer fits .xls; .xlsx takes the larger result.
    EXPECT_EQ(tool({"--out", (dir / "fits.xls").string(), countTo(65535)}).status, 0);
    EXPECT_EQ(tool({"--out", (dir / "large.xlsx").string(), countTo(65536)}).status, 0);
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"fits.xls", "large.xlsx", "old.xls"}));
}
