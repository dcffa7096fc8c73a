// The engine over in-memory workbooks: the statement shapes the program builds
// (exact texts, blanks included), result names and types, what is refused,
// errors, and the worksheet cache.
#include "MemoryWorkbooks.h"

#include "sheets/Engine.h"
#include "sheets/QueryError.h"
#include "sheets/SheetSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace tabrix;
using namespace tabrix::sheets;
using namespace tabrix::sheets::test;
using Strings = std::vector<std::string>;
using Table = std::vector<Strings>;

namespace {
const std::string kPeople = "/data/工资 2023/人事.xls";
const std::string kAttendance = "D:\\考勤\\2023.01 表;x.xlsx";

// Each test gets its own loader and engine, so read counts, cached sheets and limits set in one
// test do not reach another.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        workbook::Workbook people;
        const uint32_t yuan = formatStyle(people, "￥#,##0.00");
        auto &base = people.addSheet("基本");
        fill(base, {{"工号", "姓名", "基本工资"}, {1.0, "张三"}, {2.0, "李四"}, {3.0, "王五"}});
        // Writes the salaries from row 1, column 2 on, under the header of the first fill. The
        // currency style is what makes the field ftCurrency; the numbers alone would give ftFloat,
        // as the 工号 column shows.
        fill(base, {{5000.0}, {6000.0}, {7000.0}}, 1, 2, yuan);
        fill(people.addSheet("空表"), {{"工号", "姓名"}});
        loader->put(kPeople, std::move(people));
        // Key 3 is only in the first workbook and key 4 only in this one, so an inner join keeps
        // keys 1 and 2, and the outer variant has one unmatched row on either side.
        loader->put(
            kAttendance,
            makeBook({
                {"考勤", {{"工号", "姓名", "扣款"}, {1.0, "张三", 50.0}, {2.0, "李四", 0.0}, {4.0, "赵六", 20.0}}},
                {"社保", {{"工号", "医保"}, {1.0, 100.0}, {2.0, 200.0}, {4.0, 300.0}}},
            }));
    }

    std::shared_ptr<ResultTable> run(const std::string &statement) { return engine.run(statement); }

    // Only a QueryError is turned into text; another exception leaves the function and fails the
    // test. A statement that runs gives "no error", so a missing refusal shows up in the
    // comparison.
    std::string errorOf(const std::string &statement)
    {
        try {
            engine.run(statement);
        } catch (const QueryError &e) {
            return e.what();
        }
        return "no error";
    }

    std::shared_ptr<MemoryLoader> loader = std::make_shared<MemoryLoader>();
    Engine engine{loader};
};

std::string source(const std::string &format, const std::string &path, const std::string &table)
{
    return sheetSource(format, path, table);
}

// For checks where the order of the rows is not under test. It sorts a copy and compares cells as
// text, so "10" comes before "2"; an expected table written out by hand must already be in that
// order.
Table sorted(Table rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The join statement pieces as the horizontal merge writes them.
std::string joinTables(const std::vector<std::string> &sources)
{
    // For sources a and b the text is "  a T0,  b T1": two blanks before each source, and the last
    // comma removed. The list must not be empty, since pop_back needs a character to remove.
    std::string text;
    for (size_t i = 0; i < sources.size(); ++i)
        text += "  " + sources[i] + " T" + std::to_string(i) + ",";
    text.pop_back();
    return text;
}

std::string joinCondition(const std::string &field, size_t tables)
{
    // Each table from the third on is tied to the one before it. Three tables and field k give "
    // T0.[k]= T1.[k] and T1.[k]=T2.[k]", with a blank after the first equals sign only. One table
    // gives " T0.[k]=", the kind of unfinished text that the Errors test expects to be refused.
    std::string text;
    for (size_t i = 0; i < tables; ++i) {
        const std::string ref = "T" + std::to_string(i) + ".[" + field + "]";
        if (i == 0)
            text += " " + ref + "=";
        else if (i == 1)
            text += " " + ref;
        else
            text += " and T" + std::to_string(i - 1) + ".[" + field + "]=" + ref;
    }
    return text;
}
} // namespace

TEST_F(EngineTest, WholeSheet)
{
    const auto r = run("select  * from " + source("Excel 8.0", kPeople, "基本$"));
    EXPECT_EQ(namesOf(*r), (Strings{"工号", "姓名", "基本工资"}));
    EXPECT_EQ(typesOf(*r), (Strings{"ftFloat", "ftWideString", "ftCurrency"}));
    EXPECT_EQ(rowsOf(*r), (Table{{"1", "张三", "5000"}, {"2", "李四", "6000"}, {"3", "王五", "7000"}}));
}

