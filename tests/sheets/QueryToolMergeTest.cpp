// tabrix-query join and stack on the example workbooks: the statements are the
// merge pages' builders' own texts, the variants give the expected rows, and
// the command line's mistakes are usage errors.
#include "ToolRunner.h"

#include "hmerge/JoinStatement.h"
#include "vmerge/UnionStatement.h"
#include "workbook/WorkbookWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace tabrix;
using namespace tabrix::sheets::test;
using tabrix::test::fileBytes;
using Strings = std::vector<std::string>;

namespace {
// Built from the source directory given at compile time, so the tests find the workbooks from
// whatever folder they are started in.
const std::string kExamples = std::string(TABRIX_SOURCE_DIR) + "/examples";

// The header fields of the example worksheets, as the pages collect them.
const std::map<std::string, Strings> kHeaders = {
    {"工资表$", {"姓名", "工号", "部门", "性别", "基本工资", "奖金", "应发工资"}},
    {"考勤表$", {"姓名", "年月", "出勤天数", "迟到次数", "考勤扣款"}},
    {"社保表$", {"姓名", "医保扣款", "社保扣款", "公积金"}},
    {"一月$", {"日期", "销售员", "产品", "数量", "单价", "金额"}},
};

// A worksheet as the horizontal-merge page holds it after the user ticked `ticked` (all when empty).
hmerge::SheetChoice choice(int tab, const std::string &book, const std::string &table, const Strings &ticked = {})
{
    hmerge::SheetChoice c;
    c.tab = tab;
    c.sheetName = QString::fromStdString(table);
    c.workbookPath = QString::fromStdString(book);
    // Fields keep the worksheet's order, whatever the order of `ticked`, and unticked ones stay in
    // the list with a false flag. A table that has no entry in kHeaders, such as 二月$, makes at()
    // throw.
    for (const std::string &name : kHeaders.at(table))
        c.fields.append({QString::fromStdString(name),
                         ticked.empty() || std::find(ticked.begin(), ticked.end(), name) != ticked.end()});
    return c;
}

// Splits at CR LF only, so a lone line feed inside a quoted value stays in its line. Text after
// the last CR LF is dropped, which means that a record without its line end is missing from the
// count.
std::vector<std::string> lines(const std::string &csv)
{
    std::vector<std::string> out;
    size_t start = 0, end;
    while ((end = csv.find("\r\n", start)) != std::string::npos) {
        out.push_back(csv.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

// The lines with the records sorted (the header first).
std::vector<std::string> sortedLines(const std::string &csv)
{
    std::vector<std::string> out = lines(csv);
    // begin() + 1 is not valid for an empty list, so output without any line is returned as it is.
    if (!out.empty())
        std::sort(out.begin() + 1, out.end());
    return out;
}

// Each test gets its own temporary folder, while the tool itself runs in the examples folder.
// Files that a test creates must therefore be passed by their full path, and workbooks of the
// examples by their bare names.
class QueryToolMergeTest : public ::testing::Test {
protected:
    // Runs the tool in examples/, so that the workbooks are named as a user in that folder names them.
    Outcome tool(const Strings &args) { return runTool(temp, args, {}, kExamples); }

    tabrix::test::TempDir temp;
};
} // namespace

TEST_F(QueryToolMergeTest, SqlIsThePagesBuildersText)
{
    // The choices repeat what the command lines below ask for. Their tab numbers 0, 1 and 2
    // correspond to the aliases T0, T1 and T2 in the literal statement at the end.
    const auto pay = choice(0, "工资表.xls", "工资表$", {"姓名", "应发工资"});
    const auto attendance = choice(1, "考勤表.xls", "考勤表$");
    const auto insurance = choice(2, "社保表.xlsx", "社保表$");
    const QString excel8 = "Excel 8.0", excel12 = "Excel 12.0";
    const auto three = hmerge::buildJoin({pay, attendance, insurance}, "姓名", excel8).texts;
    // The key is passed whole, with its "#" part, both here and on the command line. No header in
    // kHeaders has a field of that full name, and the tool is still expected to succeed.
    const auto two = hmerge::buildJoin({pay, attendance}, "姓名#备注", excel12).texts;
    const std::vector<vmerge::WorksheetRef> months = {{"月度销售.xlsx", "一月$"}, {"月度销售.xlsx", "二月$"}};
    const Strings header = kHeaders.at("一月$"), chosen = {"金额", "销售员"};
    struct Case {
        Strings args;
        std::string sql;
    };
    // Without --format the statements use "Excel 8.0", even for an .xlsx workbook; --format 2007
    // gives "Excel 12.0". A join lists fields in worksheet order, so "应发工资,姓名" gives 姓名 first. A
    // stack keeps the order given: 金额 comes before 销售员 although the header has them the other way
    // round. The options change places between the cases because their position must not matter.
    const Case cases[] = {
        {{"join", "--key", "姓名", "--sheet", "工资表.xls", "工资表$", "--fields", "应发工资,姓名", "--sheet",
          "考勤表.xls", "考勤表$", "--sheet", "社保表.xlsx", "社保表$", "--sql"},
         three.sql.toStdString()},
        {{"join", "--all", "--sql", "--format", "2007", "--key", "姓名#备注", "--sheet", "工资表.xls", "工资表$",
          "--fields", "姓名,应发工资", "--sheet", "考勤表.xls", "考勤表$"},
         hmerge::allFieldsSql(two).toStdString()},
        {{"join", "--outer", "--format", "2007", "--key", "姓名#备注", "--sheet", "工资表.xls", "工资表$", "--fields",
          "姓名,应发工资", "--sheet", "考勤表.xls", "考勤表$", "--sql"},
         hmerge::outerJoinSql(two, hmerge::outerTableOf(pay), hmerge::outerTableOf(attendance), "姓名#备注", excel12)
             .toStdString()},
        {{"stack", "--sql", "--sheet", "月度销售.xlsx", "一月$", "--sheet", "月度销售.xlsx", "二月$"},
         vmerge::buildUnionStatement(months, header, "Excel 8.0")},
        {{"stack", "--fields", "金额,销售员", "--format", "2007", "--sql", "--sheet", "月度销售.xlsx", "一月$",
          "--sheet", "月度销售.xlsx", "二月$"},
         vmerge::buildUnionStatement(months, chosen, "Excel 12.0")},
        {{"stack", "--source", "--sql", "--sheet", "月度销售.xlsx", "一月$", "--sheet", "月度销售.xlsx", "二月$"},
         vmerge::buildUnionStatement(months, header, "Excel 8.0", true)},
        {{"stack", "--fields", "金额,销售员", "--sql", "--source", "--sheet", "月度销售.xlsx", "一月$", "--sheet",
          "月度销售.xls", "二月$"},
         vmerge::buildUnionStatement(
             std::vector<vmerge::WorksheetRef>{{"月度销售.xlsx", "一月$"}, {"月度销售.xls", "二月$"}}, chosen,
             "Excel 8.0", true)},
    };
    // The whole output is compared: the statement and one line feed, with no records after it,
    // because --sql prints instead of running.
    for (const Case &c : cases) {
        const Outcome o = tool(c.args);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.out, c.sql + "\n");
    }
    // A spot check that the builders give what the pages show, blanks included.
    EXPECT_EQ(three.sql.toStdString(),
              "select T0.[姓名],T0.[应发工资],T1.[姓名],T1.[年月],T1.[出勤天数],T1.[迟到次数],T1.[考勤扣款],T2.[姓名],"
              "T2.[医保扣款],T2.[社保扣款],T2.[公积金] from   [Excel 8.0;database=工资表.xls].[工资表$] T0,  [Excel "
              "8.0;database=考勤表.xls].[考勤表$] T1,  [Excel 8.0;database=社保表.xlsx].[社保表$] T2 where  T0.[姓名]= "
              "T1.[姓名] and T1.[姓名]=T2.[姓名]");
}

TEST_F(QueryToolMergeTest, JoinVariantsOnTheExamples)
{
    // The examples belong to the source tree and are shared by the tests, so the bytes are taken
    // here and compared again at the end to show that a join only reads its workbooks.
    const std::string before = fileBytes(kExamples + "/工资表.xls") + fileBytes(kExamples + "/考勤表.xlsx");

    // Matched rows: everyone on all three sheets, one row each (刘洋 and 孙丽 have no attendance row).
    const Outcome matched = tool({"join", "--key", "姓名", "--sheet", "工资表.xls", "工资表$", "--fields",
                                  "姓名,应发工资", "--sheet", "考勤表.xlsx", "考勤表$", "--fields", "出勤天数",
                                  "--sheet", "社保表.xls", "社保表$", "--fields", "公积金"});
    EXPECT_EQ(matched.status, 0) << matched.err;
    const Strings rows = lines(matched.out);
    // One header and 14 people. This is an ASSERT because the next lines index into the rows.
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows[0], "姓名,应发工资,出勤天数,公积金");
    EXPECT_EQ(rows[1], "张伟,7470.5,21,423");
    // 刘洋 is missing from the attendance sheet, and 林峰 is on that sheet only. A plain join drops
    // both.
    EXPECT_EQ(matched.out.find("刘洋"), std::string::npos);
    EXPECT_EQ(matched.out.find("林峰"), std::string::npos);

    // Every field of every sheet: both 姓名 columns, qualified by their aliases.
    const Outcome all = tool({"join", "--all", "--key", "姓名", "--sheet", "工资表.xls", "工资表$", "--fields", "姓名",
                              "--sheet", "考勤表.xlsx", "考勤表$", "--fields", "姓名"});
    EXPECT_EQ(all.status, 0) << all.err;
    // --all overrides the --fields lists, which name just 姓名: the header has all 7 + 5 = 12
    // columns. Only the name that occurs twice gets an alias in front.
    ASSERT_EQ(lines(all.out).size(), 15u);
    EXPECT_EQ(lines(all.out)[0],
              "T0.姓名,工号,部门,性别,基本工资,奖金,应发工资,T1.姓名,年月,出勤天数,迟到次数,考勤扣款");

    // The outer variant: the matched rows, then each sheet's rows without a partner, padded with blanks.
    const Outcome outer = tool({"join", "--outer", "--key", "姓名", "--sheet", "工资表.xls", "工资表$", "--fields",
                                "姓名,工号", "--sheet", "考勤表.xlsx", "考勤表$", "--fields", "年月"});
    EXPECT_EQ(outer.status, 0) << outer.err;
    const Strings outerRows = lines(outer.out);
    // The header, the 14 matched rows, two people with pay but no attendance, and one with
    // attendance but no pay: 1 + 14 + 2 + 1 = 18.
    ASSERT_EQ(outerRows.size(), 18u);
    // The key of the second sheet is in the result although its --fields names only 年月, and on
    // both sheets the key follows the other chosen fields.
    EXPECT_EQ(outerRows[0], "工号,T0.姓名,年月,T1.姓名");
    EXPECT_EQ(outerRows[1], "E1001,张伟,2026-11,张伟");
    // The padding is a single blank, not an empty value. Rows without a partner come after the
    // matched ones, those of the first sheet before those of the second. The size check above
    // keeps end() - 3 inside the list.
    EXPECT_EQ(Strings(outerRows.end() - 3, outerRows.end()),
              (Strings{"E1004,刘洋, , ", "E1012,孙丽, , ", " , ,2026-11,林峰"}));

    EXPECT_EQ(fileBytes(kExamples + "/工资表.xls") + fileBytes(kExamples + "/考勤表.xlsx"), before);
}

TEST_F(QueryToolMergeTest, StackOnTheExamples)
{
    // Each month is read on its own first, so that the expected stack can be put together from the
    // tool's own output.
    const Outcome first = tool({"select  * from [Excel 12.0;database=月度销售.xlsx].[一月$]"});
    const Outcome second = tool({"select  * from [Excel 12.0;database=月度销售.xlsx].[二月$]"});
    const Outcome stacked = tool({"stack", "--sheet", "月度销售.xlsx", "一月$", "--sheet", "月度销售.xlsx", "二月$"});
    EXPECT_EQ(stacked.status, 0) << stacked.err;
    // Both months under the first one's header, January first.
    EXPECT_EQ(stacked.out, first.out + second.out.substr(second.out.find("\r\n") + 2));
    // The last record of the second month in full: 25 pieces at 16 make 400.
    EXPECT_EQ(lines(stacked.out).back(), "2026-02-26 00:00:00,李娜,签字笔,25,16,400");

    // Chosen fields in the chosen order, from an .xls and an .xlsx workbook.
    const Outcome chosen = tool(
        {"stack", "--fields", "金额,销售员", "--sheet", "月度销售.xls", "一月$", "--sheet", "月度销售.xlsx", "二月$"});
    EXPECT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(lines(chosen.out)[0], "金额,销售员");
    EXPECT_EQ(lines(chosen.out).back(), "400,李娜");
    // The first month now comes from the .xls workbook, and the number of rows must be the same as
    // with the .xlsx one.
    EXPECT_EQ(lines(chosen.out).size(), lines(stacked.out).size());

    // --source: the first column tells each row's worksheet, with the file name
    // when the sheets come from more than one workbook.
    const Outcome sourced =
        tool({"stack", "--source", "--sheet", "月度销售.xlsx", "一月$", "--sheet", "月度销售.xlsx", "二月$"});
    EXPECT_EQ(sourced.status, 0) << sourced.err;
    const Strings sourcedRows = lines(sourced.out), stackedRows = lines(stacked.out);
    // The sizes are compared first because the checks below pair up rows of both results by
    // position.
    ASSERT_EQ(sourcedRows.size(), stackedRows.size());
    // With --source each line is the plain stack's line with one more value in front. The
    // worksheet is shown without its "$": 一月$ becomes 一月.
    EXPECT_EQ(sourcedRows[0], "来源," + stackedRows[0]);
    EXPECT_EQ(sourcedRows[1], "一月," + stackedRows[1]);
    EXPECT_EQ(sourcedRows.back(), "二月," + stackedRows.back());
    const Outcome twoBooks = tool({"stack", "--fields", "金额,销售员", "--source", "--sheet", "月度销售.xls", "一月$",
                                   "--sheet", "月度销售.xlsx", "二月$"});
    EXPECT_EQ(twoBooks.status, 0) << twoBooks.err;
    EXPECT_EQ(lines(twoBooks.out)[0], "来源,金额,销售员");
    // rfind with position 0 finds the text only at the very start of the line, which makes this a
    // "starts with" check; the amount and name that follow are left open.
    EXPECT_EQ(lines(twoBooks.out)[1].rfind("月度销售.xls 一月,", 0), 0u) << lines(twoBooks.out)[1];
    EXPECT_EQ(lines(twoBooks.out).back(), "月度销售.xlsx 二月,400,李娜");
}

TEST_F(QueryToolMergeTest, TypesWithTheMergesAndOptionsInAnyOrder)
{
    // --types stands between the two --sheet options on purpose: it applies to the whole command
    // and must not end the list of sheets.
    const Outcome stack =
        tool({"stack", "--sheet", "月度销售.xlsx", "一月$", "--types", "--sheet", "月度销售.xlsx", "二月$"});
    EXPECT_EQ(stack.status, 0) << stack.err;
    // Header, types and at least one record, so that the indexes used below exist.
    ASSERT_GE(lines(stack.out).size(), 3u);
    EXPECT_EQ(lines(stack.out)[1], "ftDateTime,ftWideString,ftWideString,ftFloat,ftFloat,ftFloat");
    // Here --key comes last, after both sheets, while each --fields list still belongs to the
    // --sheet before it.
    const Outcome join = tool({"join", "--sheet", "工资表.xls", "工资表$", "--fields", "姓名,应发工资", "--types",
                               "--sheet", "考勤表.xlsx", "考勤表$", "--fields", "出勤天数", "--key", "姓名"});
    EXPECT_EQ(join.status, 0) << join.err;
    ASSERT_GE(lines(join.out).size(), 3u);
    EXPECT_EQ(lines(join.out)[1], "ftWideString,ftFloat,ftFloat");
    // The records start at the third line, after the header and the line of types.
    EXPECT_EQ(lines(join.out)[2], "张伟,7470.5,21");
}

TEST_F(QueryToolMergeTest, MistakesAreReported)
{
    struct Case {
        Strings args;
        int status;
        std::string err; // the start of standard error
    };
    // Status 2 means that the command line itself is wrong: those cases use names like a.xls, and
    // the message expected is about the arguments, not about a workbook. Status 1 is for mistakes
    // that show only once the workbooks are read, such as an unknown table or field. A missing
    // --key and an empty one have different messages. A text that ends in a line feed pins its
    // message to the end of the line, the others only its beginning.
    const Case cases[] = {
        {{"join", "--sheet", "a.xls", "A$", "--sheet", "b.xls", "B$"}, 2, "tabrix-query：join 需要 --key 共有字段。"},
        {{"join", "--key", "", "--sheet", "a.xls", "A$", "--sheet", "b.xls", "B$"},
         2,
         "tabrix-query：共用字段必须指定!"},
        {{"join", "--key", "姓名", "--sheet", "a.xls", "A$"}, 2, "tabrix-query：join 至少需要两个 --sheet。"},
        {{"join", "--key", "姓名", "--outer", "--sheet", "a.xls", "A$", "--sheet", "b.xls", "B$", "--sheet", "c.xls",
          "C$"},
         2,
         "tabrix-query：--outer 只用于恰好两个 --sheet。"},
        {{"join", "--key", "姓名", "--all", "--outer", "--sheet", "a.xls", "A$", "--sheet", "b.xls", "B$"},
         2,
         "tabrix-query：--all 与 --outer 只能选一个。"},
        {{"join", "--key", "姓名", "--fields", "a", "--sheet", "a.xls", "A$"},
         2,
         "tabrix-query：join 的 --fields 须跟在它所属的 --sheet 之后。"},
        {{"join", "--key", "姓名", "--sheet", "a.xls", "--fields", "a"},
         2,
         "tabrix-query：--sheet 后面须给出工作簿文件和表名两项。"},
        {{"stack", "--key", "姓名", "--sheet", "a.xls", "A$"}, 2, "tabrix-query：--key 只用于 join。"},
        {{"stack"}, 2, "tabrix-query：stack 至少需要一个 --sheet。"},
        {{"stack", "--fields", "a,b,", "--sheet", "a.xls", "A$"}, 2, "tabrix-query：--fields 中有空的字段名：“a,b,”。"},
        {{"stack", "--format", "2010", "--sheet", "a.xls", "A$"},
         2,
         "tabrix-query：--format 只能是 2003 或 2007，而不是“2010”。"},
        {{"stack", "--sql", "--out", "a.xlsx", "--sheet", "a.xls", "A$"},
         2,
         "tabrix-query：--sql 只打印语句，不能与 --out 同用。"},
        {{"stack", "--sheet", "a.xls", "A$", "--bogus"}, 2, "tabrix-query：stack 不认识“--bogus”。"},
        {{"join", "--key", "姓名", "--source", "--sheet", "a.xls", "A$", "--sheet", "b.xls", "B$"},
         2,
         "tabrix-query：--source 只用于 stack。"},
        // Mistakes found in the workbooks.
        {{"join", "--key", "姓名", "--sheet", "工资表.xls", "工资表", "--sheet", "考勤表.xls", "考勤表$"},
         1,
         "工作簿“工资表.xls”中没有表“工资表”。它的表有：工资表$（表名带 $，可用 --tables 列出）。\n"},
        {{"join", "--key", "姓名", "--sheet", "工资表.xls", "工资表$", "--fields", "姓名,年龄", "--sheet", "考勤表.xls",
          "考勤表$"},
         1,
         "工作表“工资表$”（工资表.xls）中没有字段“年龄”。它的字段有：姓名,工号,部门,性别,基本工资,奖金,应发工资。\n"},
        {{"stack", "--sheet", "工资表.xls", "工资表$", "--sheet", "社保表.xls", "社保表$"},
         1,
         "参与合并工作表有字段数目不一致现象,请仔细排查!\n  工资表.xls 工资表$：7 "
         "个字段（姓名,工号,部门,性别,基本工资,奖金,应发工资）\n"
         "  社保表.xls 社保表$：4 个字段（姓名,医保扣款,社保扣款,公积金）\n可用 --fields 指定各表都有的字段。\n"},
        {{"stack", "--fields", "姓名,工号", "--sheet", "工资表.xls", "工资表$", "--sheet", "社保表.xls", "社保表$"},
         1,
         "工作表“社保表$”（社保表.xls）中没有字段“工号”。"},
        {{"join", "--key", "工号", "--sheet", "工资表.xls", "工资表$", "--sheet", "考勤表.xls", "考勤表$"},
         1,
         "工作表“考勤表$”（考勤表.xls）中没有共有字段“工号”。它的字段有：姓名,年月,出勤天数,迟到次数,考勤扣款。\n"},
        {{"join", "--report", "--outer", "--key", "姓名", "--sheet", "a.xls", "A$", "--sheet", "b.xls", "B$"},
         2,
         "tabrix-query：--report 不能与 --all 或 --outer 同用。"},
        {{"stack", "--loose-keys", "--sheet", "a.xls", "A$"}, 2, "tabrix-query：--loose-keys 只用于 join。"},
    };
    for (const Case &c : cases) {
        const Outcome o = tool(c.args);
        EXPECT_EQ(o.status, c.status) << c.err;
        // Only the start is compared, so text may follow the message. An error shorter than
        // expected fails as well, since substr then returns less than c.err.
        EXPECT_EQ(o.err.substr(0, c.err.size()), c.err);
        // Standard output stays empty on failure, so that a program reading the CSV never takes a
        // message for data.
        EXPECT_EQ(o.out, "");
    }
}

TEST_F(QueryToolMergeTest, OutNeverWritesOverASourceWorkbook)
{
    // The test tries to overwrite a source, so it works on copies; should the tool ever write, the
    // examples stay intact.
    for (const char *name : {"工资表.xls", "考勤表.xls"})
        std::filesystem::copy_file(kExamples + "/" + name, temp.path() / name);
    const std::string payroll = (temp.path() / "工资表.xls").string();
    const std::string before = fileBytes(payroll);

    // The tool runs in the temporary folder, where the --out name is exactly that of the first
    // source workbook. The arguments are well formed, hence status 1 and not 2.
    const Outcome outcome = runTool(temp,
                                    {"join", "--key", "姓名", "--sheet", "工资表.xls", "工资表$", "--sheet",
                                     "考勤表.xls", "考勤表$", "--out", "工资表.xls"},
                                    {}, temp.path().string());
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("源工作簿"), std::string::npos) << outcome.err;
    // The message alone would not prove that nothing was written, so the bytes are compared too.
    EXPECT_EQ(fileBytes(payroll), before);
}

