// The three result variants of the horizontal merge, run on the example
// workbooks and on a small workbook of edge cases, through the real engine.
#include "HMergeFixture.h"

#include "workbook/WorkbookWriter.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <set>

using namespace tabrix;
using namespace tabrix::test;
using sheets::test::Rows;

namespace {

const QString kRunError = QStringLiteral("出现错误!请检查您否做好了第一步表头的选择设置!");
const Strings kPeople = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏", "黄强",
                         "周杰", "吴婷", "徐明", "孙丽", "马超", "朱琳", "胡斌", "郭燕"};

Strings sortedNames(Strings names)
{
    std::sort(names.begin(), names.end());
    return names;
}

Strings without(Strings names, const std::set<std::string> &left)
{
    names.erase(std::remove_if(names.begin(), names.end(), [&](const std::string &n) { return left.count(n) > 0; }),
                names.end());
    return sortedNames(names);
}

class HMergeResultsTest : public HMergeFixture {
protected:
    // A sum over one example worksheet, from the engine, as the footer shows it.
    QString sumOf(int book, const char *sheet, const char *field)
    {
        sheets::Query q(context.adoc_Excel);
        q.setText(std::string("select sum([") + field + "]) from [Excel 8.0;database=" + examplePath(book).toStdString()
                  + "].[" + sheet + "]");
        q.open();
        return QString::number(q.result()->number(0, 0), 'f', 2);
    }
    QStringList summaryFields()
    {
        QStringList fields;
        for (int i = 0; i < lists().rowCount(); ++i)
            fields << lists().row(i)[0] + QLatin1Char('@') + lists().row(i)[3];
        return fields;
    }
    bool panelShown() { return results->resultPanel()->isVisibleTo(&window); }
    bool waiting() { return context.rzpnl_loading->isVisibleTo(&window); }
    QStringList mmoTestLines() { return page->mmoTest->toPlainText().split(QLatin1Char('\n')); }
};

// 甲: K numbers; 乙: K the same keys as texts; 丙 and 丁 other keys.
class EdgeCasesTest : public HMergeResultsTest {
protected:
    EdgeCasesTest()
    {
        using sheets::test::makeBook;
        const Rows keysAsText = {{"K", "备注"}, {"1", "p"}, {"2", "q"}, {"4", "r"}};
        workbook::writeXls(makeBook({{"甲", {{"K", "金额", "x]y"}, {1.0, 10.0, "a"}, {2.0, 20.0, "b"}, {3.0, 30.0, "c"}}},
                                     {"乙", keysAsText},
                                     {"丙", {{"K", "z"}, {1.0, 5.0}, {7.0, 6.0}}},
                                     {"丁", {{"K", "w"}, {100.0, 1.0}, {200.0, 2.0}}}}),
                           edgePath);
        edgeBytes = fileBytes(edgePath);
        catalogue->AddWorkbook(QString::fromStdString(edgePath)); // tree node 3
    }
    void TearDown() override
    {
        HMergeResultsTest::TearDown();
        EXPECT_EQ(fileBytes(edgePath), edgeBytes);
    }
    void tickEdge(std::initializer_list<int> sheets)
    {
        for (int s : sheets)
            tree().topLevelItem(3)->child(s)->setCheckState(0, Qt::Checked);
    }
    void prepareEdge(std::initializer_list<int> sheets, const QList<QStringList> &ticks, const QString &common)
    {
        tickEdge(sheets);
        prepare({}, ticks, common);
    }

    const std::string edgePath = dir.file("边界 ]表.xls");
    std::string edgeBytes;
};

} // namespace

TEST_F(HMergeResultsTest, MatchedRowsShowOnePersonPerRowWithTheTickedFields)
{
    results->resultPanel()->hide(); // as in the merge modes
    prepare({0, 1, 2}, {{"姓名", "基本工资"}, {"考勤扣款"}, {"社保扣款"}}, QStringLiteral("姓名"));
    page->btn_GenClick();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    EXPECT_EQ(context.adoExcel.text(), context.joinSql.toStdString());
    EXPECT_EQ(columnCaptions(), QStringList({"姓名", "基本工资", "考勤扣款", "社保扣款"}));
    EXPECT_EQ(shownColumn(0), without(kPeople, {"刘洋", "孙丽"})); // missing from 考勤表
    EXPECT_EQ(grid().footer()->text(0), QStringLiteral("个数:14"));
    EXPECT_EQ(lists().rowCount(), 0);
    EXPECT_TRUE(panelShown());
    EXPECT_FALSE(waiting());

    // With the numeric format: sums and one summary row per numeric column.
    page->rzchckbx_format->setChecked(true);
    page->btn_GenClick();
    EXPECT_EQ(summaryFields(), QStringList({"基本工资@1", "考勤扣款@2", "社保扣款@3"}));
    EXPECT_EQ(grid().column(1).presentation.isCurrency(), true);
    page->btn_GenClick(); // the lists are emptied before each new binding
    EXPECT_EQ(lists().rowCount(), 3);
}

