// The page "横向合并": its controls, header collection, the name count and
// step ③ (the join texts themselves are pinned in JoinStatementTest).
#include "HMergeFixture.h"
#include "ListTexts.h"

#include "hmerge/HMergeTexts.h"
#include "widgets/GradientButton.h"
#include "widgets/PageControl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Drives the merge page through its controls and step methods and compares widget texts, ticks,
// enabled states and the strings in page->join with literal values. The usual path is to tick
// worksheets in the tree, collect their headers into tabs, tick fields, set the common field and
// build the statement. Later steps read what earlier ones left in the page, so the order of calls
// inside a test matters. Page, tree, context and message recorder come from the fixture, and
// silence is checked through messages->shown. No test here runs a result variant.
QStringList lines(const QPlainTextEdit *memo)
{
    QStringList out = memo->toPlainText().split(QLatin1Char('\n'));
    // Splitting an empty text yields one empty string, so without this an empty memo would count
    // as one line and differ from an empty list.
    if (memo->toPlainText().isEmpty())
        out.clear();
    return out;
}

class HMergePageTest : public HMergeFixture {};

} // namespace

// The window is not shown here, so visibility is asked with isVisibleTo, which tells whether a
// widget would appear if the given ancestor were shown; isVisible would need the window on screen.
TEST_F(HMergePageTest, ControlsStartAsTheLayoutSays)
{
    hmerge::HMergePage &p = *page;
    EXPECT_EQ(p.usageCaption->text(), QStringLiteral("横向合并是把各工作表按一个相同的字段(姓名,工号)等横向连接起来!"));
    EXPECT_EQ(p.fieldTabWidget->count(), 0);
    EXPECT_EQ(p.fieldTabWidget->geometry(), QRect(8, 56, 265, 423));
    EXPECT_EQ(p.joinStepPages->geometry(), QRect(462, 56, 289, 425));
    const struct {
        QPushButton *button;
        const char *caption;
        bool enabled;
    } steps[] = {{p.collectFieldsButton, "①取选中表表头", true},
                 {p.commonFieldStepButton, "②设置共有字段", false},
                 {p.buildJoinButton, "③设置生成结果", false}};
    for (const auto &s : steps) {
        EXPECT_EQ(s.button->text(), QString::fromUtf8(s.caption));
        EXPECT_EQ(s.button->isEnabled(), s.enabled) << s.caption;
        // QButtonGroup::id gives -1 for a button outside the group, so this checks membership and
        // not a particular number.
        EXPECT_EQ(p.stepGroup->id(s.button) != -1, true);
    }
    EXPECT_EQ(p.tickAllButton->text(), QStringLiteral("< 全选"));
    EXPECT_EQ(p.untickAllButton->text(), QStringLiteral("< 全清"));

    // The step pages, their tabs hidden; "测试结果" shown at start.
    EXPECT_EQ(PageControl::caption(p.joinStepPages->activePage()), QStringLiteral("测试结果"));
    EXPECT_EQ(PageControl::caption(p.usagePage), QStringLiteral("选择表头"));
    EXPECT_EQ(PageControl::caption(p.commonFieldPage), QStringLiteral("共有字段"));
    // The search covers the whole subtree, so a tab bar that exists but is hidden would fail this
    // as well.
    EXPECT_TRUE(p.joinStepPages->findChildren<QTabBar *>().isEmpty());
    EXPECT_EQ(lines(p.usageText), hmerge::texts::kUsage);
    EXPECT_EQ(lines(p.usageText).size(), 26);
    EXPECT_EQ(lines(p.usageText).last(), QStringLiteral("动画演示教程!"));
    EXPECT_TRUE(p.usageText->isReadOnly());
    EXPECT_EQ(p.commonFieldBox->text(), QString());
    EXPECT_EQ(lines(p.commonFieldHint), QStringList({"输入一个诸表都有的字段(如姓名)!"}));
    EXPECT_EQ(p.countNamesButton->text(), QStringLiteral("智能获取共有字段"));
    EXPECT_TRUE(p.nameCountsText->toPlainText().isEmpty());
    EXPECT_FALSE(p.nameCountItems->isVisibleTo(p.commonFieldPage));

    EXPECT_EQ(p.analysisCaption->text(), QStringLiteral(" 分析结果"));
    EXPECT_EQ(p.analysisText->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(p.numericFormatsBox->text(), QStringLiteral("生成数值专用格式"));
    EXPECT_FALSE(p.numericFormatsBox->isChecked());
    // The cast yields the address of the NumericFormatChoice part of the page, which can differ
    // from the page's own address under multiple inheritance.
    EXPECT_EQ(context.numericFormatChoice, static_cast<NumericFormatChoice *>(&p));
    // The choice works in both directions: the context sees the ticked box, and
    // chooseNumericFormats clears it. The box has to be ticked first, since an unticked one would
    // pass the last check even if the call did nothing.
    p.numericFormatsBox->setChecked(true);
    EXPECT_TRUE(context.numericFormatsChosen());
    p.chooseNumericFormats(false);
    EXPECT_FALSE(p.numericFormatsBox->isChecked());
    EXPECT_EQ(p.formatExplanation->toPlainText().split('\n'), hmerge::texts::kFormatExplanation);
    EXPECT_TRUE(p.formatExplanation->isReadOnly());
    const struct {
        QPushButton *button;
        const char *caption;
        const char *hint;
        int top;
        bool visible;
    } results[] = {{p.outerJoinButton, "加显表1而表2无的数据", "表1有表2无或是表1有而表2无的数据也将显示!", 312, false},
                   {p.matchedJoinButton, "④显示生成结果", "生成多个表都含有共用字段的数据!", 336, true},
                   {p.allFieldsButton, "显示所有表头数据", "多个表中的所有字段数据全部显示在结果中!", 360, true}};
    for (const auto &r : results) {
        EXPECT_EQ(r.button->text(), QString::fromUtf8(r.caption));
        EXPECT_EQ(r.button->toolTip(), QString::fromUtf8(r.hint));
        EXPECT_EQ(r.button->y(), r.top);
        EXPECT_EQ(r.button->isVisibleTo(p.testResultPage), r.visible) << r.caption;
        EXPECT_TRUE(r.button->isEnabled());
    }
    // Statements are appended after this first line, so the log holds one line more than the
    // number of statements added.
    EXPECT_EQ(lines(p.outerStatementLog), QStringList({"mmoTest"}));
    EXPECT_FALSE(p.outerStatementLog->isVisibleTo(&window));
}

// The steps are clicked with mouse events instead of called as methods, so the exclusive checked
// state is tested together with the page changes. No worksheet is ticked, which does not keep the
// first step from enabling the second.
TEST_F(HMergePageTest, StepButtonsAreOneGroupAndEnableEachOther)
{
    window.show();
    QTest::mouseClick(page->collectFieldsButton, Qt::LeftButton);
    EXPECT_TRUE(page->collectFieldsButton->isChecked());
    EXPECT_TRUE(page->commonFieldStepButton->isEnabled());
    EXPECT_FALSE(page->buildJoinButton->isEnabled());
    EXPECT_EQ(page->joinStepPages->activePage(), page->usagePage);
    QTest::mouseClick(page->commonFieldStepButton, Qt::LeftButton);
    EXPECT_TRUE(page->commonFieldStepButton->isChecked());
    EXPECT_FALSE(page->collectFieldsButton->isChecked());
    EXPECT_TRUE(page->buildJoinButton->isEnabled());
    EXPECT_EQ(page->joinStepPages->activePage(), page->commonFieldPage);
    QTest::mouseClick(page->buildJoinButton, Qt::LeftButton); // empty common field: warned, page shown
    EXPECT_TRUE(page->buildJoinButton->isChecked());
    EXPECT_EQ(page->joinStepPages->activePage(), page->testResultPage);
    // This is the one message of the whole sequence: collecting without a ticked worksheet said
    // nothing.
    EXPECT_EQ(messages->texts(), QStringList({"共用字段必须指定!"}));
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral("信息提示"));
}