TEST_F(QueryToolMergeTest, RepeatedKeysAreWarnedAndTheReportListsWhoIsMissing)
{
    // A copy of 社保表 with 张伟 twice and a trailing blank after 王芳.
    const std::string book = temp.file("社保表改.xls");
    workbook::writeXls(
        makeBook({{"社保表", {{"姓名", "公积金"}, {"张伟", 1.0}, {"张伟", 2.0}, {"王芳 ", 3.0}, {"李娜", 4.0}}}}),
        book);
    // Kept for the last check of the test: neither the joins nor the reports may change the
    // workbook.
    const std::string bytes = fileBytes(book);
    const Outcome joined = tool(
        {"join", "--key", "姓名", "--sheet", "工资表.xls", "工资表$", "--fields", "姓名", "--sheet", book, "社保表$"});
    EXPECT_EQ(joined.status, 0) << joined.err;
    // 张伟 is once in the payroll and twice in the copy, which gives 1 x 2 = 2 rows. "王芳 " with its
    // blank does not equal 王芳, so she is missing. The lines are sorted because the order of the
    // joined rows is not what is tested.
    EXPECT_EQ(sortedLines(joined.out),
              (Strings{"T0.姓名,T1.姓名,公积金", "张伟,张伟,1", "张伟,张伟,2", "李娜,李娜,4"}));
    // A repeated key is a warning on standard error and the status stays 0. The first number
    // counts the different repeated names, the one in brackets how often that name occurs: one
    // name, 张伟, twice.
    EXPECT_EQ(joined.err, "社保表$ 中有 1 个重复的姓名：张伟(2)。\n");
    const Outcome clean =
        tool({"join", "--key", "姓名", "--sheet", "工资表.xls", "工资表$", "--sheet", "社保表.xls", "社保表$"});
    EXPECT_EQ(clean.status, 0);
    // The unchanged sheets have no repeated names, so nothing at all may be printed here.
    EXPECT_EQ(clean.err, "");

    const Outcome report = tool({"join", "--report", "--key", "姓名", "--sheet", "工资表.xls", "工资表$", "--sheet",
                                 "考勤表.xls", "考勤表$", "--sheet", "社保表.xls", "社保表$"});
    EXPECT_EQ(report.status, 0) << report.err;
    // One count per worksheet, then the findings in words. 林峰 has 0,1,0 and is missing from two
    // sheets. People who are on each sheet exactly once, such as 张伟, are not listed.
    EXPECT_EQ(lines(report.out),
              (Strings{"姓名,工资表$,考勤表$,社保表$,情况", "林峰,0,1,0,工资表$ 中没有，社保表$ 中没有",
                       "刘洋,1,0,1,考勤表$ 中没有", "孙丽,1,0,1,考勤表$ 中没有"}));

    // Loose keys: 王芳 matches again; the report then only has the people missing from the copy.
    const Outcome loose = tool({"join", "--loose-keys", "--key", "姓名", "--sheet", "工资表.xls", "工资表$", "--fields",
                                "姓名", "--sheet", book, "社保表$", "--fields", "公积金"});
    EXPECT_EQ(loose.status, 0) << loose.err;
    // 姓名 is chosen from one sheet only and needs no alias now. The order is that of the UTF-8
    // bytes: 张 starts with E5, 李 with E6 and 王 with E7.
    EXPECT_EQ(sortedLines(loose.out), (Strings{"姓名,公积金", "张伟,1", "张伟,2", "李娜,4", "王芳,3"}));
    const Outcome looseReport = tool({"join", "--report", "--loose-keys", "--key", "姓名", "--sheet", "社保表.xls",
                                      "社保表$", "--sheet", book, "社保表$"});
    EXPECT_EQ(looseReport.status, 0) << looseReport.err;
    const Strings reportLines = lines(looseReport.out);
    ASSERT_GE(reportLines.size(), 2u);
    // Both worksheets are called 社保表$, so the column titles add the workbook's file name to tell
    // them apart.
    EXPECT_EQ(reportLines[0], "姓名,社保表$(社保表.xls),社保表$(社保表改.xls),情况");
    // The whole line must occur exactly once: 张伟 is once in the original and twice in the copy,
    // and the finding names the sheet with the repetition.
    EXPECT_EQ(std::count(reportLines.begin(), reportLines.end(), "张伟,1,2,社保表$(社保表改.xls) 中重复 2 次"), 1);
    // With loose keys 王芳 counts once on both sides, so no line of the report may mention her.
    EXPECT_EQ(std::count_if(reportLines.begin(), reportLines.end(),
                            [](const std::string &l) { return l.find("王芳") != std::string::npos; }),
              0);
    EXPECT_EQ(fileBytes(book), bytes);
}
