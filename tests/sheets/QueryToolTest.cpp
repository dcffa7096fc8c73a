// tabrix-query run as a program: table lists, CSV output, exit statuses.
#include "MemoryWorkbooks.h"
#include "TempDir.h"

#include "sheets/SheetSource.h"
#include "workbook/WorkbookWriter.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

using namespace tabrix;
using namespace tabrix::sheets;
using namespace tabrix::sheets::test;

namespace {
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string shellQuote(const std::string &text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

class QueryToolTest : public ::testing::Test {
protected:
    // Runs the tool with the arguments (and standard input from `input`).
    Outcome tool(const std::vector<std::string> &args, const std::string &input = {})
    {
        std::string command = shellQuote(TABRIX_QUERY_BIN);
        for (const std::string &a : args)
            command += " " + shellQuote(a);
        const std::string in = temp.file("in"), out = temp.file("out"), err = temp.file("err");
        std::ofstream(in, std::ios::binary) << input;
        command += " <" + shellQuote(in) + " >" + shellQuote(out) + " 2>" + shellQuote(err);
        const int raw = std::system(command.c_str());
        Outcome o;
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = readFileBytes(out);
        o.err = readFileBytes(err);
        return o;
    }

    tabrix::test::TempDir temp;
};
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
    const std::string path = temp.file("d.xlsx");
    lxw_workbook *book = workbook_new(path.c_str());
    lxw_format *date = workbook_add_format(book);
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
    worksheet_write_number(sheet, 2, 1, 1234.5, nullptr);
    worksheet_write_boolean(sheet, 2, 3, 0, nullptr);
    worksheet_write_number(sheet, 3, 1, 3, nullptr);
    worksheet_write_number(sheet, 4, 1, 1e20, nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    const std::string statement = "select  * from " + sheetSource(kFormatExcel2007, path, "S$");
    const Outcome o = tool({"--types", statement});
    EXPECT_EQ(o.status, 0) << o.err;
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
    const Case cases[] = {
        {{"select 1; select 2"}, 1, "只能执行一条语句。\n"},
        {{"select  * from [Excel 8.0;database=/nonexistent/a.xls].[Sheet1$]"}, 1, "找不到工作簿“/nonexistent/a.xls”。\n"},
        {{"--tables", "/nonexistent/a.xls"}, 1, "找不到工作簿“/nonexistent/a.xls”。\n"},
        {{"attach database '/tmp/x' as x"}, 1, "不允许执行此操作。\n"},
        {{}, 2, "tabrix-query：缺少语句。"},
        {{"--tables"}, 2, "tabrix-query：--tables 需要一个工作簿文件。"},
        {{"--types"}, 2, "tabrix-query：缺少语句。"},
        {{"--bogus", "select 1"}, 2, "tabrix-query：不认识的选项“--bogus”。"},
        {{"select 1", "select 2"}, 2, "tabrix-query：只能给出一条语句。"},
    };
    for (const Case &c : cases) {
        const Outcome o = tool(c.args);
        EXPECT_EQ(o.status, c.status) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(o.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(o.out, "");
    }
    // A statement that starts like an option, after "--".
    EXPECT_EQ(tool({"--", "--x\nselect 1"}).out, "1\r\n1\r\n");
}
