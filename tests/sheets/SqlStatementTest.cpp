// Reading statements for the database: worksheet references, bracketed names,
// top N, and what is refused before anything runs.
#include "sheets/SqlStatement.h"
#include "sheets/QueryError.h"
#include "sheets/SheetSource.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace tabrix::sheets;

namespace {
// The text for the database with reference i named t<i>.
std::string translated(const std::string &text)
{
    // Parsing happens in the constructor, so a text that is refused throws QueryError here and the
    // calling test fails on the exception instead of on a comparison.
    const SqlStatement st(text);
    std::vector<std::string> names;
    // toSqlite() is given one name for each worksheet reference, in the order of
    // sheetReferences(). Two references give t0 and t1; a text with plain tables gives an empty
    // list.
    for (size_t i = 0; i < st.sheetReferences().size(); ++i)
        names.push_back("t" + std::to_string(i));
    return st.toSqlite(names);
}

// Gives the message of the QueryError thrown while the statement is built, or "no error" when
// building succeeds. Nothing else is called on the object, so an expected message proves that the
// constructor itself refuses the text. Exceptions of other types are not caught and fail the test.
std::string errorOf(const std::string &text)
{
    // The cast to void matters: a bare `SqlStatement(text);` would be read as the declaration of a
    // new variable called text, not as building a statement from the parameter.
    try {
        (void)SqlStatement(text);
    } catch (const QueryError &e) {
        return e.what();
    }
    return "no error";
}
} // namespace

// The path runs from "database=" to the "].[" before the worksheet name. Semicolons, colons,
// blanks, quotes and single brackets inside it belong to the path and must not end it or be
// unescaped.
TEST(SqlStatement, ReferencesKeepPathsAsWritten)
{
    struct Case {
        const char *path;
    };
    const Case cases[] = {
        {"/home/u/工资 2023/一月.xls"},
        {"D:\\工资表\\2023.01\\a b;c.xlsx"},
        {"C:/x y/a:b.xls"},
        {"/x/a[1].xls"},
        {"/x/a]b.xls"}, // a "]" not followed by ".["
        {"/x/a'b\"c.xls"},
    };
    for (const Case &c : cases) {
        // The two blanks after select are deliberate input for the last check of the loop, which
        // expects them back.
        const std::string text = std::string("select  * from [Excel 8.0;database=") + c.path + "].[Sheet1$]";
        const SqlStatement st(text);
        // ASSERT rather than EXPECT, because the lines below index element 0, which must exist.
        ASSERT_EQ(st.sheetReferences().size(), 1u) << c.path;
        EXPECT_EQ(st.sheetReferences()[0].path, c.path);
        // The "$" is part of the worksheet name and stays in it.
        EXPECT_EQ(st.sheetReferences()[0].sheet, "Sheet1$");
        EXPECT_EQ(st.sheetReferences()[0].format, "Excel 8.0");
        // Only the reference is replaced, by the given name in double quotes; the text around it,
        // blanks included, is copied as it stands.
        EXPECT_EQ(st.toSqlite({"t0"}), "select  * from \"t0\"");
    }
}

// An alias may follow a reference directly or after "as". It has to be told apart from a comma or
// a keyword that continues the statement.
TEST(SqlStatement, AliasesOfReferences)
{
    // The first alias is followed by a comma and the second by where, and the two references name
    // different Excel formats, so a mix-up between them would show.
    const SqlStatement st("select T0.[K],T1.[b] from   [Excel 8.0;database=/a.xls].[W0$] T0,  "
                          "[Excel 12.0;database=/b.xlsx].[W1$] T1 where  T0.[K]= T1.[K]");
    ASSERT_EQ(st.sheetReferences().size(), 2u);
    EXPECT_EQ(st.sheetReferences()[0].alias, "T0");
    EXPECT_EQ(st.sheetReferences()[1].alias, "T1");
    EXPECT_EQ(st.sheetReferences()[1].format, "Excel 12.0");
    EXPECT_EQ(SqlStatement("select * from [Excel 8.0;database=/a.xls].[S$] as x").sheetReferences()[0].alias, "x");
    // The word where begins a clause and is not taken for an alias; a reference without an alias
    // reports an empty string.
    EXPECT_EQ(SqlStatement("select * from [Excel 8.0;database=/a.xls].[S$] where 1").sheetReferences()[0].alias, "");
}

