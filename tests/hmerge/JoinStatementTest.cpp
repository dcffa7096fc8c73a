/*
 * Pins, character for character, the texts that the horizontal merge makes from a list of
 * SheetChoice values; no SQL is run here. The helper sheet() makes the choices, and buildJoin
 * turns them into a JoinBuild holding the field, table, condition, alias and SQL texts plus the
 * analysis lines. Those texts are then the input of the later steps: allFieldsSql works from them
 * alone, and outerTableTabs reads the tab numbers back out of the alias text. A changed blank or
 * separator in buildJoin can therefore reach the later steps as well as the exact comparisons. The
 * last test covers the separate count of field names shared between worksheets.
 */
#include "hmerge/JoinStatement.h"
#include "QtPrinters.h"
#include "common/AppError.h"
#include "hmerge/FieldCount.h"

#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::hmerge;

namespace {

const QString kXls = QStringLiteral("Excel 8.0");

// The tab becomes the number in the alias, so tab 2 is T2 wherever the choice stands in the list.
// Names are read as UTF-8 because the tests use Chinese literals.
SheetChoice sheet(int tab, const char *name, const char *path,
                  std::initializer_list<std::pair<const char *, bool>> fields)
{
    SheetChoice s;
    s.tab = tab;
    s.sheetName = QString::fromUtf8(name);
    s.workbookPath = QString::fromUtf8(path);
    // The order given is kept, as the select list names ticked fields in this order.
    for (const auto &[field, ticked] : fields)
        s.fields.append({QString::fromUtf8(field), ticked});
    return s;
}

// The worked example: W0 of P0 with K and a ticked, W1 of P1 with b, W2 of P1 with c.
const QList<SheetChoice> kThree = {sheet(0, "W0", "P0", {{"K", true}, {"a", true}, {"x", false}}),
                                   sheet(1, "W1", "P1", {{"b", true}, {"K", false}}),
                                   sheet(2, "W2", "P1", {{"K", false}, {"c", true}})};

} // namespace

// Ticks decide the select list only: K is unticked in W1 and W2, yet both are still joined on it.
TEST(JoinStatement, ThreeWorksheetsGiveTheExactTexts)
{
    const JoinBuild b = buildJoin(kThree, QStringLiteral("K"), kXls);
    EXPECT_EQ(b.texts.fields, QStringLiteral("T0.[K],T0.[a],T1.[b],T2.[c]"));
    // Every table reference opens with two blanks, also after a comma, and these blanks carry over
    // into the full statement.
    EXPECT_EQ(b.texts.tables, QStringLiteral("  [Excel 8.0;database=P0].[W0] T0,  [Excel 8.0;database=P1].[W1] T1,"
                                             "  [Excel 8.0;database=P1].[W2] T2"));
    // The keys are compared in a chain of neighbours, T0 with T1 and then T1 with T2. Only the
    // first comparison has a blank after its equals sign.
    EXPECT_EQ(b.texts.condition, QStringLiteral(" T0.[K]= T1.[K] and T1.[K]=T2.[K]"));
    EXPECT_EQ(b.texts.aliases, QStringLiteral("W0 T0|W1 T1|W2 T2"));
    EXPECT_EQ(b.texts.sql, QStringLiteral("select T0.[K],T0.[a],T1.[b],T2.[c] from   [Excel 8.0;database=P0].[W0] T0,"
                                          "  [Excel 8.0;database=P1].[W1] T1,  [Excel 8.0;database=P1].[W2] T2 where "
                                          " T0.[K]= T1.[K] and T1.[K]=T2.[K]"));
    EXPECT_EQ(b.analysis, QStringList({"本次参与合并的表:", "[W0],[W1],[W2]", "------------------", "表名与代号(右边):",
                                       "------------------", "W0 T0", "W1 T1", "W2 T2", "------------------"}));
    EXPECT_FALSE(b.offersOuterJoin());
    // Only the select list differs from the statement above: each alias gets a star, while tables
    // and condition are taken over unchanged.
    EXPECT_EQ(allFieldsSql(b.texts),
              QStringLiteral("select T0.*,T1.*,T2.* from   [Excel 8.0;database=P0].[W0] T0,"
                             "  [Excel 8.0;database=P1].[W1] T1,  [Excel 8.0;database=P1].[W2] T2"
                             " where  T0.[K]= T1.[K] and T1.[K]=T2.[K]"));
}