// "select *" of one worksheet is its table as it is, without the database
// going through it: the same names, types and values as through the database
// (a condition that holds for every row makes it go through the database),
// and edits of that result stay in it.
TEST_F(EngineTest, AWholeSheetIsWhatTheDatabaseGivesAndEditsStayInTheResult)
{
    workbook::Workbook book;
    const uint32_t yuan = formatStyle(book, "￥#,##0.00");
    const uint32_t date = formatStyle(book, "yyyy-mm-dd");
    auto &s = book.addSheet("S");
    fill(s, {{"数", "钱", "日期", "是否", "混合", "空", "文字"}});
    // Rows 9, 18, 27 and 36 get no cells, and column 5 gets none below its header, so empty rows
    // and an empty column take part in the comparison.
    for (uint32_t r = 1; r <= 40; ++r) {
        if (r % 9 == 0)
            continue; // an empty row
        s.setNumber(r, 0, r % 5 == 0 ? -0.0 : r * 1.25);
        s.setNumber(r, 1, r * 100, yuan);
        s.setNumber(r, 2, 45000 + r + 0.5, date);
        s.setBoolean(r, 3, r % 2 == 0);
        // The mixed column goes through four kinds by r % 4: a number, a date, a boolean and a
        // text of one blank. A type chosen differently on the two routes would show here.
        if (r % 4 == 0)
            s.setNumber(r, 4, r);
        else if (r % 4 == 1)
            s.setNumber(r, 4, 45000, date);
        else if (r % 4 == 2)
            s.setBoolean(r, 4, false);
        else
            s.setText(r, 4, " ");
        // The length 5 keeps the zero byte: the text is a, zero, quote, b, comma. Built from the
        // literal alone it would end after the first letter.
        s.setText(r, 6, r % 3 == 0 ? std::string("a\0\"b,", 5) : "文" + std::to_string(r));
    }
    s.setNumber(7, 0, std::numeric_limits<double>::infinity());
    s.setNumber(8, 0, std::nan(""));
    s.setError(10, 1, workbook::CellError::NA);
    loader->put("/x/whole.xlsx", std::move(book));
    loader->put("/x/none.xlsx", makeBook({{"无", {}}}));

    for (const std::string &src :
         {source("Excel 12.0", "/x/whole.xlsx", "S$"), source("Excel 8.0", kPeople, "空表$"),
          source("Excel 8.0", kPeople, "基本$"), source("Excel 12.0", "/x/none.xlsx", "无$")}) {
        const auto whole = run("select * from " + src);
        const auto throughDatabase = run("select * from " + src + " where 1=1");
        EXPECT_EQ(tableDifference(*whole, *throughDatabase), "") << src;
        // Comparing data() compares addresses: two results of one sheet must point at the same
        // characters, with or without an alias. Only row 0 is looked at, which is why the loop
        // first asks for at least one row.
        const auto again = run("select * from " + src + " as T0");
        for (size_t c = 0; c < whole->columnCount() && whole->rowCount() > 0; ++c)
            if (whole->kind(0, c) == ValueKind::Text) // the same cells, not a copy of them
                EXPECT_EQ(again->text(0, c).data(), whole->text(0, c).data()) << src;
    }

    const std::string src = source("Excel 12.0", "/x/whole.xlsx", "S$");
    const auto expected = run("select * from " + src + " where 1=1");
    const auto edited = run("select * from " + src);
    edited->setText(0, 6, "改");
    edited->setNumber(1, 0, 99);
    edited->removeRows({2, 3});
    edited->appendRow();
    EXPECT_EQ(rowsOf(*edited)[0][6], "改");
    EXPECT_EQ(edited->rowCount(), expected->rowCount() - 1);
    // Results share their texts with the cached sheet, so an edit that wrote through would change
    // the next run. The unchanged read count shows that the sheet was still held, and not repaired
    // by reading it again.
    const int reads = loader->reads;
    EXPECT_EQ(tableDifference(*run("select * from " + src), *expected), "");
    EXPECT_EQ(tableDifference(*run("select * from " + src + " where 1=1"), *expected), "");
    EXPECT_EQ(loader->reads, reads);
}

TEST_F(EngineTest, TopOneGivesTheFieldsAlsoWithoutRecords)
{
    const auto r = run("select top 1 * from " + source("Excel 12.0", kAttendance, "考勤$"));
    EXPECT_EQ(namesOf(*r), (Strings{"工号", "姓名", "扣款"}));
    EXPECT_EQ(rowsOf(*r), (Table{{"1", "张三", "50"}}));
    const auto empty = run("select top 1 * from " + source("Excel 8.0", kPeople, "空表$"));
    EXPECT_EQ(namesOf(*empty), (Strings{"工号", "姓名"}));
    EXPECT_EQ(empty->rowCount(), 0u);
}

TEST_F(EngineTest, JoinOfThreeSheetsWithChainedEqualities)
{
    const std::vector<std::string> sources = {source("Excel 8.0", kPeople, "基本$"),
                                              source("Excel 8.0", kAttendance, "考勤$"),
                                              source("Excel 8.0", kAttendance, "社保$")};
    const std::string tables = joinTables(sources), condition = joinCondition("工号", 3);
    const std::string joinSql = "select T0.[工号],T0.[姓名],T1.[扣款],T2.[医保] from " + tables + " where " + condition;
    // These two check the helpers, not the engine: three blanks after from and two after where
    // belong to the statement shape under test, and a tidier helper would stop testing it
    // unnoticed.
    ASSERT_NE(joinSql.find("from   [Excel 8.0;database=/data/"), std::string::npos);
    ASSERT_NE(joinSql.find(" where  T0.[工号]= T1.[工号] and T1.[工号]=T2.[工号]"), std::string::npos);
    const auto r = run(joinSql);
    EXPECT_EQ(namesOf(*r), (Strings{"工号", "姓名", "扣款", "医保"}));
    EXPECT_EQ(sorted(rowsOf(*r)), (Table{{"1", "张三", "50", "100"}, {"2", "李四", "0", "200"}}));

    // All fields: a name that comes twice is qualified by its alias.
    const auto all = run("select T0.*,T1.*,T2.* from " + tables + " where " + condition);
    // 工号 is in all three sheets and 姓名 in two, so these carry their alias; 基本工资, 扣款 and 医保 come
    // once and stay plain.
    EXPECT_EQ(namesOf(*all),
              (Strings{"T0.工号", "T0.姓名", "基本工资", "T1.工号", "T1.姓名", "扣款", "T2.工号", "医保"}));
    EXPECT_EQ(typesOf(*all)[2], "ftCurrency");
    EXPECT_EQ(all->rowCount(), 2u);
}