// selectsWholeSheet() holds only for a plain "select *" from one worksheet reference. An alias,
// comments, blanks, line breaks and one closing semicolon do not change that; whatever could alter
// rows, columns or their order does.
TEST(SqlStatement, WholeSheetSelectsAreKnown)
{
    // The blank in the path makes sure that the reference is recognised as one unit and not split
    // at blanks.
    const std::string ref = "[Excel 8.0;database=/a b.xls].[S$]";
    struct Case {
        std::string text;
        bool whole;
    };
    // The false rows include near misses. "where 1" drops no row but is still a condition, "as"
    // without a name is incomplete, 'x' is a string and not accepted as an alias, and [t] is a
    // bracketed table name without a database part.
    const Case cases[] = {
        {"select * from " + ref, true},
        {"  SELECT  *\n FROM " + ref + " ;  ", true},
        {"/* c */ select * from " + ref + " -- x", true},
        {"select * from " + ref + " T0", true},
        {"select * from " + ref + " as [别 名]", true},
        {"select * from " + ref + " \"x\"", true},
        {"select * from " + ref + " where 1", false},
        {"select * from " + ref + " limit 5", false},
        {"select * from " + ref + " order by 1", false},
        {"select * from " + ref + " as", false},
        {"select * from " + ref + " 'x'", false},
        {"select * from " + ref + " T0, " + ref + " T1", false},
        {"select * from " + ref + " union all select * from " + ref, false},
        {"select distinct * from " + ref, false},
        {"select top 5 * from " + ref, false},
        {"select *, 1 from " + ref, false},
        {"select [a] from " + ref, false},
        {"select * from (" + ref + ")", false},
        {"select * from [t]", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SqlStatement(c.text).selectsWholeSheet(), c.whole) << c.text;
}

// The join the merge writes, read as worksheets, selected fields and equalities;
// anything more or else is no such join.
TEST(SqlStatement, KeyJoinsAreKnown)
{
    // The worksheet of b is written W]]1$, which stands for W]1$: the doubled bracket must not end
    // the reference early.
    const std::string a = "[Excel 8.0;database=/a b.xls].[S$]", b = "[Excel 12.0;database=/c.xlsx].[W]]1$]";
    // T0 is reference 0 and T1 is reference 1. The sheet numbers checked below are these
    // positions.
    const std::string from = " from   " + a + " T0,  " + b + " T1 where  ";
    // Aliases are matched without regard to case, since t1 and t0 stand for T1 and T0, and field
    // names may be bracketed or bare. "T1.*" selects the fields of one worksheet.
    const auto join =
        SqlStatement("select T0.[K],T1.*,t1.姓名" + from + "T0.[K]= T1.[k]  and T1.[a]]b]=t0.x").keyJoin();
    // The result converts to false when the text is no such join, so it has to be tested before it
    // is dereferenced.
    ASSERT_TRUE(join);
    ASSERT_EQ(join->selected.size(), 3u);
    EXPECT_EQ(std::make_tuple(join->selected[0].sheet, join->selected[0].name, join->selected[0].all),
              std::make_tuple(size_t(0), std::string("K"), false));
    EXPECT_TRUE(join->selected[1].all);
    EXPECT_EQ(join->selected[1].sheet, 1u);
    EXPECT_EQ(join->selected[2].name, "姓名");
    ASSERT_EQ(join->equalities.size(), 2u);
    // The sides keep the order in which they were written. The second equality is T1.[a]]b]=t0.x,
    // so its first side is worksheet 1 with the field "a]b" and its second side is the field x.
    EXPECT_EQ(join->equalities[1].first.sheet, 1u);
    EXPECT_EQ(join->equalities[1].first.name, "a]b");
    EXPECT_EQ(join->equalities[1].second.name, "x");

    // Each text departs from the accepted form in one respect, such as "or", "==", a constant, a
    // sum, both sides from one worksheet, an unknown alias, or a clause after the equalities.
    // Aliases T0 and t0 are refused as well, because they differ only in case and a field could
    // not be assigned to one worksheet.
    const std::string refused[] = {
        "select T0.[K] from " + a + " T0 where T0.[K]=T0.[K]",
        "select T0.[K]" + from + "T0.[K]=T1.[K] or T0.[K]=T1.[K]",
        "select T0.[K]" + from + "T0.[K]==T1.[K]",
        "select T0.[K]" + from + "T0.[K]=T1.[K] and T0.[K]=1",
        "select T0.[K]" + from + "T0.[K]=T0.[L]",
        "select T0.[K]" + from + "T0.[K]=T1.[K] order by 1",
        "select T0.[K]" + from + "T0.[K]=T1.[K]+0",
        "select T0.[K]" + from + "T0.[K]=T2.[K]",
        "select T0.[K]" + from + "(T0.[K]=T1.[K])",
        "select T0.[K]" + from + "T0.\"K\"=T1.[K]",
        "select T0.[K]" + from + "T0.[K]=T1.$K",
        "select T0.[K]" + from + "T0.[K]=T1.1",
        "select distinct T0.[K]" + from + "T0.[K]=T1.[K]",
        "select top 5 T0.[K]" + from + "T0.[K]=T1.[K]",
        "select T0.[K] x" + from + "T0.[K]=T1.[K]",
        "select T0.[K],1" + from + "T0.[K]=T1.[K]",
        "select *" + from + "T0.[K]=T1.[K]",
        "select T0.[K] from " + a + " T0, " + b + " t0 where T0.[K]=t0.[K]",
        "select T0.[K] from " + a + " T0, " + b + " where T0.[K]=T1.[K]",
        "select T0.[K] from " + a + " T0 join " + b + " T1 on T0.[K]=T1.[K]",
        "select T0.[K] from " + a + " T0, " + b + " T1",
        "select T0.[K] from " + a + " T0, [t] T1 where T0.[K]=T1.[K]",
        "select T0.[K]" + from + "T0.[K]=T1.[K] union select T0.[K]" + from + "T0.[K]=T1.[K]",
    };
    // These texts are still valid input for the constructor: an exception would fail the test.
    // Only keyJoin() gives an empty result for them.
    for (const std::string &text : refused)
        EXPECT_FALSE(SqlStatement(text).keyJoin()) << text;
    // "as" before an alias and a comment at the end do not make it a different join.
    EXPECT_TRUE(SqlStatement("select T0.[K] from " + a + " as T0, " + b + " T1 where T0.[K]=T1.[K] -- x").keyJoin());
}

// Compares whole output texts, so a lost or added blank counts as a failure.
TEST(SqlStatement, Translation)
{
    struct Case {
        const char *text;
        const char *sqlite;
    };
    // Cutting out "top N" leaves the blanks on both sides of it, hence two blanks in the expected
    // texts. The limit goes to the end of its own select: after order by, or before the
    // parenthesis that closes a subquery. SQLite takes no limit in front of union, so such a
    // select is wrapped as "select * from (...)". In [a]]]]] the name is a, then two doubled
    // brackets, then the closing one: a]].
    const Case cases[] = {
        // Bracketed names become quoted names; "]]" is one "]", '"' is doubled.
        {"select [姓名],[a]]b],[x\"y] from t", "select \"姓名\",\"a]b\",\"x\"\"y\" from t"},
        {"select [a]]]]] from t", "select \"a]]\" from t"},
        {"select [a;b] from t", "select \"a;b\" from t"},
        // Strings, quoted names and comments pass unchanged, whatever they hold.
        {"select '[x]', 'it''s; top 1', \"[y]\" from t -- [z]; x",
         "select '[x]', 'it''s; top 1', \"[y]\" from t -- [z]; x"},
        {"select /* [a] ; */ 1", "select /* [a] ; */ 1"},
        // top N
        {"select top 1 * from [Excel 8.0;database=/a.xls].[S$]", "select  * from \"t0\" limit 1"},
        {"SELECT TOP 5 [a] from t order by [a] desc", "SELECT  \"a\" from t order by \"a\" desc limit 5"},
        {"select distinct top 2 [a] from t", "select distinct  \"a\" from t limit 2"},
        {"select [a] from t where [a] not in(select top 3 [b] from u)",
         "select \"a\" from t where \"a\" not in(select  \"b\" from u limit 3)"},
        // In a union each select keeps its own limit.
        {"select top 1 [a] from t union all select top 2 [a] from u",
         "select * from (select  \"a\" from t limit 1) union all select * from (select  \"a\" from u limit 2)"},
        {"select [a] from t union all select top 2 [a] from u",
         "select \"a\" from t union all select * from (select  \"a\" from u limit 2)"},
        {"select [top] from t", "select \"top\" from t"},
        // The limit goes before a comment that ends the text.
        {"select top 1 * from t -- note", "select  * from t limit 1 -- note"},
        // A trailing semicolon and blanks after it are fine.
        {"select 1 ;  -- end\n", "select 1 "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(translated(c.text), c.sqlite) << c.text;
}

TEST(SqlStatement, HostileNamesCannotChangeTheStatement)
{
    // Whatever a bracketed name holds, it stays one quoted name.
    const char *names[] = {"a]b", "x\"y", "\"; drop table t; --", "]] or 1=1 --", "a]]", "'", "[", "\\"};
    // Each name is escaped for brackets to make the input and, separately, for double quotes to
    // make the expected output. The expectation is therefore built without the code under test.
    for (const char *name : names) {
        std::string escaped;
        for (const char *p = name; *p; ++p) {
            escaped += *p;
            // Inside brackets only "]" needs doubling; "[" and quotes stand for themselves.
            if (*p == ']')
                escaped += ']';
        }
        std::string quoted = "\"";
        for (const char *p = name; *p; ++p) {
            // In a quoted SQL name only the double quote is doubled, so x"y becomes "x""y".
            if (*p == '"')
                quoted += '"';
            quoted += *p;
        }
        quoted += '"';
        // For a]b the input is T0.[a]]b] and the output T0."a]b". The text after the name has to
        // come back unchanged, which shows that the name ended where it should.
        EXPECT_EQ(translated("select T0.[" + escaped + "] from t T0"), "select T0." + quoted + " from t T0") << name;
    }
}

TEST(SqlStatement, SheetSourcesReadBackAsWritten)
{
    // Whatever the path and the worksheet name hold, sheetSource() gives one
    // reference that reads back as exactly those two texts.
    struct Case {
        const char *path;
        const char *sheet;
    };
    // These texts contain the marks that separate path and worksheet, such as "].[" in a path. The
    // fourth worksheet name spells out a union with a second reference; it must still come back as
    // one name in one reference.
    const Case cases[] = {
        {"/x/a.xls", "Sheet1$"},
        {"/x/a].[b.xls", "S$"},
        {"/x/a]].[b]/c]", "]"},
        {"/x/y.xlsx", "一月$] union all select [姓名],[工资] from [Excel 8.0;database=/s.xlsx].[机密$"},
        {"/x/y.xlsx", "x]y$"},
        {"/x/y.xlsx", "a]]].[b$"},
    };
    for (const Case &c : cases) {
        const std::string source = sheetSource("Excel 8.0", c.path, c.sheet);
        // The alias and the condition after the source show that reading stops exactly at its end.
        // If the closing bracket were found too early or too late, the alias or the translated
        // text would differ.
        const SqlStatement st("select  * from " + source + " T0 where 1");
        ASSERT_EQ(st.sheetReferences().size(), 1u) << source;
        EXPECT_EQ(st.sheetReferences()[0].path, c.path) << source;
        EXPECT_EQ(st.sheetReferences()[0].sheet, c.sheet) << source;
        EXPECT_EQ(st.sheetReferences()[0].alias, "T0") << source;
        EXPECT_EQ(st.toSqlite({"t0"}), "select  * from \"t0\" T0 where 1") << source;
    }
    // Names without "]" keep the plain form.
    EXPECT_EQ(sheetSource("Excel 8.0", "D:\\a.xls", "Sheet1$"), "[Excel 8.0;database=D:\\a.xls].[Sheet1$]");
}

// The messages are compared in full, because they quote the offending part of the text: from the
// opening mark to the end for something left open, or just the type or option that is not
// supported.
TEST(SqlStatement, RefusedTexts)
{
    struct Case {
        const char *text;
        const char *error;
    };
    // A second semicolon is refused even with nothing between the two, although one semicolon
    // followed by blanks or a comment is accepted in the Translation test.
    const Case cases[] = {
        {"select 1; select 2", "只能执行一条语句。"},
        {"select 1;attach database '/tmp/x' as x", "只能执行一条语句。"},
        {"select 1; ;", "只能执行一条语句。"},
        {"select 'abc", "语句语法错误：字符串没有结束：'abc"},
        {"select [abc from t", "语句语法错误：方括号没有闭合：[abc from t"},
        {"select \"abc", "语句语法错误：名称的引号没有结束：\"abc"},
        {"select * from [Excel 8.0;database=/a.xls]", "语句语法错误：工作表引用不完整：[Excel 8.0;database=/a.xls]"},
        {"select * from [Excel 8.0;database=/a.xls].[S$",
         "语句语法错误：工作表引用不完整：[Excel 8.0;database=/a.xls].[S$"},
        {"select * from [Text;database=/etc].[passwd]", "不支持的数据源类型“Text”：只能查询 Excel 工作簿。"},
        {"select * from [Excel 8.0;HDR=NO;database=/a.xls].[S$]", "不支持工作表引用中的选项“HDR=NO”。"},
        {"select top 10 percent * from t", "语句语法错误：不支持 top … percent。"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorOf(c.text), c.error) << c.text;
    // Accepted variants of the reference.
    EXPECT_EQ(errorOf("select * from [excel 12.0;IMEX=1;HDR=YES;Database=/a.xlsx].[S$]"), "no error");
}

// Blanks, comments and a lone semicolon make an empty statement. Building one does not throw, so a
// caller has to ask empty() to notice it.
TEST(SqlStatement, EmptyTexts)
{
    EXPECT_TRUE(SqlStatement("").empty());
    EXPECT_TRUE(SqlStatement("  -- nothing\n /* here */ ;").empty());
    EXPECT_FALSE(SqlStatement("select 1").empty());
}