TEST_F(HMergePageTest, CollectingBuildsOneTabPerTickedWorksheetInTreeOrder)
{
    // These marks show which join texts collecting empties: the four parts are cleared, while the
    // finished statement is kept.
    page->join.sql = QStringLiteral("kept");
    page->join.fields = page->join.tables = page->join.condition = page->join.aliases = QStringLiteral("x");
    tree().topLevelItem(0)->setCheckState(0, Qt::Checked); // a workbook node: its worksheet takes part
    // Worksheet 2 is ticked before worksheet 1, yet the tabs must follow the tree.
    tickSheets({2, 1});
    page->collectSheetFields();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    ASSERT_EQ(page->fieldTabWidget->count(), 3);
    ASSERT_EQ(page->fieldTabs.size(), 3);
    const char *captions[] = {"工资表$", "考勤表$", "社保表$"};
    const QStringList headers[] = {{"姓名", "工号", "部门", "性别", "基本工资", "奖金", "应发工资"},
                                   {"姓名", "年月", "出勤天数", "迟到次数", "考勤扣款"},
                                   {"姓名", "医保扣款", "社保扣款", "公积金"}};
    for (int n = 0; n < 3; ++n) {
        QWidget *tab = page->fieldTabs[n];
        EXPECT_EQ(page->fieldTabWidget->widget(n), tab);
        EXPECT_EQ(page->fieldTabWidget->tabText(n), QString::fromUtf8(captions[n]));
        // The tag counts nodes through the tree, parents before children: 0 is the first workbook,
        // 1 its worksheet, 2 the next workbook, so tab 2 carries 5. The formula holds because
        // these workbooks have one worksheet apiece.
        EXPECT_EQ(tab->property("tag").toInt(), 2 * n + 1); // each workbook node, then its worksheet
        EXPECT_EQ(tab->property("hint").toString(), QString::number(n));
        QListWidget *list = page->fieldLists[n];
        EXPECT_EQ(list->parentWidget(), tab);
        EXPECT_EQ(list->objectName(), QStringLiteral("tcheck%1").arg(n));
        EXPECT_EQ(list->property("tag").toInt(), n);
        EXPECT_EQ(itemTexts(list), headers[n]);
        EXPECT_TRUE(itemTexts(list, true).isEmpty());
    }
    EXPECT_EQ(page->fieldTabWidget->currentIndex(), 0);
    EXPECT_TRUE(page->join.fields.isEmpty() && page->join.tables.isEmpty() && page->join.condition.isEmpty()
                && page->join.aliases.isEmpty());
    EXPECT_EQ(page->join.sql, QStringLiteral("kept"));
    // The header query keeps the text of its last run, so the worksheet seen here is the third.
    EXPECT_EQ(context.headerQuery.text(),
              "select top 1 * from [Excel 8.0;database=" + examplePath(2).toStdString() + "].[社保表$]");

    // Again with one worksheet: the old tabs go, the new list is tcheck0 again.
    tickFields(0, {"姓名"});
    // Unticking the workbook node takes its worksheet out too; for the second workbook the
    // worksheet itself is unticked. The third one then moves from tab 2 to tab 0.
    tree().topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    tree().topLevelItem(1)->child(0)->setCheckState(0, Qt::Unchecked);
    // This switches the source prefix to Excel 12.0, although the copy being read is still an .xls
    // file.
    catalogue->xlsxFormatButton->setChecked(true);
    page->collectSheetFields();
    ASSERT_EQ(page->fieldTabWidget->count(), 1);
    EXPECT_EQ(page->fieldTabWidget->tabText(0), QStringLiteral("社保表$"));
    EXPECT_EQ(fieldList(0)->objectName(), QStringLiteral("tcheck0"));
    // The tick set on the old first tab must not carry over to the new list that reuses its
    // number.
    EXPECT_TRUE(itemTexts(fieldList(0), true).isEmpty());
    EXPECT_EQ(page->findChildren<QListWidget *>(QStringLiteral("tcheck1")).size(), 0);
    EXPECT_EQ(context.headerQuery.text().substr(0, 32), "select top 1 * from [Excel 12.0;");

    // Nothing ticked: the tabs go, none come, nothing is said.
    tree().topLevelItem(2)->child(0)->setCheckState(0, Qt::Unchecked);
    page->collectSheetFields();
    EXPECT_EQ(page->fieldTabWidget->count(), 0);
    EXPECT_TRUE(page->fieldLists.isEmpty());
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(HMergePageTest, SelectAllAndClearAllActOnTheCurrentTabOnly)
{
    // Called before any collection, when there is no current list to act on.
    page->tickAllFields(); // no tab: nothing
    tickSheets({0, 1});
    page->collectSheetFields();
    // With the second tab current, a tick that landed in the wrong list would show up in list 0.
    page->fieldTabWidget->setCurrentIndex(1);
    page->tickAllFields();
    EXPECT_EQ(itemTexts(fieldList(1), true), itemTexts(fieldList(1)));
    EXPECT_TRUE(itemTexts(fieldList(0), true).isEmpty());
    page->untickAllFields();
    EXPECT_TRUE(itemTexts(fieldList(1), true).isEmpty());
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(HMergePageTest, AHeaderThatCannotBeReadGoesToTheErrorReportAndLeavesTheTabsBuiltSoFar)
{
    tickSheets({0, 1, 2});
    // The temporary stream closes at the end of the statement, so the damaged bytes are on disk
    // before the headers are read. The middle workbook is damaged, which leaves one before it and
    // one after it to compare.
    std::ofstream(examples[1].second, std::ios::binary | std::ios::trunc) << "not a workbook";
    page->collectSheetFields();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].kind, RecordingMessages::Shown::Error);
    EXPECT_FALSE(messages->shown[0].text.isEmpty());
    ASSERT_EQ(page->fieldTabWidget->count(), 2); // the failing worksheet's tab stays, empty; none after it
    EXPECT_EQ(fieldList(0)->count(), 7);
    EXPECT_EQ(fieldList(1)->count(), 0);
    // The list has its full length of three although collecting stopped at the second worksheet,
    // and the place not reached holds null. Code that walks fieldLists has to allow for that.
    EXPECT_EQ(page->fieldLists.size(), 3);
    EXPECT_EQ(page->fieldLists[2], nullptr);
    EXPECT_TRUE(page->commonFieldStepButton->isEnabled());
    // The count and step ③ still work over what is there.
    tickFields(0, {"姓名"});
    page->countSharedFieldNames();
    page->commonFieldBox->setText(QStringLiteral("姓名"));
    page->buildJoinStatement();
    // Just the first list has a ticked field, so the alias text is a single entry without a
    // separator.
    EXPECT_EQ(page->join.aliases, QStringLiteral("工资表$ T0"));
    // Puts the example's bytes back, because TearDown compares this copy with its source. Without
    // overwrite_existing, copy_file would fail on the existing target.
    std::filesystem::copy_file(examples[1].first, examples[1].second,
                               std::filesystem::copy_options::overwrite_existing);
}