// Exactly two worksheets taking part is what makes offersOuterJoin true; the test above gives
// false for three.
TEST(JoinStatement, TwoWorksheetsOfferTheOuterVariant)
{
    const JoinBuild b = buildJoin(kThree.mid(0, 2), QStringLiteral("K"), kXls);
    EXPECT_EQ(b.texts.condition, QStringLiteral(" T0.[K]= T1.[K]"));
    EXPECT_TRUE(b.offersOuterJoin());
    // The first eight lines follow the layout of the three-sheet test: five heading lines, two
    // alias lines at 5 and 6, and the closing rule at 7. The offer adds a second rule and its
    // note, which makes ten.
    EXPECT_EQ(b.analysis.mid(8), QStringList({"------------------",
                                              "本次合并参与表格个数为两个,结果会列出来表1有而表2无等这样的记录信息"}));
    EXPECT_EQ(b.analysis.size(), 10);
}

TEST(JoinStatement, AWorksheetWithoutTicksIsLeftOutAndTheOthersKeepTheirNumbers)
{
    QList<SheetChoice> sheets = kThree;
    // Field b was the only tick in W1, so this takes the whole worksheet out of the merge.
    sheets[1].fields[0].ticked = false;
    const JoinBuild b = buildJoin(sheets, QStringLiteral("K"), QStringLiteral("Excel 12.0"));
    EXPECT_EQ(b.texts.fields, QStringLiteral("T0.[K],T0.[a],T2.[c]"));
    EXPECT_EQ(b.texts.tables, QStringLiteral("  [Excel 12.0;database=P0].[W0] T0,  [Excel 12.0;database=P1].[W2] T2"));
    // The chain closes over the gap: T0 is compared directly with T2. The aliases are not
    // renumbered, because they come from the tab and not from the position among the worksheets
    // left.
    EXPECT_EQ(b.texts.condition, QStringLiteral(" T0.[K]= T2.[K]"));
    EXPECT_EQ(b.texts.aliases, QStringLiteral("W0 T0|W2 T2"));
    EXPECT_EQ(b.analysis[1], QStringLiteral("[W0],[W2]"));
    EXPECT_TRUE(b.offersOuterJoin());
    // The 23 characters reach just past "from", far enough to show that T1 has no star entry.
    EXPECT_EQ(allFieldsSql(b.texts).left(23), QStringLiteral("select T0.*,T2.* from  "));
}

// The name ends before the first hash, so "姓名#备注#x" gives "姓名" and a leading hash gives an empty
// name. An empty name is not rejected: buildJoin still writes a condition, with empty brackets.
TEST(JoinStatement, CommonFieldIsCutAtTheFirstHash)
{
    EXPECT_EQ(commonFieldName(QStringLiteral("姓名#备注#x")), QStringLiteral("姓名"));
    EXPECT_EQ(commonFieldName(QStringLiteral("#x")), QString());
    EXPECT_EQ(commonFieldName(QStringLiteral("K")), QStringLiteral("K"));
    const JoinBuild b = buildJoin(kThree.mid(0, 2), QStringLiteral("K#x"), kXls);
    EXPECT_EQ(b.texts.condition, QStringLiteral(" T0.[K]= T1.[K]"));
    EXPECT_EQ(buildJoin(kThree.mid(0, 2), QStringLiteral("#x"), kXls).texts.condition, QStringLiteral(" T0.[]= T1.[]"));
}

TEST(JoinStatement, NamesAreDelimitedWhateverTheyHold)
{
    // A closing bracket inside a name is doubled before the outer pair is added, so "x]" becomes
    // [x]]]: two brackets for the one in the name and one that ends it.
    EXPECT_EQ(delimitedName(QStringLiteral("a]b")), QStringLiteral("[a]]b]"));
    EXPECT_EQ(qualifiedName(3, QStringLiteral("基本 工资(元)")), QStringLiteral("T3.[基本 工资(元)]"));
    const JoinBuild b =
        buildJoin({sheet(0, "My Sheet$", "/d/a.xls", {{"x]", true}}), sheet(1, "B$", "/d/b.xls", {{"y", true}})},
                  QStringLiteral("k]"), kXls);
    EXPECT_EQ(b.texts.fields, QStringLiteral("T0.[x]]],T1.[y]"));
    EXPECT_EQ(b.texts.condition, QStringLiteral(" T0.[k]]]= T1.[k]]]"));
    // The alias text holds worksheet names raw, without brackets. A name may contain blanks, so
    // the alias is what follows the last blank of an entry.
    EXPECT_EQ(b.texts.aliases, QStringLiteral("My Sheet$ T0|B$ T1"));
}