TEST_F(EngineTest, TwoTableOuterVariant)
{
    const std::string s0 = source("Excel 8.0", kPeople, "基本$"), s1 = source("Excel 8.0", kAttendance, "考勤$");
    // The matching rows. The two selects after it add the rows whose key the other sheet lacks,
    // with ' ' in the places of that sheet's fields, so that all three selects have four columns.
    const std::string q1 = "select T0.[姓名],T0.[工号],T1.[工号],T1.[扣款] from " + joinTables({s0, s1}) + " where "
                           + joinCondition("工号", 2);
    const std::string q2 = "select T0.[姓名],T0.[工号],' ',' ' from " + s0 + " T0" + " where " + "T0.[工号]"
                           + " not in(select " + "T1.[工号]" + " from " + s1 + " T1" + ")";
    const std::string q3 = "select ' ',' ',T1.[工号],T1.[扣款] from " + s1 + " T1" + " where " + "T1.[工号]"
                           + " not in(select " + "T0.[工号]" + " from " + s0 + " T0" + ")";
    const auto r = run(q1 + " union all " + q2 + " union all " + q3);
    EXPECT_EQ(namesOf(*r), (Strings{"姓名", "T0.工号", "T1.工号", "扣款"}));
    // The blank padding of a number column leaves it numeric, with empty cells;
    // a text column keeps its blanks.
    EXPECT_EQ(typesOf(*r), (Strings{"ftWideString", "ftFloat", "ftFloat", "ftFloat"}));
    // 王五 with key 3 has no partner, so the two number fields of the other sheet are empty, shown
    // as ∅. The row of key 4 keeps " " as its name because that field is text.
    EXPECT_EQ(
        sorted(rowsOf(*r)),
        sorted({{"张三", "1", "1", "50"}, {"李四", "2", "2", "0"}, {"王五", "3", "∅", "∅"}, {" ", "∅", "4", "20"}}));
}

TEST_F(EngineTest, BlankTextsBesideOneOtherKindAreEmptyCells)
{
    const std::string s0 = source("Excel 8.0", kPeople, "基本$");
    const auto r = run("select [基本工资],[工号],'' from " + s0 + " union all select '  ',[姓名],'' from " + s0
                       + " union all select ' ',' ',' ' from " + s0);
    // Currency stays currency; a real text makes the column text; blanks alone stay text.
    EXPECT_EQ(typesOf(*r), (Strings{"ftCurrency", "ftWideString", "ftWideString"}));
    // Rows 0 to 2 come from the first select, 3 to 5 from the second and 6 to 8 from the third, so
    // this is the first row of the second select and the next check takes the first all-blank row.
    EXPECT_EQ(rowsOf(*r)[3], (Strings{"∅", "张三", ""}));
    EXPECT_EQ(rowsOf(*r)[6], (Strings{"∅", " ", " "}));
    EXPECT_EQ(typesOf(*run("select [工号] from " + s0 + " union all select 'x'")), (Strings{"ftWideString"}));
    // A select that reads no column of its worksheet.
    EXPECT_EQ(rowsOf(*run("select count(*) from " + s0)), (Table{{"3"}}));
}

TEST_F(EngineTest, UnionKeepsDuplicatesAndTakesNamesFromTheFirstSelect)
{
    // The second sheet lists its fields in another order; names pick the values.
    loader->put("/x/b.xls", makeBook({{"Sheet1", {{"姓名", "工号"}, {"张三", 1.0}, {"钱七", 5.0}}}}));
    // b.xls is named twice, so its two rows must come out twice. Matching by position in the sheet
    // instead of by name would put 姓名 under 工号, since b.xls lists 姓名 first.
    const std::string statement = "select [工号],[姓名] from " + source("Excel 8.0", kPeople, "基本$")
                                  + " union all select [工号],[姓名] from " + source("Excel 8.0", "/x/b.xls", "Sheet1$")
                                  + " union all select [工号],[姓名] from "
                                  + source("Excel 8.0", "/x/b.xls", "Sheet1$");
    const auto r = run(statement);
    EXPECT_EQ(namesOf(*r), (Strings{"工号", "姓名"}));
    EXPECT_EQ(typesOf(*r), (Strings{"ftFloat", "ftWideString"}));
    EXPECT_EQ(
        rowsOf(*r),
        (Table{
            {"1", "张三"}, {"2", "李四"}, {"3", "王五"}, {"1", "张三"}, {"5", "钱七"}, {"1", "张三"}, {"5", "钱七"}}));
}