TEST_F(HMergeResultsTest, AllFieldsShowsEveryColumnOfEveryWorksheet)
{
    prepare({0, 1, 2}, {{"姓名"}, {"年月"}, {"公积金"}}, QStringLiteral("姓名"));
    page->btn_all_joinClick();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    EXPECT_EQ(context.adoExcel.text().substr(0, 37), "select T0.*,T1.*,T2.* from   [Excel 8");
    EXPECT_EQ(columnCaptions(), QStringList({"T0.姓名", "工号", "部门", "性别", "基本工资", "奖金", "应发工资", "T1.姓名",
                                             "年月", "出勤天数", "迟到次数", "考勤扣款", "T2.姓名", "医保扣款",
                                             "社保扣款", "公积金"}));
    EXPECT_EQ(shownRows().size(), 14u);
    EXPECT_TRUE(panelShown());
}

TEST_F(HMergeResultsTest, OuterVariantAddsThePeopleMissingFromEitherWorksheet)
{
    prepare({0, 1}, {{"姓名", "基本工资"}, {"考勤扣款"}}, QStringLiteral("姓名"));
    ASSERT_TRUE(page->btn_left_right->isVisibleTo(page->rztbsht_public_test_result));
    page->rzchckbx_format->setChecked(true);
    page->btn_left_rightClick();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    EXPECT_FALSE(page->btn_left_right->isEnabled());
    EXPECT_EQ(mmoTestLines(), QStringList({"mmoTest", QString::fromStdString(context.adoExcel.text())}));
    // Both key columns, in the sorted order of the qualified names.
    EXPECT_EQ(columnCaptions(), QStringList({"基本工资", "T0.姓名", "考勤扣款", "T1.姓名"}));
    const Table rows = shownRows();
    ASSERT_EQ(rows.size(), 17u);
    std::set<Strings> onlyOnOneSide;
    for (const Strings &row : rows)
        if (row[1] != row[3])
            onlyOnOneSide.insert({row[1], row[3], row[0] == "∅" ? "∅" : "n", row[2] == "∅" ? "∅" : "n"});
    EXPECT_EQ(onlyOnOneSide, (std::set<Strings>{{"刘洋", " ", "n", "∅"}, {"孙丽", " ", "n", "∅"}, {" ", "林峰", "∅", "n"}}));
    // The padded number columns stay numeric: they sum, over all 16 people of 工资表.
    EXPECT_EQ(summaryFields(), QStringList({"基本工资@0", "考勤扣款@2"}));
    EXPECT_EQ(grid().footer()->text(0), sumOf(0, "工资表$", "基本工资"));
    EXPECT_EQ(grid().footer()->text(2), sumOf(1, "考勤表$", "考勤扣款"));

    // Step ③ offers it again; each run adds its statement to mmoTest.
    page->btn_EnterClick();
    EXPECT_TRUE(page->btn_left_right->isEnabled());
    page->btn_left_rightClick();
    EXPECT_EQ(mmoTestLines().size(), 3);
    EXPECT_EQ(shownRows().size(), 17u);
}

TEST_F(HMergeResultsTest, RunsWithoutAStatementWarnAndLeaveTheGridAsItWas)
{
    // Before any step ③.
    results->resultPanel()->hide(); // as in the merge modes
    page->btn_GenClick();
    page->btn_all_joinClick();
    EXPECT_EQ(messages->texts(), QStringList({kRunError, kRunError}));
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral("信息提示"));
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(waiting());

    // A statement the engine refuses: the columns stay without rows, the summary rows stay.
    page->rzchckbx_format->setChecked(true);
    prepare({0, 1}, {{"姓名", "基本工资"}, {"考勤扣款"}}, QStringLiteral("姓名"));
    page->btn_GenClick();
    ASSERT_EQ(lists().rowCount(), 2);
    page->edt_public_field_name->setText(QStringLiteral("没有这个字段"));
    page->btn_EnterClick();
    messages->shown.clear();
    page->btn_GenClick();
    EXPECT_EQ(messages->texts(), QStringList({kRunError}));
    EXPECT_EQ(grid().columnCount(), 3);
    EXPECT_EQ(grid().model()->rowCount(), 0);
    EXPECT_EQ(lists().rowCount(), 2);
    EXPECT_FALSE(waiting());

    // Step ① empties the aliases: the outer variant cannot tell its tables.
    messages->shown.clear();
    page->btn_get_sheet_fieldClick();
    ASSERT_TRUE(page->btn_left_right->isVisibleTo(page->rztbsht_public_test_result));
    page->btn_left_rightClick();
    EXPECT_EQ(messages->texts(), QStringList({hmerge::HMergePage::kOuterNeedsTwo}));
    EXPECT_EQ(mmoTestLines(), QStringList({"mmoTest"}));
    EXPECT_FALSE(waiting());
    // ④ still runs the last statement built.
    messages->shown.clear();
    page->btn_GenClick();
    EXPECT_EQ(messages->texts(), QStringList({kRunError}));
    EXPECT_EQ(context.adoExcel.text(), context.joinSql.toStdString());
}