TEST(JoinStatement, HostileWorksheetNamesAndPathsStayInsideTheirReferences)
{
    // A "]" in a worksheet name or a path is doubled in every reference; a
    // name holding "|" cannot put its own text in the alias list.
    const char *injecting = "一月$] union all select [姓名],[工资] from [Excel 8.0;database=/s.xlsx].[机密";
    const JoinBuild b =
        buildJoin({sheet(0, injecting, "/d/a].[b.xls", {{"K", true}}), sheet(1, "x]y$", "/d/c.xls", {{"K", true}})},
                  QStringLiteral("K"), kXls);
    EXPECT_EQ(b.texts.tables,
              QStringLiteral("  [Excel 8.0;database=/d/a]].[b.xls].[一月$]] union all select [姓名]],[工资]] from "
                             "[Excel 8.0;database=/s.xlsx]].[机密] T0,  [Excel 8.0;database=/d/c.xls].[x]]y$] T1"));
    // The outer variant gets its table data from outerTableOf and not from the tables text, so the
    // doubling has to be checked on this second way too.
    const OuterTable first = outerTableOf(sheet(0, injecting, "/d/a].[b.xls", {{"K", true}}));
    const OuterTable second = outerTableOf(sheet(1, "x]y$", "/d/c.xls", {{"K", true}}));
    const QString outer = outerJoinSql(b.texts, first, second, QStringLiteral("K"), kXls);
    EXPECT_TRUE(outer.contains(QStringLiteral(" from [Excel 8.0;database=/d/c.xls].[x]]y$] T1 where")));
    EXPECT_TRUE(outer.contains(QStringLiteral(" from [Excel 8.0;database=/d/a]].[b.xls].[一月$]] union all select "
                                              "[姓名]],[工资]] from [Excel 8.0;database=/s.xlsx]].[机密] T0 where")));
    const JoinBuild piped =
        buildJoin({sheet(0, "a|(select/**/1)", "/d/a.xls", {{"K", true}}), sheet(1, "B$", "/d/b.xls", {{"K", true}})},
                  QStringLiteral("K"), kXls);
    EXPECT_EQ(allFieldsSql(piped.texts), QStringLiteral("select [a].*,T0.*,T1.* from ") + piped.texts.tables
                                             + QStringLiteral(" where ") + piped.texts.condition);
}

// Too few worksheets raise no error in buildJoin; the statement is put together from whatever
// pieces there are.
TEST(JoinStatement, NoneOrOneWorksheetGivesAStatementTheEngineRefuses)
{
    QList<SheetChoice> none = kThree;
    for (SheetChoice &s : none)
        for (FieldChoice &f : s.fields)
            f.ticked = false;
    const JoinBuild empty = buildJoin(none, QStringLiteral("K"), kXls);
    EXPECT_EQ(empty.texts.sql, QStringLiteral("select  from  where "));
    EXPECT_EQ(empty.analysis[1], QString());
    EXPECT_EQ(allFieldsSql(empty.texts), QStringLiteral("select  from  where "));
    const JoinBuild one = buildJoin(kThree.mid(0, 1), QStringLiteral("K"), kXls);
    // The left side and the equals sign of the first comparison are written even when no second
    // worksheet supplies the right side.
    EXPECT_EQ(one.texts.condition, QStringLiteral(" T0.[K]="));
    EXPECT_FALSE(one.offersOuterJoin());
}