TEST_F(EngineTest, Errors)
{
    const std::string people = source("Excel 8.0", kPeople, "基本$");
    // The loop adds T1 to T64 to this T0, which makes 65 tables, one above the limit of 64.
    std::string manyTables = people + " T0";
    for (int i = 1; i < 65; ++i)
        manyTables += "," + people + " T" + std::to_string(i);
    struct Case {
        std::string statement;
        std::string error;
    };
    // The whole message is compared, so a change of wording in the engine has to be made here too.
    // A worksheet name without its "$" counts as unknown. abs() of the smallest 64-bit integer
    // overflows because 9223372036854775808 is one above the largest.
    const Case cases[] = {
        {"select  * from " + source("Excel 8.0", "/x/none.xls", "Sheet1$"), "找不到工作簿“/x/none.xls”。"},
        {"select  * from " + source("Excel 8.0", kPeople, "Sheet9$"), "工作簿“" + kPeople + "”中没有工作表“Sheet9$”。"},
        {"select  * from " + source("Excel 8.0", kPeople, "基本"), "工作簿“" + kPeople + "”中没有工作表“基本”。"},
        {"select T0.[工号x] from " + people + " T0", "找不到字段“工号x”。"},
        {"select [工号x] from " + people, "找不到字段“工号x”。"},
        {"select [工号] from " + people + " T0," + people + " T1",
         "字段“工号”不明确：几个表中都有这个字段，请写明表的别名。"},
        {"select [工号],[姓名] from " + people + " union all select [工号] from " + people,
         "联合查询中各个 SELECT 语句的列数不一致。"},
        // The join texts before any worksheet takes part, and with one only.
        {"select  from  where ", "语句语法错误：“from”附近有错误。"},
        {"select T0.[工号] from   " + people + " T0 where  T0.[工号]=", "语句语法错误：语句不完整。"},
        {"", "语句为空。"},
        {"   ", "语句为空。"},
        {"select nosuch(1)", "不支持函数“nosuch”。"},
        {"select ?", "语句中不能含有参数（?、:名称、@名称 或 $名称）。"},
        {"select 1 from " + manyTables, "一次连接的表太多：64 个表是上限。"},
        {"select :a", "语句中不能含有参数（?、:名称、@名称 或 $名称）。"},
        // The database engine's own texts are not shown.
        {"select abs(-9223372036854775808)", "整数运算溢出。"},
        {"select json('x')", "JSON 文本格式错误。"},
        {"select [工号] from " + people + " order by 9", "ORDER BY 或 GROUP BY 的列号超出结果的列数。"},
        {"select count(count([工号])) from " + people, "聚合函数用法错误：此处不能用聚合函数。"},
        {"select 1 from " + people + " limit 1 offset 1e400", "数据类型不匹配。"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorOf(c.statement), c.error) << c.statement;
}

TEST_F(EngineTest, OnlyReadingIsAllowed)
{
    const std::string people = source("Excel 8.0", kPeople, "基本$");
    // Has to come first: without the table, the drop, insert and delete below could fail because
    // sheet_1_0 is missing and not because they are refused.
    run("select  * from " + people); // the sheet's table exists now
    const std::string refused = "不允许执行此操作。";
    // The list covers other databases, the schema, creating, changing and dropping tables,
    // extensions, writing to a file and transactions. Each must give the one refusal text, so
    // failing for some other reason does not count.
    const char *statements[] = {
        "attach database ':memory:' as x",
        "attach database '/tmp/tabrix-x.db' as x",
        "pragma table_info(sheet_1_0)",
        "select * from pragma_table_info('sheet_1_0')",
        "select * from sqlite_master",
        "select * from sqlite_temp_master",
        "create table x(a)",
        "create temp table x as select 1",
        "create virtual table x using tabrix_sheet(1)",
        "drop table sheet_1_0",
        "insert into sheet_1_0 values(1, 2, 3)",
        "delete from sheet_1_0",
        "select load_extension('/tmp/x.so')",
        "select fts3_tokenizer('simple')",
        "vacuum into '/tmp/tabrix-x.db'",
        "begin",
        "analyze",
    };
    for (const char *statement : statements)
        EXPECT_EQ(errorOf(statement), refused) << statement;
    // A readable first statement does not help: a second one after the semicolon refuses the whole
    // text, with a message of its own.
    EXPECT_EQ(errorOf("select  * from " + people + "; drop table sheet_1_0"), "只能执行一条语句。");
    EXPECT_EQ(errorOf("select 1; attach database '/tmp/tabrix-x.db' as x"), "只能执行一条语句。");
    // Reading stays possible, also through the engine's own table names and common functions.
    EXPECT_EQ(rowsOf(*run("select count(*), sum([基本工资]), max(length([姓名])) from " + people)),
              (Table{{"3", "18000", "2"}}));
    EXPECT_EQ(rowsOf(*run("with recursive c(x) as (select 1 union all select x+1 from c where x<3) select * from c")),
              (Table{{"1"}, {"2"}, {"3"}}));
}

TEST_F(EngineTest, ReadsThatTouchNoColumnAreAllowed)
{
    const std::string people = source("Excel 8.0", kPeople, "基本$");
    const std::string attendance = source("Excel 12.0", kAttendance, "考勤$");
    // count(*) names no field, so permission cannot hang on a column being read; the worksheet
    // alone must be enough.
    EXPECT_EQ(rowsOf(*run("select count(*) from " + people)), (Table{{"3"}}));
    EXPECT_EQ(rowsOf(*run("select count(1) from " + people)), (Table{{"3"}}));
    EXPECT_EQ(rowsOf(*run("select 1 from " + people + " T0 where exists(select 1 from " + attendance + " T1)")),
              (Table{{"1"}, {"1"}, {"1"}}));
    EXPECT_EQ(rowsOf(*run("select count(*) from " + people + " T0, " + attendance + " T1")), (Table{{"9"}}));
    // The same shapes over anything but a worksheet stay refused.
    for (const char *statement : {"select count(*) from sqlite_master", "select 1 from sqlite_temp_master",
                                  "select 1 where exists(select 1 from sqlite_schema)"})
        EXPECT_EQ(errorOf(statement), "不允许执行此操作。") << statement;
}

TEST_F(EngineTest, HostileNamesWorkAsFieldNames)
{
    loader->put("/x/h.xlsx", makeBook({{"S", {{"a]b", "x\"y", "'); drop table t; --", "[z]"}, {1.0, 2.0, 3.0, 4.0}}}}));
    // Inside brackets only "]" is doubled. [a]]b] names a]b, and [[z]]] names [z]: the opening
    // bracket needs nothing, the first two closing ones stand for one and the third ends the name.
    const auto r = run("select T0.[a]]b],T0.[x\"y],T0.['); drop table t; --],T0.[[z]]] from "
                       + source("Excel 12.0", "/x/h.xlsx", "S$") + " T0");
    EXPECT_EQ(namesOf(*r), (Strings{"a]b", "x\"y", "'); drop table t; --", "[z]"}));
    EXPECT_EQ(rowsOf(*r), (Table{{"1", "2", "3", "4"}}));
}

TEST_F(EngineTest, HostileSheetNamesAndPathsReadAsThemselves)
{
    // A worksheet name from a file that closes the reference and adds a select
    // over another workbook, a name with "]", and a path holding "].[".
    const std::string secret = "/x/secret.xlsx";
    loader->put(secret, makeBook({{"机密", {{"姓名", "工资"}, {"老板", 99999.0}}}}));
    // Put between brackets as it is, this name would end the reference at "一月$]" and go on as a
    // second select, whose two fields fit the union and whose last bracket the rest of the
    // reference would close. sheetSource has to write it so that it reads back as one name.
    const std::string injecting =
        "一月$] union all select [姓名],[工资] from [Excel 8.0;database=" + secret + "].[机密";
    const std::string odd = "/x/a].[b]/c].xlsx";
    loader->put("/x/h.xlsx", makeBook({{injecting, {{"姓名", "工资"}, {"张三", 1.0}}}, {"x]y", {{"n"}, {2.0}}}}));
    loader->put(odd, makeBook({{"S", {{"n"}, {3.0}}}}));
    EXPECT_EQ(engine.tableNames("/x/h.xlsx"), (Strings{injecting + "$", "x]y$"}));
    EXPECT_EQ(rowsOf(*run("select  * from " + source("Excel 8.0", "/x/h.xlsx", injecting + "$"))),
              (Table{{"张三", "1"}}));
    EXPECT_EQ(rowsOf(*run("select [姓名],[工资] from " + source("Excel 12.0", "/x/h.xlsx", injecting + "$")
                          + " union all select [n],[n] from " + source("Excel 8.0", "/x/h.xlsx", "x]y$"))),
              (Table{{"张三", "1"}, {"2", "2"}}));
    // Cutting this source at the first "].[" would look for a workbook "/x/a".
    EXPECT_EQ(rowsOf(*run("select  * from " + source("Excel 8.0", odd, "S$"))), (Table{{"3"}}));
    EXPECT_EQ(loader->opens, 2); // the two named workbooks; the secret one is never opened
}

TEST_F(EngineTest, RepeatedAndBlankHeaders)
{
    loader->put("/x/d.xls", makeBook({{"S", {{"姓名", "", "姓名"}, {"甲", 1.0, "乙"}}}}));
    const std::string s = source("Excel 8.0", "/x/d.xls", "S$");
    const auto r = run("select  * from " + s);
    // The blank header gets F and its position counted from one, here F2; the second 姓名 gets a 1,
    // so that each field has a name of its own. The next check uses both given names in a
    // statement.
    EXPECT_EQ(namesOf(*r), (Strings{"姓名", "F2", "姓名1"}));
    EXPECT_EQ(rowsOf(*run("select [姓名1],[F2] from " + s)), (Table{{"乙", "1"}}));
    // The same sheet twice: the repeated names carry their aliases.
    const auto self = run("select T0.[姓名],T1.[姓名],T1.[F2] from " + s + " T0, " + s + " T1 where T0.[F2]=T1.[F2]");
    // F2 exists in both copies but is selected only once, so it carries no alias: what counts is a
    // repeat among the selected fields.
    EXPECT_EQ(namesOf(*self), (Strings{"T0.姓名", "T1.姓名", "F2"}));
}

TEST_F(EngineTest, ValueTypesThroughQueries)
{
    workbook::Workbook book;
    const uint32_t date = formatStyle(book, "yyyy-mm-dd hh:mm");
    auto &s = book.addSheet("S");
    fill(s, {{"日期", "是否", "数"}, {Cell{}, true, 1.5}, {Cell{}, false, 2.0}});
    // The whole part is the day and the fraction the time: .25 of a day is 06:00 on 2023-03-15,
    // and 45001 is midnight of the day after.
    s.setNumber(1, 0, 45000.25, date);
    s.setNumber(2, 0, 45001, date);
    loader->put("/x/t.xlsx", std::move(book));
    const std::string src = source("Excel 12.0", "/x/t.xlsx", "S$");
    const auto r = run("select [日期],[是否],[数],[数]*2,count(*) over (),'x' from " + src);
    EXPECT_EQ(typesOf(*r), (Strings{"ftDateTime", "ftBoolean", "ftFloat", "ftFloat", "ftInteger", "ftWideString"}));
    EXPECT_EQ(rowsOf(*r), (Table{{"2023-03-15 06:00:00", "TRUE", "1.5", "3", "2", "x"},
                                 {"2023-03-16 00:00:00", "FALSE", "2", "4", "2", "x"}}));
    // Lookups by value, on text and number columns, also with converted literals.
    EXPECT_EQ(rowsOf(*run("select [数] from " + src + " where [是否]=1")), (Table{{"1.5"}}));
    EXPECT_EQ(rowsOf(*run("select [数] from " + src + " where [数]='2'")), (Table{{"2"}}));
}

TEST_F(EngineTest, KeysOfDifferentTypesStillMatch)
{
    // One sheet keeps its numbers as text (a mixed column), the other as numbers.
    loader->put("/x/k.xls", makeBook({{"A", {{"k", "v"}, {"1", "a"}, {"x", "b"}, {2.0, "c"}}},
                                      {"B", {{"k", "w"}, {1.0, "p"}, {2.0, "q"}}}}));
    // In A the key 2.0 stands among texts, which makes the field text, while B has numbers only.
    // "1" meets 1.0 and the 2 kept as text meets 2.0; "x" has no partner.
    const auto r = run("select T0.[v],T1.[w] from " + source("Excel 8.0", "/x/k.xls", "A$") + " T0,"
                       + source("Excel 8.0", "/x/k.xls", "B$") + " T1 where T0.[k]=T1.[k]");
    EXPECT_EQ(sorted(rowsOf(*r)), (Table{{"a", "p"}, {"c", "q"}}));
}

// The worksheets' key indexes answer what the database's own comparison of
// every pair answers: "(a=b)=1" is no equality on a column, so it compares
// each pair of rows without an index. Texts that read as numbers, numbers
// beside texts, repeats, nulls, -0, dates and booleans.
TEST_F(EngineTest, IndexedJoinsFindWhatComparingEveryPairFinds)
{
    workbook::Workbook book;
    const uint32_t date = formatStyle(book, "yyyy-mm-dd");
    // "1", "1.0" and " 1" are different texts that look like the same number, and "45292" is the
    // day number used in sheet D. The second column numbers the rows, so that repeated keys can be
    // told apart.
    fill(book.addSheet("T"), {{"k", "i"},
                              {"1", 1.0},
                              {"1.0", 2.0},
                              {"a", 3.0},
                              {"a", 4.0},
                              {Cell{}, 5.0},
                              {"b", 6.0},
                              {"2", 7.0},
                              {" 1", 8.0},
                              {"45292", 9.0},
                              {2.0, 10.0}});
    auto &numbers = book.addSheet("N");
    fill(numbers,
         {{"k", "j"}, {1.0, 1.0}, {1.0, 2.0}, {-0.0, 3.0}, {0.0, 4.0}, {Cell{}, 5.0}, {2.0, 6.0}, {45292.0, 7.0}});
    auto &dates = book.addSheet("D");
    fill(dates, {{"k", "d"}, {Cell{}, 1.0}, {Cell{}, 2.0}, {true, 3.0}});
    // The same date twice, so a join on this key has to return both rows and not just the first
    // one found.
    dates.setNumber(1, 0, 45292, date);
    dates.setNumber(2, 0, 45292, date);
    fill(book.addSheet("B"), {{"k", "b"}, {true, 1.0}, {false, 2.0}, {true, 3.0}});
    loader->put("/x/keys.xlsx", std::move(book));
    const std::vector<std::string> sheets = {"T$", "N$", "D$", "B$"};
    for (const std::string &a : sheets)
        for (const std::string &b : sheets) {
            const std::string from = " from " + source("Excel 8.0", "/x/keys.xlsx", a) + " T0,"
                                     + source("Excel 8.0", "/x/keys.xlsx", b) + " T1 where ";
            const std::string fields = "select T0.[k],T1.[k],T0.*,T1.*";
            // Both sides are sorted, because an index may return the pairs in another order; here
            // only the pairs and how often each comes count.
            const Table indexed = sorted(rowsOf(*run(fields + from + "T0.[k]=T1.[k]")));
            EXPECT_EQ(indexed, sorted(rowsOf(*run(fields + from + "(T0.[k]=T1.[k])=1")))) << a << " " << b;
            EXPECT_EQ(sorted(rowsOf(*run(fields + from + "T1.[k]=T0.[k]"))), indexed) << a << " " << b;
            // Numbers, texts, -0.0, a day as number and as date text, and null, which equals
            // nothing and so finds no row in either form. The results are not sorted here: with a
            // single sheet the row order must agree too.
            for (const char *literal : {"1", "'1'", "1.0", "'a'", "0", "-0.0", "45292", "'2024-01-01'", "null"}) {
                const std::string one = "select T0.* from " + source("Excel 8.0", "/x/keys.xlsx", a) + " T0 where ";
                EXPECT_EQ(rowsOf(*run(one + "T0.[k]=" + literal)), rowsOf(*run(one + "(T0.[k]=" + literal + ")=1")))
                    << a << " " << literal;
            }
        }
}

// A GROUP BY or ORDER BY on a worksheet's column reads the rows in the order
// of that column instead of sorting them: the same groups, rows and order as
// the database's own sort ("+k" is no column, so it sorts), also for what an
// aggregate sees within a group (group_concat keeps the order).
TEST_F(EngineTest, OrderedReadsGiveWhatTheDatabaseSortGives)
{
    workbook::Workbook book;
    const uint32_t date = formatStyle(book, "yyyy-mm-dd");
    // "b" and "B" differ only in case, "10" sorts before "9" as text, 张三 lies outside ASCII, and
    // a, b and the empty key repeat. The i column numbers the rows, so it shows in which order
    // equal keys were read.
    fill(book.addSheet("T"), {{"k", "i"},
                              {"b", 1.0},
                              {"ab", 2.0},
                              {Cell{}, 3.0},
                              {"a", 4.0},
                              {"b", 5.0},
                              {"张三", 6.0},
                              {"B", 7.0},
                              {Cell{}, 8.0},
                              {"a", 9.0},
                              {"10", 10.0},
                              {"9", 11.0}});
    // -0.0 and 0.0 are equal keys, so rows 2, 4 and 8 belong to one group, and group_concat(i)
    // shows the order in which they were seen.
    fill(book.addSheet("N"), {{"k", "i"},
                              {2.0, 1.0},
                              {-0.0, 2.0},
                              {Cell{}, 3.0},
                              {0.0, 4.0},
                              {-1.5, 5.0},
                              {2.0, 6.0},
                              {1e300, 7.0},
                              {0.0, 8.0}});
    auto &dates = book.addSheet("D");
    fill(dates, {{"k", "i"}, {Cell{}, 1.0}, {Cell{}, 2.0}, {Cell{}, 3.0}});
    dates.setNumber(1, 0, 45292.5, date);
    dates.setNumber(3, 0, 45000, date);
    fill(book.addSheet("B"), {{"k", "i"}, {true, 1.0}, {false, 2.0}, {Cell{}, 3.0}, {true, 4.0}});
    loader->put("/x/order.xlsx", std::move(book));
    for (const std::string sheet : {"T$", "N$", "D$", "B$"}) {
        const std::string from = " from " + source("Excel 8.0", "/x/order.xlsx", sheet) + " T0 ";
        // Each pair holds the plain statement and the same one on +k. The name sorted hides the
        // helper above, and rows are compared as they arrive, because their order is what is under
        // test.
        for (const auto &[grouped, sorted] : std::vector<std::pair<std::string, std::string>>{
                 {"select k,count(*),group_concat(i),min(i)" + from + "group by k",
                  "select k,count(*),group_concat(i),min(i)" + from + "group by +k"},
                 {"select *" + from + "order by k", "select *" + from + "order by +k"},
                 {"select *" + from + "order by k desc", "select *" + from + "order by +k desc"},
                 {"select distinct k" + from + "order by k", "select distinct k" + from + "order by +k"}})
            EXPECT_EQ(rowsOf(*run(grouped)), rowsOf(*run(sorted))) << grouped;
    }
}

TEST_F(EngineTest, SheetNamesAndPaths)
{
    loader->put("/x/a]b.xls", makeBook({{"My Sheet", {{"n"}, {1.0}}}}));
    EXPECT_EQ(engine.tableNames("/x/a]b.xls"), (Strings{"My Sheet$"}));
    // One sheet in five forms: "]" in the path single or doubled, the sheet name in another case
    // or in quotes, and another format text with "./" in the path. All must lead to one cached
    // sheet, which the single read below confirms.
    for (const char *ref :
         {"[Excel 8.0;database=/x/a]b.xls].[My Sheet$]", "[Excel 8.0;database=/x/a]]b.xls].[My Sheet$]",
          "[Excel 8.0;database=/x/a]b.xls].[my sheet$]", "[Excel 8.0;database=/x/a]b.xls].['My Sheet$']",
          "[Excel 5.0;database=/x/./a]b.xls].[My Sheet$]"})
        EXPECT_EQ(rowsOf(*run(std::string("select  * from ") + ref)), (Table{{"1"}})) << ref;
    EXPECT_EQ(loader->reads, 1); // one path, however written
}

// A statement names a worksheet with a trailing '$', quoted when it has blanks;
// an exact name wins, else the one name that differs only in case (Unicode
// letters too), and several such names are refused, naming them.
TEST_F(EngineTest, WorksheetsFoundByNameIgnoringCaseUnlessAmbiguous)
{
    const std::string path = "/x/names.xls";
    loader->put(path, makeBook({{"Übersicht", {{"n"}, {1.0}}},
                                {"DATA", {{"n"}, {2.0}}},
                                {"data", {{"n"}, {3.0}}},
                                {"Mein Blatt", {{"n"}, {4.0}}}}));
    struct Case {
        std::string sheet; // as written between the brackets
        std::string result;
    };
    // "DATA$" and "data$" each have an exact match and so reach different sheets, although they
    // differ only in case. Übersicht has no rival, so another casing finds it too. The quotes
    // enclose the name together with its "$".
    const Case found[] = {{"Übersicht$", "1"}, {"übersicht$", "1"}, {"'ÜBERSICHT$'", "1"},
                          {"DATA$", "2"},      {"data$", "3"},      {"'mein blatt$'", "4"}};
    for (const Case &c : found) {
        const std::string statement = "select  * from [Excel 8.0;database=" + path + "].[" + c.sheet + "]";
        EXPECT_EQ(rowsOf(*run(statement)), (Table{{c.result}})) << c.sheet;
    }
    // "Data$" matches neither sheet exactly and both when case is ignored, so the message names
    // both rather than picking one. "Übersichten$" shows that a name which merely begins like a
    // sheet's does not match.
    const Case refused[] = {
        {"Data$", "工作簿“" + path
                      + "”中有多个工作表的名称与“Data$”只差大小写（“DATA”、“data”），请按准确的大小写写出工作表名。"},
        {"Übersicht", "工作簿“" + path + "”中没有工作表“Übersicht”。"}, // no '$'
        {"Übersichten$", "工作簿“" + path + "”中没有工作表“Übersichten$”。"},
    };
    for (const Case &c : refused)
        EXPECT_EQ(errorOf("select  * from [Excel 8.0;database=" + path + "].[" + c.sheet + "]"), c.result) << c.sheet;
}

TEST_F(EngineTest, EachSheetIsReadOnceUntilItsFileChanges)
{
    EXPECT_EQ(engine.tableNames(kAttendance), (Strings{"考勤$", "社保$"}));
    EXPECT_EQ(loader->reads, 0); // listing reads no cells
    const std::string statement = "select [扣款] from " + source("Excel 8.0", kAttendance, "考勤$") + " where [工号]=4";
    EXPECT_EQ(rowsOf(*run(statement)), (Table{{"20"}}));
    EXPECT_EQ(rowsOf(*run(statement)), (Table{{"20"}}));
    run("select top 1 * from " + source("Excel 12.0", kAttendance, "考勤$"));
    // Three statements share one read, although the last writes Excel 12.0 instead of 8.0: the
    // format in the source does not separate cache entries. The single open also covers the
    // listing before them.
    EXPECT_EQ(loader->reads, 1);
    EXPECT_EQ(loader->opens, 1);

    // The file changes: the next statement reads the new content.
    loader->put(kAttendance, makeBook({{"考勤", {{"工号", "扣款"}, {4.0, 99.0}}}}));
    // The same statement now gives 99, so the change is noticed without a call that clears the
    // cache.
    EXPECT_EQ(rowsOf(*run(statement)), (Table{{"99"}}));
    EXPECT_EQ(loader->reads, 2);
    EXPECT_EQ(errorOf("select  * from " + source("Excel 8.0", kAttendance, "社保$")),
              "工作簿“" + kAttendance + "”中没有工作表“社保$”。");

    // It goes away.
    loader->remove(kAttendance);
    // Rows read before do not outlive the file: a removed workbook is an error even for a
    // statement that ran a moment ago.
    EXPECT_EQ(errorOf(statement), "找不到工作簿“" + kAttendance + "”。");
}

TEST_F(EngineTest, CacheAndResultLimits)
{
    const std::string people = source("Excel 8.0", kPeople, "基本$"), att = source("Excel 8.0", kAttendance, "考勤$");
    engine.setCacheLimit(1); // keep only what the last statement used
    run("select  * from " + people);
    run("select  * from " + att);
    run("select  * from " + att);
    // Each sheet is read once and the second run on 考勤 adds nothing, which makes 2. That run no
    // longer needed 基本, so its sheet was dropped and the next statement reads it again.
    EXPECT_EQ(loader->reads, 2);
    run("select  * from " + people); // dropped, read again
    EXPECT_EQ(loader->reads, 3);

    // The recursion in the statement below has no bound, so only the limit ends it. The message
    // gives the limit in whole MB, and 1000 comes out as 0.
    engine.setResultLimit(1000);
    EXPECT_EQ(errorOf("with recursive c(x) as (select 1 union all select x+1 from c) select x, 'abcdefgh' from c"),
              "查询结果太大（超过 0 MB），已停止。请检查连接条件或缩小查询范围。");
}

// Joins on equal fields, as the merge writes them, run without the database
// where the fields are of one kind: the same fields, types, rows and row order
// as the database's own run (" and 1=1" is no such join, so the database runs
// it). The sheets differ in size, so the database starts from different
// sheets; keys repeat, are empty, -0 and 0, dates and booleans. Texts against
// numbers (which the database converts) are left to it.
TEST_F(EngineTest, KeyJoinsGiveTheDatabasesRowsInItsOrder)
{
    workbook::Workbook book;
    const uint32_t date = formatStyle(book, "yyyy-mm-dd");
    // Columns: t (texts, some of digits), n (numbers), d (dates), b (booleans),
    // m (numbers and texts: a text field), e (empty), v.
    auto addSheet = [&](const std::string &name, size_t rows, unsigned seed) {
        auto &sheet = book.addSheet(name);
        fill(sheet, {{"t", "n", "d", "b", "m", "e", "v"}});
        for (uint32_t r = 1; r <= rows; ++r) {
            // x lies between 0 and 96 and depends only on row and seed, so each run builds the
            // same sheets. Row 1 with seed 1 gives 112648 % 97 = 31: text "k4", number 1, day
            // 45003, false, and the number 1 in m.
            const unsigned x = (r * 7919u + seed * 104729u) % 97u;
            // Where x is a multiple of 11, t, n, d and b stay empty. An empty key must match
            // nothing, not even another empty one.
            if (x % 11 != 0) {
                sheet.setText(r, 0,
                              x % 5 == 0   ? "张" + std::to_string(x % 7)
                              : x % 3 == 0 ? std::to_string(x % 6)
                                           : "k" + std::to_string(x % 9));
                // A multiple of 6 is also a multiple of 3, so each zero in this column is written
                // as -0.0. The plain 0 comes in with false in b, which one case joins with n.
                sheet.setNumber(r, 1, x % 3 == 0 ? -0.0 : double(x % 6));
                sheet.setNumber(r, 2, 45000 + double(x % 4), date);
                sheet.setBoolean(r, 3, x % 2 == 0);
            }
            // Digits as text beside numbers make m a text field, although many of its cells are
            // numbers.
            if (x % 4 == 0)
                sheet.setText(r, 4, std::to_string(x % 3));
            else
                sheet.setNumber(r, 4, double(x % 3));
            // Sheet name and row, such as A12, are unique, so the result shows which rows met and
            // in which order.
            sheet.setText(r, 6, name + std::to_string(r));
        }
    };
    addSheet("A", 40, 1);
    addSheet("B", 6, 2);
    addSheet("C", 25, 3);
    loader->put("/x/join.xlsx", std::move(book));
    const std::string a = source("Excel 8.0", "/x/join.xlsx", "A$"), b = source("Excel 8.0", "/x/join.xlsx", "B$"),
                      c = source("Excel 8.0", "/x/join.xlsx", "C$");
    struct Case {
        std::string sql;
        bool withoutDatabase;
        // False where no keys can match. Elsewhere a result without rows would let the comparison
        // pass without testing anything.
        bool someRows = true;
    };
    // Beside the merge's chain, the cases vary the order of the sheets, the case of names (t0.v,
    // [V]), two equalities between one pair and a third table tied to the first. Numbers may join
    // booleans (n with b), but a text field against numbers goes to the database, also for m,
    // whose cells are partly numbers.
    const std::vector<Case> cases = {
        {"select T0.[v],T1.[v] from " + joinTables({a, b}) + " where " + joinCondition("t", 2), true},
        {"select T0.[v],T1.[v],T2.[v] from " + joinTables({a, b, c}) + " where " + joinCondition("t", 3), true},
        {"select T0.[v],T1.[v],T2.[v] from " + joinTables({c, b, a}) + " where " + joinCondition("n", 3), true},
        {"select T0.*,T1.*,T2.* from " + joinTables({b, a, c}) + " where " + joinCondition("d", 3), true},
        {"select T1.[V],t0.v,T0.[b] from " + joinTables({a, c}) + " where " + joinCondition("b", 2), true},
        {"select T0.[v],T1.[v] from " + joinTables({a, b}) + " where T0.[n]=T1.[b] and T0.[d]=T1.[d]", true},
        {"select T0.[v],T1.[v],T2.[v] from " + joinTables({a, b, c}) + " where T0.[t]=T1.[t] and T2.[t]=T0.[t]", true},
        {"select T0.[v],T1.[v] from " + joinTables({a, b}) + " where T0.[m]=T1.[m]", true},
        {"select T0.[v],T1.[v] from " + joinTables({a, c}) + " where T0.[e]=T1.[e]", true, false},
        {"select T0.[v],T1.[v] from " + joinTables({a, b}) + " where T0.[t]=T1.[n]", false},
        {"select T0.[v],T1.[v] from " + joinTables({a, b}) + " where T0.[m]=T1.[n]", false},
    };
    for (const Case &k : cases) {
        // The counter runs on over all statements, so only the difference belongs to this one. It
        // is compared before the second run, which must not be able to blur it.
        const size_t before = engine.keyJoinsRun();
        const auto joined = run(k.sql);
        EXPECT_EQ(engine.keyJoinsRun() - before, k.withoutDatabase ? 1u : 0u) << k.sql;
        const auto byDatabase = run(k.sql + " and 1=1");
        EXPECT_EQ(tableDifference(*joined, *byDatabase), "") << k.sql;
        EXPECT_EQ(joined->rowCount() > 0, k.someRows) << k.sql;
    }
}

// A join whose rows would pass the result limit stops with the limit's message.
TEST_F(EngineTest, KeyJoinsStopAtTheResultLimit)
{
    // One key for all 200 records, so each record meets each of the 200 and the join has 200 * 200
    // = 40000 rows.
    Rows rows = {{"k", "v"}};
    for (int i = 0; i < 200; ++i)
        rows.push_back({"same", "text " + std::to_string(i)});
    loader->put("/x/many.xlsx", makeBook({{"M", rows}}));
    const std::string m = source("Excel 8.0", "/x/many.xlsx", "M$");
    const std::string sql = "select T0.[v],T1.[v] from " + joinTables({m, m}) + " where " + joinCondition("k", 2);
    // Runs under the limit the engine starts with, which shows that the statement itself is valid
    // and only the lower limit stops it later.
    EXPECT_EQ(run(sql)->rowCount(), 40000u);
    engine.setResultLimit(200000);
    EXPECT_EQ(errorOf(sql), "查询结果太大（超过 0 MB），已停止。请检查连接条件或缩小查询范围。");
    // The added condition sends the same join to the database, which must stop with the same
    // message.
    EXPECT_EQ(errorOf(sql + " and 1=1"), "查询结果太大（超过 0 MB），已停止。请检查连接条件或缩小查询范围。");
}
