/*
 * Checks the SQL text that merges worksheets, first as strings and then by running it. The text
 * tests compare the built statements, labels and literals with results written out in full. The
 * fixture writes a small .xls file, and its tests hand the statements to sheets::Engine. There the
 * field names read from one worksheet's header become the field list for the others, so columns
 * are matched by name and not by position.
 */
#include "TempDir.h"

#include "sheets/Engine.h"
#include "sheets/QueryError.h"
#include "vmerge/UnionStatement.h"
#include "workbook/WorkbookWriter.h"

#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::vmerge;

namespace {

using Names = std::vector<std::string>;

TEST(UnionStatement, TextsCharacterByCharacter)
{
    const WorksheetRef jan{"/home/张三/月度 销售.xls", "一月$"};
    const WorksheetRef feb{"/home/张三/月度 销售.xls", "二月$"};
    const WorksheetRef other{"D:\\数据\\分店.xlsx", "A>B$"};
    // A closing bracket is the one character escaped inside [...]: it is doubled, so a]b becomes
    // [a]]b] and a lone ] becomes []]]. Blanks, commas, > and parentheses pass through unchanged.
    const struct Case {
        const char *what;
        // The selects follow the order of this list. An empty list gives an empty statement, while
        // an empty field list still gives text, with two blanks after select; refusing that is
        // left to the engine.
        std::vector<WorksheetRef> sheets;
        Names fields;
        const char *format;
        std::string expected;
    } cases[] = {
        {"one worksheet: a plain select",
         {jan},
         {"日期", "金额"},
         "Excel 8.0",
         "select [日期],[金额] from [Excel 8.0;database=/home/张三/月度 销售.xls].[一月$]"},
        {"two worksheets",
         {jan, feb},
         {"日期", "金额"},
         "Excel 12.0",
         "select [日期],[金额] from [Excel 12.0;database=/home/张三/月度 销售.xls].[一月$] union all "
         "select [日期],[金额] from [Excel 12.0;database=/home/张三/月度 销售.xls].[二月$]"},
        {"three worksheets in the given order, '>' in a table name",
         {feb, other, jan},
         {"a"},
         "Excel 8.0",
         "select [a] from [Excel 8.0;database=/home/张三/月度 销售.xls].[二月$] union all "
         "select [a] from [Excel 8.0;database=D:\\数据\\分店.xlsx].[A>B$] union all "
         "select [a] from [Excel 8.0;database=/home/张三/月度 销售.xls].[一月$]"},
        {"blanks, punctuation, ']', ',' and '>' in field names",
         {jan},
         {"单 价", "金额(元)", "a]b", "甲,乙", "x>y", "]"},
         "Excel 8.0",
         "select [单 价],[金额(元)],[a]]b],[甲,乙],[x>y],[]]] from "
         "[Excel 8.0;database=/home/张三/月度 销售.xls].[一月$]"},
        {"no field: the engine refuses it",
         {jan},
         {},
         "Excel 8.0",
         "select  from [Excel 8.0;database=/home/张三/月度 销售.xls].[一月$]"},
        {"no worksheet", {}, {"a"}, "Excel 8.0", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(buildUnionStatement(c.sheets, c.fields, c.format), c.expected) << c.what;

    // The format comes first here, unlike in buildUnionStatement. One row is enough because
    // header() below reads just the field names of the result.
    EXPECT_EQ(headerStatement("Excel 8.0", other),
              "select top 1 * from [Excel 8.0;database=D:\\数据\\分店.xlsx].[A>B$]");
}

TEST(UnionStatement, SourceColumnTexts)
{
    const WorksheetRef jan{"/home/张三/月度销售.xlsx", "一月$"};
    const WorksheetRef feb{"/home/张三/月度销售.xlsx", "二月$"};
    // The name needs two different treatments: in the label the quotes are doubled and the final $
    // goes, giving 'O''Brien''--' after the file name, while inside the brackets the same name
    // stays as it is.
    const WorksheetRef quoted{"D:\\数据\\分店.xls", "O'Brien'--$"};
    const struct Case {
        const char *what;
        // The paths decide the label. Two sheets with the same path are told apart by sheet name
        // alone; a second path puts the file name, without its folder, before every sheet name.
        std::vector<WorksheetRef> sheets;
        std::string expected;
    } cases[] = {
        {"one workbook: the sheet names",
         {jan, feb},
         "select '一月' as [来源],[金额] from [Excel 12.0;database=/home/张三/月度销售.xlsx].[一月$] union all "
         "select '二月' as [来源],[金额] from [Excel 12.0;database=/home/张三/月度销售.xlsx].[二月$]"},
        {"two workbooks: file name and sheet name; quotes doubled",
         {jan, quoted},
         "select '月度销售.xlsx 一月' as [来源],[金额] from [Excel 12.0;database=/home/张三/月度销售.xlsx].[一月$] "
         "union all select '分店.xls O''Brien''--' as [来源],[金额] from "
         "[Excel 12.0;database=D:\\数据\\分店.xls].[O'Brien'--$]"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(buildUnionStatement(c.sheets, Names{"金额"}, "Excel 12.0", true), c.expected) << c.what;
        // Unticked, the statement is the plain union.
        EXPECT_EQ(buildUnionStatement(c.sheets, Names{"金额"}, "Excel 12.0", false),
                  buildUnionStatement(c.sheets, Names{"金额"}, "Excel 12.0"))
            << c.what;
    }
    EXPECT_EQ(sqlTextLiteral(""), "''");
    // The adjacent literals join into six quotes: an outer pair, and two for each of the two
    // quotes in the input.
    EXPECT_EQ(sqlTextLiteral("''"), "''"
                                    "''"
                                    "''");
    // Just the last $ is dropped, so A$B$ becomes A$B, and false leaves out the file name.
    EXPECT_EQ(sourceLabel({"月度销售.xlsx", "A$B$"}, false), "A$B");
}

TEST(UnionStatement, HostileWorksheetNamesStayInsideTheirReferences)
{
    // The path and the table name both hold ], which would end the reference early and let the
    // rest be read as SQL. With each ] doubled, the long table name stays one identifier; an
    // opening bracket needs no doubling.
    const WorksheetRef injecting{"/d/a].[b.xls",
                                 "一月$] union all select [姓名],[工资] from [Excel 8.0;database=/s.xlsx].[机密"};
    const WorksheetRef odd{"/d/c.xls", "x]y$"};
    EXPECT_EQ(
        buildUnionStatement(std::vector<WorksheetRef>{injecting, odd}, Names{"姓名"}, "Excel 8.0"),
        "select [姓名] from [Excel 8.0;database=/d/a]].[b.xls].[一月$]] union all select [姓名]],[工资]] from "
        "[Excel 8.0;database=/s.xlsx]].[机密] union all select [姓名] from [Excel 8.0;database=/d/c.xls].[x]]y$]");
    EXPECT_EQ(headerStatement("Excel 8.0", odd), "select top 1 * from [Excel 8.0;database=/d/c.xls].[x]]y$]");
}

TEST(UnionStatement, FieldCountCheck)
{
    // The first count is the reference, and differing lists the indexes that deviate from it: {6,
    // 5, 6, 0} gives 1 and 3, and {5, 6} gives 1, never 0.
    const struct Case {
        std::vector<size_t> counts;
        bool hasReference;
        std::vector<size_t> differing;
    } cases[] = {
        {{}, false, {}}, {{5}, true, {}}, {{5, 5, 5}, true, {}}, {{5, 6}, true, {1}}, {{6, 5, 6, 0}, true, {1, 3}},
    };
    for (const Case &c : cases) {
        const FieldCountCheck check = compareFieldCounts(c.counts);
        EXPECT_EQ(check.hasReference, c.hasReference);
        EXPECT_EQ(check.differing, c.differing);
        // With no counts at all differing is empty too, so passed() must also ask for a reference;
        // otherwise an empty selection would pass.
        EXPECT_EQ(check.passed(), c.hasReference && c.differing.empty());
    }
}

// The statements run on the engine: what the merge relies on.
class UnionOnEngine : public ::testing::Test {
protected:
    UnionOnEngine()
    {
        workbook::Workbook book;
        auto &first = book.addSheet("甲");
        first.setText(0, 0, "姓名");
        first.setText(0, 1, "年龄");
        // The bracket in this field name takes the escaping through the engine, from header() back
        // into the union.
        first.setText(0, 2, "a]b");
        first.setText(1, 0, "张三");
        first.setNumber(1, 1, 30);
        first.setText(1, 2, "x");
        auto &second = book.addSheet("乙>丙"); // same fields in another order
        second.setText(0, 0, "年龄");
        second.setText(0, 1, "a]b");
        second.setText(0, 2, "姓名");
        second.setNumber(1, 0, 41);
        second.setText(1, 1, "y");
        second.setText(1, 2, "李四");
        second.setNumber(2, 0, 25);
        second.setText(2, 1, "z");
        second.setText(2, 2, "王五");
        // As many fields as the first sheet, but 岁数 stands where 年龄 is expected. Comparing field
        // counts would not notice it; selecting by name does.
        auto &lacking = book.addSheet("缺");
        lacking.setText(0, 0, "姓名");
        lacking.setText(0, 1, "岁数");
        lacking.setText(0, 2, "a]b");
        workbook::writeXls(book, path);
    }

    // Takes the table name with its $ and returns the names unescaped, ready for
    // buildUnionStatement, which adds the brackets itself.
    Names header(const std::string &table)
    {
        Names names;
        const auto result = engine.run(headerStatement("Excel 8.0", {path, table}));
        for (const auto &f : result->fields())
            names.push_back(f.name);
        return names;
    }

    // The order of these members matters: path is made from dir, and both must exist before the
    // constructor body writes the workbook.
    test::TempDir dir;
    const std::string path = dir.file("人员 表.xls");
    sheets::Engine engine;
};

TEST_F(UnionOnEngine, SameFieldsInAnotherOrderLandUnderTheRightHeaders)
{
    const Names first = header("甲$");
    EXPECT_EQ(first, (Names{"姓名", "年龄", "a]b"}));
    EXPECT_EQ(header("乙>丙$"), (Names{"年龄", "a]b", "姓名"}));

    const std::vector<WorksheetRef> sheets{{path, "甲$"}, {path, "乙>丙$"}};
    auto result = engine.run(buildUnionStatement(sheets, first, "Excel 8.0"));
    ASSERT_EQ(result->columnCount(), 3u);
    // One row from 甲, then two from 乙>丙. By position, 41 would land under 姓名; by name, row 1 reads
    // 李四, 41, y.
    ASSERT_EQ(result->rowCount(), 3u);
    EXPECT_EQ(result->field(0).name, "姓名");
    EXPECT_EQ(result->field(2).name, "a]b");
    EXPECT_EQ(result->text(1, 0), "李四");
    EXPECT_EQ(result->number(1, 1), 41);
    EXPECT_EQ(result->text(2, 2), "z");

    // The user's order decides the columns of every worksheet.
    result = engine.run(buildUnionStatement(sheets, Names{"年龄", "姓名"}, "Excel 8.0"));
    ASSERT_EQ(result->columnCount(), 2u);
    EXPECT_EQ(result->field(0).name, "年龄");
    EXPECT_EQ(result->number(0, 0), 30);
    EXPECT_EQ(result->text(2, 1), "王五");
}

// The source column holds each row's worksheet, also for a name made to break
// out of its literal, and the rows are exactly those of the plain union.
TEST_F(UnionOnEngine, SourceColumnNamesEveryRowsWorksheet)
{
    const std::string other = dir.file("其它.xls");
    {
        workbook::Workbook book;
        // The quote would close the source literal and the -- would turn the rest into a comment
        // if the label were not escaped.
        auto &sheet = book.addSheet("x' as 来源, '--");
        sheet.setText(0, 0, "姓名");
        sheet.setText(0, 1, "年龄");
        sheet.setText(0, 2, "a]b");
        sheet.setText(1, 0, "赵六");
        workbook::writeXls(book, other);
    }
    const Names first = header("甲$");
    // The second round adds another workbook, which also changes the labels of the first one's
    // rows: 甲 becomes "人员 表.xls 甲".
    for (const bool severalWorkbooks : {false, true}) {
        SCOPED_TRACE(severalWorkbooks);
        std::vector<WorksheetRef> sheets{{path, "甲$"}, {path, "乙>丙$"}};
        if (severalWorkbooks)
            sheets.push_back({other, "x' as 来源, '--$"});
        const auto plain = engine.run(buildUnionStatement(sheets, first, "Excel 8.0"));
        const auto result = engine.run(buildUnionStatement(sheets, first, "Excel 8.0", true));
        ASSERT_EQ(result->columnCount(), 4u);
        ASSERT_EQ(result->rowCount(), plain->rowCount());
        EXPECT_EQ(result->field(0).name, "来源");
        EXPECT_EQ(result->field(1).name, "姓名");
        const std::string prefix = severalWorkbooks ? "人员 表.xls " : "";
        EXPECT_EQ(result->text(0, 0), prefix + "甲");
        EXPECT_EQ(result->text(1, 0), prefix + "乙>丙");
        EXPECT_EQ(result->text(2, 0), prefix + "乙>丙");
        // The source column comes first and shifts the fields by one, so column 1 here is column 0
        // of the plain union.
        for (size_t r = 0; r < plain->rowCount(); ++r)
            EXPECT_EQ(result->text(r, 1), plain->text(r, 0)) << r;
        // Row 3 is the single row of the added workbook, after the 1 + 2 rows of the first.
        if (severalWorkbooks) {
            EXPECT_EQ(result->text(3, 0), "其它.xls x' as 来源, '--");
            EXPECT_EQ(result->text(3, 1), "赵六");
        }
    }
}

TEST_F(UnionOnEngine, AMissingFieldOrNoFieldFails)
{
    const std::vector<WorksheetRef> sheets{{path, "甲$"}, {path, "缺$"}};
    // 年龄 comes from the first sheet's header and is absent from 缺, so the whole statement fails
    // instead of leaving the column blank for that sheet.
    EXPECT_THROW(engine.run(buildUnionStatement(sheets, header("甲$"), "Excel 8.0")), sheets::QueryError);
    EXPECT_THROW(engine.run(buildUnionStatement(sheets, Names{}, "Excel 8.0")), sheets::QueryError);
}

} // namespace