TEST_F(EdgeCasesTest, AKeyTypedAsANumberMatchesTheSameKeyTypedAsText)
{
    prepareEdge({0, 1}, {{"K", "x]y"}, {"备注"}}, QStringLiteral("K"));
    page->btn_GenClick();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    EXPECT_EQ(columnCaptions(), QStringList({"K", "x]y", "备注"}));
    EXPECT_EQ(shownColumn(1), (Strings{"a", "b"}));
    page->btn_left_rightClick();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    EXPECT_EQ(columnCaptions(), QStringList({"T0.K", "x]y", "T1.K", "备注"}));
    EXPECT_EQ(shownColumn(1), (Strings{" ", "a", "b", "c"}));
    EXPECT_EQ(shownColumn(3), (Strings{" ", "p", "q", "r"}));
}

TEST_F(EdgeCasesTest, TabNumbersKeepTheirGapsInEveryVariant)
{
    prepareEdge({0, 1, 2}, {{"金额"}, {}, {"z"}}, QStringLiteral("K"));
    EXPECT_EQ(context.joinAliases, QStringLiteral("甲$ T0|丙$ T2"));
    page->btn_all_joinClick();
    EXPECT_EQ(columnCaptions(), QStringList({"T0.K", "金额", "x]y", "T2.K", "z"}));
    EXPECT_EQ(shownRows(), (Table{{"1", "10", "a", "1", "5"}}));
    page->btn_left_rightClick();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    EXPECT_EQ(columnCaptions(), QStringList({"T0.K", "金额", "T2.K", "z"}));
    EXPECT_EQ(shownRows().size(), 4u); // 1 in both; 2 and 3 in 甲 only; 7 in 丙 only
}

TEST_F(EdgeCasesTest, TheCommonFieldIsCutAtHashForTheJoinButUsedWholeByTheOuterVariant)
{
    prepareEdge({0, 1}, {{"金额"}, {"备注"}}, QStringLiteral("K#备注"));
    EXPECT_EQ(context.joinCondition, QStringLiteral(" T0.[K]= T1.[K]"));
    page->rzchckbx_format->setChecked(true);
    page->btn_GenClick();
    EXPECT_EQ(shownRows().size(), 2u);
    ASSERT_EQ(lists().rowCount(), 1);
    page->btn_left_rightClick(); // T0.[K#备注] is no field: the engine's own message
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_NE(messages->shown[0].text, kRunError);
    EXPECT_TRUE(messages->shown[0].text.contains(QStringLiteral("K#备注"))) << messages->shown[0].text.toStdString();
    EXPECT_TRUE(mmoTestLines().last().contains(QStringLiteral("T0.[K#备注] not in(select T1.[K#备注] from ")));
    EXPECT_EQ(grid().columnCount(), 2);
    EXPECT_EQ(grid().model()->rowCount(), 0);
    EXPECT_EQ(lists().rowCount(), 1);
    EXPECT_FALSE(waiting());
}

TEST_F(EdgeCasesTest, AnEmptyResultShowsThePanelWithoutColumns)
{
    page->rzchckbx_format->setChecked(true);
    prepareEdge({0, 3}, {{"金额"}, {"w"}}, QStringLiteral("K"));
    page->rzpg_fields->setCurrentIndex(0);
    // A result with rows first, for its summary rows.
    page->btn_left_rightClick();
    ASSERT_EQ(lists().rowCount(), 4);
    page->btn_GenClick(); // no key in common: ④ keeps the old summary rows
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    EXPECT_EQ(grid().columnCount(), 0);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(lists().rowCount(), 4);
    page->btn_all_joinClick(); // the all-fields variant empties them first
    EXPECT_EQ(grid().columnCount(), 0);
    EXPECT_EQ(lists().rowCount(), 0);
}