TEST(OuterJoin, TwoWorksheetsGiveTheExactStatement)
{
    const QList<SheetChoice> two = kThree.mid(0, 2);
    const JoinBuild b = buildJoin(two, QStringLiteral("K"), kXls);
    // The tabs are recovered from the text "W0 T0|W1 T1", so the caller needs no separate record
    // of which worksheets took part.
    const auto tabs = outerTableTabs(b.texts.aliases);
    ASSERT_TRUE(tabs.has_value());
    EXPECT_EQ(*tabs, std::make_pair(0, 1));
    // Three selects are joined: the matching rows, the rows found only in T0 and the rows found
    // only in T1. Union all pairs columns by position, so each part lists the same four, with ' '
    // standing in for the absent table. The common field is added although W1 did not tick it. The
    // inner "is not null" matters because one null in the list would make "not in" unknown for
    // every key without a match; the outer "is null" keeps rows whose own key is empty.
    EXPECT_EQ(outerJoinSql(b.texts, outerTableOf(two[0]), outerTableOf(two[1]), QStringLiteral("K"), kXls),
              QStringLiteral("select T0.[a],T0.[K],T1.[b],T1.[K] from   [Excel 8.0;database=P0].[W0] T0,"
                             "  [Excel 8.0;database=P1].[W1] T1 where  T0.[K]= T1.[K]"
                             " union all "
                             "select T0.[a],T0.[K],' ',' ' from [Excel 8.0;database=P0].[W0] T0 where T0.[K] is null"
                             " or T0.[K] not in(select T1.[K] from [Excel 8.0;database=P1].[W1] T1"
                             " where T1.[K] is not null)"
                             " union all "
                             "select ' ',' ',T1.[b],T1.[K] from [Excel 8.0;database=P1].[W1] T1 where T1.[K] is null"
                             " or T1.[K] not in(select T0.[K] from [Excel 8.0;database=P0].[W0] T0"
                             " where T0.[K] is not null)"));
}

// Loose matching changes only the key comparisons; unticked, the texts above stay.
TEST(LooseKeys, OnlyTheKeyComparisonsChange)
{
    const JoinBuild exact = buildJoin(kThree, QStringLiteral("K"), kXls, KeyMatch::Exact);
    // Leaving out the last argument must mean exact matching.
    EXPECT_EQ(exact.texts.sql, buildJoin(kThree, QStringLiteral("K"), kXls).texts.sql);
    // The common field is cut at the hash here as well, so "K#x" compares K.
    const JoinBuild loose = buildJoin(kThree, QStringLiteral("K#x"), kXls, KeyMatch::Loose);
    EXPECT_EQ(loose.texts.condition, QStringLiteral(" loose_match(T0.[K],T1.[K]) and loose_match(T1.[K],T2.[K])"));
    EXPECT_EQ(loose.texts.fields, exact.texts.fields);
    EXPECT_EQ(loose.texts.tables, exact.texts.tables);
    EXPECT_EQ(allFieldsSql(loose.texts),
              QStringLiteral("select T0.*,T1.*,T2.* from ") + exact.texts.tables
                  + QStringLiteral(" where  loose_match(T0.[K],T1.[K]) and loose_match(T1.[K],T2.[K])"));

    const QList<SheetChoice> two = kThree.mid(0, 2);
    const JoinBuild b = buildJoin(two, QStringLiteral("K"), kXls, KeyMatch::Loose);
    // Both sides of "not in" and both null tests go through loose_key; wrapping one side only
    // would compare folded keys with raw ones. The selected columns stay unwrapped, so rows show
    // the stored values.
    EXPECT_EQ(
        outerJoinSql(b.texts, outerTableOf(two[0]), outerTableOf(two[1]), QStringLiteral("K"), kXls, KeyMatch::Loose),
        QStringLiteral("select T0.[a],T0.[K],T1.[b],T1.[K] from   [Excel 8.0;database=P0].[W0] T0,"
                       "  [Excel 8.0;database=P1].[W1] T1 where  loose_match(T0.[K],T1.[K])"
                       " union all "
                       "select T0.[a],T0.[K],' ',' ' from [Excel 8.0;database=P0].[W0] T0 where loose_key(T0.[K])"
                       " is null or loose_key(T0.[K]) not in(select loose_key(T1.[K]) from"
                       " [Excel 8.0;database=P1].[W1] T1 where loose_key(T1.[K]) is not null)"
                       " union all "
                       "select ' ',' ',T1.[b],T1.[K] from [Excel 8.0;database=P1].[W1] T1 where loose_key(T1.[K])"
                       " is null or loose_key(T1.[K]) not in(select loose_key(T0.[K]) from"
                       " [Excel 8.0;database=P0].[W0] T0 where loose_key(T0.[K]) is not null)"));
}