TEST_F(HMergePageTest, CountingListsNamesMetMoreThanOnceAndAppendsEveryTime)
{
    tickSheets({0, 1, 2});
    page->collectSheetFields();
    tickFields(0, {"工号"});
    tickFields(1, {"考勤扣款"});
    // Ticks decide which worksheets are counted, not which names: 姓名 is ticked nowhere, yet it is
    // counted from both headers that have a tick.
    page->countSharedFieldNames(); // 社保表 has no tick: not counted
    EXPECT_EQ(lines(page->nameCountsText), QStringList({"姓名=2次", "把次数最大的名称填到上方框中!"}));
    EXPECT_TRUE(page->nameCountsText->isVisibleTo(page->commonFieldPage));
    // 7 headers of 工资表 and 5 of 考勤表 share 姓名, which leaves 11 names. Names met once are in this
    // box, though the text omits them.
    ASSERT_EQ(page->nameCountItems->count(), 11);
    const int name = page->nameCountItems->findText(QStringLiteral("姓名"));
    ASSERT_GE(name, 0);
    EXPECT_EQ(page->nameCountItems->itemData(name).toString(), QStringLiteral("2"));
    EXPECT_EQ(page->nameCountItems->itemData(page->nameCountItems->findText(QStringLiteral("年月"))).toString(),
              QStringLiteral("1"));
    EXPECT_TRUE(page->commonFieldBox->text().isEmpty()); // it chooses nothing

    tickFields(2, {"公积金"});
    page->countSharedFieldNames();
    // Counting starts afresh while the text grows: 姓名 reads 3, where adding to the first count
    // would give 5.
    EXPECT_EQ(lines(page->nameCountsText),
              QStringList({"姓名=2次", "把次数最大的名称填到上方框中!", "姓名=3次", "把次数最大的名称填到上方框中!"}));
    // 7, 5 and 4 headers less two repeats of 姓名 make 14.
    EXPECT_EQ(page->nameCountItems->count(), 14);
}