TEST(OuterJoin, CommonFieldIsUsedWholeAndColumnsFollowTheTextOrder)
{
    // Tabs 9 and 10: T10's columns sort before T9's; a ticked field equal to
    // the common field (in another case) is listed once.
    const SheetChoice nine = sheet(9, "甲$", "/d/a.xls", {{"k#1", true}, {"金额", true}});
    const SheetChoice ten = sheet(10, "乙$", "/d/b.xls", {{"a", true}, {"K#1", true}});
    const JoinBuild b = buildJoin({nine, ten}, QStringLiteral("K#1"), kXls);
    // buildJoin cuts "K#1" to K, while outerJoinSql below uses the same text whole, as [K#1].
    EXPECT_EQ(b.texts.condition, QStringLiteral(" T9.[K]= T10.[K]"));
    EXPECT_EQ(*outerTableTabs(b.texts.aliases), std::make_pair(9, 10));
    const QString sql = outerJoinSql(b.texts, outerTableOf(nine), outerTableOf(ten), QStringLiteral("K#1"), kXls);
    // The order compares text, so "T10" comes before "T9" as '1' sorts before '9'. Within T10, a
    // comes before K#1, which shows that case does not decide the order.
    EXPECT_TRUE(sql.startsWith(QStringLiteral("select T10.[a],T10.[K#1],T9.[K#1],T9.[金额] from   ")));
    // The blanks now come first, because the two T10 columns lead the list. Each part has to
    // follow the column order of the first select.
    EXPECT_TRUE(
        sql.contains(QStringLiteral(" union all select ' ',' ',T9.[K#1],T9.[金额] from [Excel 8.0;database=/d/a.xls]"
                                    ".[甲$] T9 where T9.[K#1] is null or T9.[K#1] not in(select T10.[K#1] from ")));
    EXPECT_TRUE(sql.contains(QStringLiteral(" union all select T10.[a],T10.[K#1],' ',' ' from ")));
}

// Exactly two entries give a result; none, one or three give an empty optional. The letter before
// the number may be lower case. Two entries with an unreadable number throw instead, so callers
// have to tell "no outer variant" from a broken alias.
TEST(OuterJoin, TablesAreFoundFromTheAliases)
{
    EXPECT_FALSE(outerTableTabs(QString()).has_value());
    EXPECT_FALSE(outerTableTabs(QStringLiteral("A T0")).has_value());
    EXPECT_FALSE(outerTableTabs(QStringLiteral("A T0|B T1|C T2")).has_value());
    EXPECT_EQ(*outerTableTabs(QStringLiteral("My Sheet$ t3|B T12")), std::make_pair(3, 12));
    EXPECT_THROW(outerTableTabs(QStringLiteral("A T0|B Tx")), ConvertError);
}

// A tick only decides whether a worksheet takes part; after that its unticked fields count too. C$
// has no tick, otherwise 姓名 and 部门 would each reach 3.
TEST(FieldCount, CountsNamesOfTheTakingPartWorksheetsWithoutRegardToCase)
{
    const QList<SheetChoice> sheets = {
        sheet(0, "A$", "p", {{"姓名", true}, {"部门", false}, {"Name", false}, {"基本工资", false}}),
        sheet(1, "B$", "p", {{"部门", false}, {"姓名", false}, {"NAME", true}, {"考勤扣款", false}}),
        sheet(2, "C$", "p", {{"姓名", false}, {"部门", false}}), // no tick: not counted
    };
    const QList<NameCount> counts = countFieldNames(sheets);
    QStringList names;
    for (const NameCount &c : counts)
        names << c.name + QLatin1Char('=') + QString::number(c.count);
    // Chinese names in pinyin order; the first form of a name met is kept.
    EXPECT_EQ(names, QStringList({"Name=2", "部门=2", "基本工资=1", "考勤扣款=1", "姓名=2"}));
    // Names counted once are dropped and the hint line is always last, so a single worksheet, as
    // in the next check, leaves the hint alone.
    EXPECT_EQ(countLines(counts), QStringList({"Name=2次", "部门=2次", "姓名=2次", "把次数最大的名称填到上方框中!"}));
    EXPECT_EQ(countLines(countFieldNames({sheets[0]})), QStringList({"把次数最大的名称填到上方框中!"}));
}