TEST_F(HMergePageTest, StepThreeBuildsTheJoinTextsAndTheAnalysis)
{
    prepare({0, 1, 2}, {{"姓名", "基本工资"}, {"考勤扣款"}, {"社保扣款"}}, QStringLiteral("姓名"));
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    const QString src0 = QStringLiteral("[Excel 8.0;database=%1].[工资表$]").arg(examplePath(0));
    const QString src1 = QStringLiteral("[Excel 8.0;database=%1].[考勤表$]").arg(examplePath(1));
    const QString src2 = QStringLiteral("[Excel 8.0;database=%1].[社保表$]").arg(examplePath(2));
    EXPECT_EQ(page->join.fields, QStringLiteral("T0.[姓名],T0.[基本工资],T1.[考勤扣款],T2.[社保扣款]"));
    EXPECT_EQ(page->join.tables, "  " + src0 + " T0,  " + src1 + " T1,  " + src2 + " T2");
    // Neighbouring tabs are compared in a chain, so three worksheets need two comparisons. The
    // uneven blanks are part of the expected text.
    EXPECT_EQ(page->join.condition, QStringLiteral(" T0.[姓名]= T1.[姓名] and T1.[姓名]=T2.[姓名]"));
    EXPECT_EQ(page->join.aliases, QStringLiteral("工资表$ T0|考勤表$ T1|社保表$ T2"));
    EXPECT_EQ(page->join.sql,
              "select " + page->join.fields + " from " + page->join.tables + " where " + page->join.condition);
    EXPECT_EQ(lines(page->analysisText), QStringList({"本次参与合并的表:", "[工资表$],[考勤表$],[社保表$]",
                                                      "------------------", "表名与代号(右边):", "------------------",
                                                      "工资表$ T0", "考勤表$ T1", "社保表$ T2", "------------------"}));
    // The outer variant is offered for two worksheets, so three hide its button.
    EXPECT_FALSE(page->outerJoinButton->isVisibleTo(page->testResultPage));
    EXPECT_TRUE(page->matchedJoinButton->isEnabled());

    // Without ticks in the last tab: two worksheets, the outer variant offered.
    page->fieldTabWidget->setCurrentIndex(2);
    // untickAllFields works on the current tab, hence the switch to tab 2 first. A tab without
    // ticks stays on the page but drops out of the join.
    page->untickAllFields();
    page->buildJoinStatement();
    EXPECT_EQ(page->join.aliases, QStringLiteral("工资表$ T0|考勤表$ T1"));
    EXPECT_EQ(lines(page->analysisText).size(), 10);
    EXPECT_EQ(lines(page->analysisText).last(),
              QStringLiteral("本次合并参与表格个数为两个,结果会列出来表1有而表2无等这样的记录信息"));
    EXPECT_TRUE(page->outerJoinButton->isVisibleTo(page->testResultPage));

    // An empty common field: warned, the memo and joinFields emptied, the rest kept.
    const QString sql = page->join.sql;
    page->commonFieldBox->clear();
    page->buildJoinStatement();
    EXPECT_EQ(messages->texts(), QStringList({"共用字段必须指定!"}));
    EXPECT_TRUE(page->analysisText->toPlainText().isEmpty());
    EXPECT_TRUE(page->join.fields.isEmpty());
    // After the failed build the parts disagree: fields is empty while sql still holds the
    // two-worksheet statement. An empty fields text therefore does not mean that there is nothing
    // to run.
    EXPECT_EQ(page->join.sql, sql);
    EXPECT_EQ(page->join.aliases, QStringLiteral("工资表$ T0|考勤表$ T1"));
}
