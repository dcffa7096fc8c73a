/*
 * Drives the regular-header merge page through real clicks and reads back its lists, messages,
 * query text and result grid. The path under test is to tick worksheets, collect their headers,
 * check that the field counts agree, and generate a union of the worksheets. The field-order panel
 * can edit a collected row in between, and such edits hold until the headers are collected again.
 * The fixture writes a small .xls workbook for each test and compares its bytes at the end. Some
 * tests use a shipped example workbook instead, and the last one fills the lists directly.
 */
#include "FileBytes.h"
#include "ListClicks.h"
#include "ListScrolling.h"
#include "ListTexts.h"
#include "RecordingMessages.h"
#include "TempDir.h"
#include "VMergeWindow.h"

#include "catalogue/SheetTree.h"
#include "grid/FooterBar.h"
#include "grid/ResultGrid.h"
#include "grid/ResultGridModel.h"
#include "grid/SummaryPanel.h"
#include "vmerge/FieldOrderPanel.h"
#include "vmerge/MergeControls.h"
#include "vmerge/RegularMergePage.h"
#include "vmerge/VerticalMergePage.h"
#include "widgets/GradientButton.h"
#include "widgets/PageControl.h"
#include "workbook/WorkbookWriter.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::vmerge;
using Shown = test::RecordingMessages::Shown;

namespace {

const QString kCountsDiffer = QStringLiteral("参与合并工作表有字段数目不一致现象,请仔细排查!");
const QString kUnionFailed = QStringLiteral("出现错误!请检查字段数目与排列顺序!");

// 一月: 姓名 年龄 金额,元 a]b 备注, two rows. 二月: the same names in another
// order and one more, 多余. A>B: 一月's header, one row. 缺: 年龄 renamed 岁数.
// 空表: a header only. The field names hold "," and "]", a table name ">".
void writeBook(const std::string &path)
{
    workbook::Workbook book;
    auto header = [](workbook::Worksheet &sheet, std::initializer_list<const char *> names) {
        uint32_t c = 0;
        for (const char *name : names)
            sheet.setText(0, c++, name);
    };
    auto &jan = book.addSheet("一月");
    header(jan, {"姓名", "年龄", "金额,元", "a]b", "备注"});
    const struct {
        const char *name;
        double age, amount;
    } janRows[] = {{"张三", 30, 100.5}, {"李四", 41, 200}};
    // Row 0 holds the header, so record r goes to row r + 1. Column 4, 备注, gets no cell in either
    // record.
    for (uint32_t r = 0; r < 2; ++r) {
        jan.setText(r + 1, 0, janRows[r].name);
        jan.setNumber(r + 1, 1, janRows[r].age);
        jan.setNumber(r + 1, 2, janRows[r].amount);
        jan.setText(r + 1, 3, "j");
    }
    auto &feb = book.addSheet("二月");
    header(feb, {"备注", "金额,元", "多余", "姓名", "a]b", "年龄"});
    feb.setText(1, 0, "二月备注");
    feb.setNumber(1, 1, 300);
    feb.setText(1, 2, "x");
    feb.setText(1, 3, "王五");
    feb.setText(1, 4, "f");
    feb.setNumber(1, 5, 25);
    auto &arrow = book.addSheet("A>B");
    header(arrow, {"姓名", "年龄", "金额,元", "a]b", "备注"});
    arrow.setText(1, 0, "赵六");
    arrow.setNumber(1, 1, 50);
    auto &lacking = book.addSheet("缺");
    header(lacking, {"姓名", "岁数", "金额,元", "a]b", "备注"});
    lacking.setText(1, 0, "孙七");
    auto &empty = book.addSheet("空表");
    header(empty, {"姓名", "年龄", "金额,元", "a]b", "备注"});
    workbook::writeXls(book, path);
}

// The base classes are constructed first, so the members can use `dir` and `merge` in their
// initialisers, and the constructor body finds the tree and the window ready. The bases are also
// destroyed last, which keeps the folder in place while the destructor reads the workbook again.
class RegularMergePageTest : public ::testing::Test, protected test::WindowTestScope, protected test::VMergeWindow {
protected:
    RegularMergePageTest()
    {
        // The bytes are taken straight after writing, before the tree or the page has seen the
        // file, so they are the reference for the destructor.
        writeBook(path.toStdString());
        original = test::fileBytes(path.toStdString());
        book = tree->addWorkbookNode(path);
        // The map is keyed by the table name with its trailing "$", which is the form `tick`
        // expects.
        for (const char *name : {"一月$", "二月$", "A>B$", "缺$", "空表$"})
            sheets[name] = tree->addSheetNode(book, QString::fromUtf8(name));
        window.show();
    }

    ~RegularMergePageTest() override
    {
        // A source workbook is never written.
        EXPECT_EQ(test::fileBytes(path.toStdString()), original);
    }

    // Unticks the fixture's worksheets first, so that of those just the named ones stay ticked.
    // Nodes a test adds to the tree by itself are not in `sheets` and keep their state. An unknown
    // name makes `at` throw, which fails the test.
    void tick(std::initializer_list<const char *> names)
    {
        for (auto &[name, node] : sheets)
            node->setCheckState(0, Qt::Unchecked);
        for (const char *name : names)
            sheets.at(name)->setCheckState(0, Qt::Checked);
    }

    // The text the page shows for a worksheet: workbook path, ">" and table name, for example
    // ...月度 工资.xls>一月$.
    QString key(const char *table) const { return path + QLatin1Char('>') + QString::fromUtf8(table); }

    // Collecting has no button of its own: the click that chooses the regular method also reads
    // the headers of the ticked worksheets.
    void collect() { QTest::mouseClick(merge->regularMergeButton, Qt::LeftButton); }
    void check() { QTest::mouseClick(page->checkCountsButton, Qt::LeftButton); }
    void generate() { QTest::mouseClick(page->unionResultButton, Qt::LeftButton); }

    // Double click on field row `row` (or on the list's empty part for -1).
    void openPanel(int row) { test::doubleClickRow(page->headerFieldList, row); }

    FieldOrderPanel &panel() { return *page->fieldOrderPanel; }
    QListWidget &panelList() { return *panel().fieldOrderList; }
    // Matches the whole text, so a field is found by its full name, as "金额,元" is, and not by a
    // part of it. `value(0)` gives a null item when the field is absent, where indexing would be
    // out of range.
    void selectInPanel(const QString &field)
    {
        panelList().setCurrentItem(panelList().findItems(field, Qt::MatchExactly).value(0));
    }

    // The file name holds a space and characters outside ASCII, so the path carries both into the
    // tree, the keys and the query text.
    const QString path = QString::fromStdString(dir.file("月度 工资.xls"));
    std::string original;
    RegularMergePage *page = merge->regular();
    QTreeWidgetItem *book = nullptr;
    std::map<std::string, QTreeWidgetItem *> sheets;
};

TEST_F(RegularMergePageTest, StartStateAndMethodButtons)
{
    EXPECT_TRUE(merge->regularMergeButton->isChecked());
    EXPECT_FALSE(merge->irregularMergeButton->isChecked());
    EXPECT_EQ(merge->regularMergeButton->text(), QStringLiteral("规则表头合并"));
    EXPECT_EQ(merge->irregularMergeButton->text(), QStringLiteral("不规则表头合并"));
    EXPECT_EQ(merge->pageControl()->activePage(), merge->regularTab);
    EXPECT_EQ(merge->regularTab->objectName(), QStringLiteral("rztbs_ver_hb_Tab_1"));
    EXPECT_EQ(merge->irregularTab->objectName(), QStringLiteral("rztbs_ver_hb_Tab_2"));
    EXPECT_EQ(page->checkCountsButton->text(), QStringLiteral("①合并检查"));
    EXPECT_EQ(page->unionResultButton->text(), QStringLiteral("②生成结果"));
    // Generating is locked until a check has passed.
    EXPECT_FALSE(page->unionResultButton->isEnabled());
    EXPECT_EQ(page->usageCaption->text(), QStringLiteral("本种合并方式使用说明:"));
    EXPECT_EQ(page->sheetListCaption->text(), QStringLiteral("本次参与合并的工作表信息:"));
    EXPECT_EQ(page->fieldListsCaption->text(),
              QStringLiteral("本次参与合并的工作表头字段及排列顺序,可手工在下框纠正:"));
    EXPECT_TRUE(page->usageText->isReadOnly());
    EXPECT_EQ(page->usageText->toPlainText().split(QLatin1Char('\n')).size(), 3);
    EXPECT_FALSE(panel().isVisible());
    EXPECT_FALSE(page->pageCover->isVisible());
    EXPECT_EQ(panel().titleBar()->objectName(), QStringLiteral("rzpnl_field_sort_top"));
    EXPECT_EQ(panel().moveUpButton->toolTip(), QStringLiteral("项目上移!"));
    EXPECT_EQ(panel().moveDownButton->toolTip(), QStringLiteral("项目下移!"));
    EXPECT_EQ(panel().removeButton->toolTip(), QStringLiteral("删除所选项目!"));

    // The two buttons are one group and switch the method pages.
    tick({"一月$"});
    QTest::mouseClick(merge->irregularMergeButton, Qt::LeftButton);
    EXPECT_TRUE(merge->irregularMergeButton->isChecked());
    EXPECT_FALSE(merge->regularMergeButton->isChecked());
    EXPECT_EQ(merge->pageControl()->activePage(), merge->irregularTab);
    // 一月 is ticked, yet choosing the irregular method leaves this page's list empty; the click on
    // the regular button below fills it.
    EXPECT_EQ(page->sheetKeyList->count(), 0);
    collect();
    EXPECT_TRUE(merge->regularMergeButton->isChecked());
    EXPECT_EQ(merge->pageControl()->activePage(), merge->regularTab);
    EXPECT_EQ(test::itemTexts(page->sheetKeyList), QStringList{key("一月$")});
}

// Walks the complete path: a check that fails on 5 against 6 fields, the repair in the panel, a
// check that passes, and the union.
TEST_F(RegularMergePageTest, FiveAgainstSixThenDeletingAFieldLetsTheCheckPass)
{
    tick({"一月$", "二月$"});
    collect();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    // The header query is reused for each worksheet and keeps the last statement, here the one for
    // 二月.
    EXPECT_EQ(context.unionHeaderQuery.text(),
              "select top 1 * from [Excel 8.0;database=" + path.toStdString() + "].[二月$]");
    EXPECT_EQ(test::itemTexts(page->sheetKeyList), (QStringList{key("一月$"), key("二月$")}));
    EXPECT_EQ(test::itemTexts(page->sheetNameList), (QStringList{"一月$", "二月$"}));
    // The joined text cannot be split back into fields: the first row has five commas, which would
    // make six parts, while the count beside it is 5. The fields must therefore be kept apart from
    // the text shown.
    EXPECT_EQ(test::itemTexts(page->headerFieldList),
              (QStringList{"姓名,年龄,金额,元,a]b,备注", "备注,金额,元,多余,姓名,a]b,年龄"}));
    EXPECT_EQ(test::itemTexts(page->fieldCountList), (QStringList{"5", "6"}));

    check();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].kind, Shown::Warning);
    EXPECT_EQ(messages->shown[0].text, kCountsDiffer);
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral("信息提示"));
    EXPECT_FALSE(page->unionResultButton->isEnabled());

    // The panel edits the row double-clicked; "金额,元" stays one field.
    openPanel(1);
    EXPECT_TRUE(panel().isVisible());
    EXPECT_TRUE(page->pageCover->isVisible());
    EXPECT_EQ(page->pageCover->geometry(), merge->regularTab->rect());
    EXPECT_EQ(test::itemTexts(&panelList()), (QStringList{"备注", "金额,元", "多余", "姓名", "a]b", "年龄"}));
    // The overlay lies over the page's controls, the panel over the overlay.
    const QPoint checkButton =
        page->checkCountsButton->mapTo(merge->regularTab, page->checkCountsButton->rect().center());
    // `childAt` returns the topmost widget at the point, so getting the overlay there means that a
    // click on the check button's place cannot reach the button.
    EXPECT_EQ(merge->regularTab->childAt(checkButton), page->pageCover);
    selectInPanel(QStringLiteral("多余"));
    // Removing changes the panel's own list; the row on the page and its count follow when the
    // panel is confirmed.
    QTest::mouseClick(panel().removeButton, Qt::LeftButton);
    QTest::mouseClick(panel().confirmButton, Qt::LeftButton);
    EXPECT_FALSE(panel().isVisible());
    EXPECT_FALSE(page->pageCover->isVisible());
    EXPECT_EQ(test::itemTexts(page->headerFieldList).value(1), QStringLiteral("备注,金额,元,姓名,a]b,年龄"));
    EXPECT_EQ(test::itemTexts(page->fieldCountList), (QStringList{"5", "5"}));
    EXPECT_EQ(test::itemTexts(page->headerFieldList).value(0), QStringLiteral("姓名,年龄,金额,元,a]b,备注"));

    check();
    // Still the one warning from before: a check that passes says nothing and just enables the
    // button.
    EXPECT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(page->unionResultButton->isEnabled());

    // 二月 holds the same fields in another order: its values land under the right headers.
    generate();
    EXPECT_EQ(messages->shown.size(), 1u) << messages->texts().join('\n').toStdString();
    const std::string source = "[Excel 8.0;database=" + path.toStdString() + "]";
    // Both selects use the field list of the first row, by name, which is why the differing order
    // of 二月 does no harm. A "]" within a name is doubled, so a]b is written [a]]b]. With "union
    // all" equal rows are kept.
    EXPECT_EQ(context.resultQuery.text(), "select [姓名],[年龄],[金额,元],[a]]b],[备注] from " + source
                                              + ".[一月$] union all select [姓名],[年龄],[金额,元],[a]]b],[备注] from "
                                              + source + ".[二月$]");
    EXPECT_EQ(columnCaptions(), (QStringList{"姓名", "年龄", "金额,元", "a]b", "备注"}));
    ASSERT_EQ(shownRecords(), 3);
    const auto &rows = *context.resultQuery.result();
    // Records follow the order of the selects: 一月 supplies rows 0 and 1, so row 2 is the single
    // record of 二月. Its name stood in the fourth column there and arrives in the first.
    EXPECT_EQ(rows.text(2, 0), "王五");
    EXPECT_EQ(rows.number(2, 1), 25);
    EXPECT_EQ(rows.number(2, 2), 300);
    EXPECT_EQ(rows.text(2, 3), "f");
    EXPECT_EQ(rows.text(2, 4), "二月备注");
    EXPECT_EQ(grid().footer()->text(0), QStringLiteral("个数:3"));
    EXPECT_TRUE(results->resultPanel()->isVisible());
    EXPECT_FALSE(loading->isVisible());
    EXPECT_TRUE(page->unionResultButton->isEnabled());
}

TEST_F(RegularMergePageTest, ReorderingChangesTheUnionsColumnOrderAndCloseDropsTheEdits)
{
    tick({"一月$", "A>B$"});
    collect();
    // A table name holding ">" is read by its whole name.
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    EXPECT_EQ(test::itemTexts(page->sheetKeyList), (QStringList{key("一月$"), key("A>B$")}));
    EXPECT_EQ(test::itemTexts(page->sheetNameList), (QStringList{"一月$", "A>B$"}));
    // The text shown contains two ">" before the table name ends, so cutting it at the last one
    // would yield "B$". The key attached to the item gives path and table name separately.
    EXPECT_EQ(sheetKeyOf(page->sheetKeyList->item(1)), (SheetKey{path, "A>B$"}));

    openPanel(0);
    selectInPanel(QStringLiteral("备注"));
    QTest::mouseClick(panel().moveUpButton, Qt::LeftButton);
    // Closing the panel, unlike confirming it, throws away the move just made, so the row keeps
    // its old order.
    QTest::mouseClick(panel().closeButton(), Qt::LeftButton);
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(test::itemTexts(page->headerFieldList).value(0), QStringLiteral("姓名,年龄,金额,元,a]b,备注"));

    // The method buttons lie outside the overlay: collecting again while the
    // panel is open leaves it nothing to write back to.
    openPanel(0);
    selectInPanel(QStringLiteral("备注"));
    QTest::mouseClick(panel().removeButton, Qt::LeftButton);
    collect();
    QTest::mouseClick(panel().confirmButton, Qt::LeftButton);
    // The removal was confirmed after a new collection, so a write-back would have shown here as a
    // count of 4.
    EXPECT_EQ(test::itemTexts(page->fieldCountList), (QStringList{"5", "5"}));

    // Up and down stop at the ends; without a selected row they do nothing.
    openPanel(0);
    EXPECT_EQ(test::itemTexts(&panelList()).value(4), QStringLiteral("备注"));
    QTest::mouseClick(panel().moveDownButton, Qt::LeftButton);
    QTest::mouseClick(panel().removeButton, Qt::LeftButton);
    EXPECT_EQ(panelList().count(), 5);
    selectInPanel(QStringLiteral("年龄"));
    // 年龄 starts in row 1. The first click brings it to row 0 and the second finds it at the top
    // and leaves it there.
    QTest::mouseClick(panel().moveUpButton, Qt::LeftButton);
    QTest::mouseClick(panel().moveUpButton, Qt::LeftButton);
    EXPECT_EQ(panelList().currentRow(), 0);
    selectInPanel(QStringLiteral("姓名"));
    // 姓名 now stands in row 1 of five, so three clicks bring it to the last row and the other three
    // have no effect.
    for (int i = 0; i < 6; ++i)
        QTest::mouseClick(panel().moveDownButton, Qt::LeftButton);
    EXPECT_EQ(test::itemTexts(&panelList()), (QStringList{"年龄", "金额,元", "a]b", "备注", "姓名"}));
    QTest::mouseClick(panel().confirmButton, Qt::LeftButton);
    EXPECT_EQ(test::itemTexts(page->headerFieldList).value(0), QStringLiteral("年龄,金额,元,a]b,备注,姓名"));
    EXPECT_EQ(test::itemTexts(page->fieldCountList), (QStringList{"5", "5"}));

    check();
    generate();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    // Only the first row was reordered. Its order gives the result columns, while the second
    // worksheet's fields are picked by name.
    EXPECT_EQ(columnCaptions(), (QStringList{"年龄", "金额,元", "a]b", "备注", "姓名"}));
    ASSERT_EQ(shownRecords(), 3);
    // Row 2 is the record of A>B, after the two of 一月. The name is now in column 4 and the age in
    // column 0.
    EXPECT_EQ(context.resultQuery.result()->text(2, 4), "赵六");
    EXPECT_EQ(context.resultQuery.result()->number(2, 0), 50);
}

// A successful merge comes first, so there are records on show that the failing one has to clear
// away. The check compares counts alone and lets 缺 pass; the missing 年龄 comes to light when the
// union is run.
TEST_F(RegularMergePageTest, AMissingFieldGivesTheMessageAndNoRows)
{
    tick({"一月$"});
    collect();
    check();
    generate();
    ASSERT_EQ(shownRecords(), 2);
    results->closeResultPanel();

    tick({"一月$", "缺$"});
    collect();
    check(); // 5 and 5: only the counts are compared
    EXPECT_TRUE(messages->shown.empty());
    generate();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].kind, Shown::Warning);
    EXPECT_EQ(messages->shown[0].text, kUnionFailed);
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral("信息提示"));
    EXPECT_EQ(shownRecords(), 0);
    // After the failure the query is closed and the result panel stays hidden, so no rows of the
    // earlier merge remain visible.
    EXPECT_FALSE(context.resultQuery.isOpen());
    EXPECT_FALSE(loading->isVisible());
    EXPECT_FALSE(results->resultPanel()->isVisible());

    // A row emptied in the panel gives an empty field list: the same message.
    openPanel(0);
    // Each removal needs a selected row, so row 0 is selected anew every time. The count falls by
    // one per round until the list is empty.
    while (panelList().count() > 0) {
        panelList().setCurrentRow(0);
        QTest::mouseClick(panel().removeButton, Qt::LeftButton);
    }
    QTest::mouseClick(panel().confirmButton, Qt::LeftButton);
    EXPECT_EQ(test::itemTexts(page->headerFieldList).value(0), QString());
    EXPECT_EQ(test::itemTexts(page->fieldCountList).value(0), QStringLiteral("0"));
    // The button is still enabled from the earlier check, so the emptied field list reaches the
    // generating step unchecked, and that step has to report it.
    generate();
    EXPECT_EQ(messages->texts(), (QStringList{kUnionFailed, kUnionFailed}));
}

// A check that passed leaves the generate button enabled even when a later collection finds
// nothing ticked. Both steps therefore have to cope with empty lists by themselves, and they
// report it as an error rather than a warning.
TEST_F(RegularMergePageTest, NothingCollectedEndsInTheGeneralErrorReport)
{
    tick({"一月$"});
    collect();
    check();
    ASSERT_TRUE(page->unionResultButton->isEnabled());

    // The button stays enabled; with nothing collected check and generate have no row 0.
    tick({});
    collect();
    EXPECT_EQ(page->sheetKeyList->count(), 0);
    EXPECT_EQ(page->headerFieldList->count(), 0);
    EXPECT_TRUE(page->unionResultButton->isEnabled());
    check();
    generate();
    // One message comes from the check and one from generating; neither ends silently.
    ASSERT_EQ(messages->shown.size(), 2u);
    for (const Shown &shown : messages->shown) {
        EXPECT_EQ(shown.kind, Shown::Error);
        EXPECT_EQ(shown.text,
                  QStringLiteral("还没有收集到工作表的表头：请在左边勾选要合并的工作表，再点“规则表头合并”。"));
    }
    // Nothing was generated earlier in this test, so the empty text means that the step stopped
    // before a statement was set.
    EXPECT_EQ(context.resultQuery.text(), "");
    EXPECT_FALSE(results->resultPanel()->isVisible());

    // A double click on the empty list opens an empty panel; "确定" writes nothing.
    openPanel(-1);
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(panelList().count(), 0);
    QTest::mouseClick(panel().confirmButton, Qt::LeftButton);
    EXPECT_EQ(page->headerFieldList->count(), 0);
}

// The tree holds 一月 of the fixture's workbook, then a workbook with no file behind it, then 一月
// once more. The second cannot be read, which ends the collection with a single error.
TEST_F(RegularMergePageTest, AnUnreadableWorksheetStopsTheCollectionThere)
{
    QTreeWidgetItem *missing = tree->addWorkbookNode(QString::fromStdString(dir.file("不存在.xls")));
    QTreeWidgetItem *gone = tree->addSheetNode(missing, QStringLiteral("Sheet1$"));
    gone->setCheckState(0, Qt::Checked);
    // The same workbook opened again after the missing one: not reached.
    tree->addSheetNode(tree->addWorkbookNode(path), QStringLiteral("一月$"))->setCheckState(0, Qt::Checked);
    // Ticked last but listed first below: the collection follows the order of the tree, not that
    // of the ticks.
    sheets.at("一月$")->setCheckState(0, Qt::Checked);
    collect();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].kind, Shown::Error);
    // The key of the failing worksheet is listed and its name is not, so a key is entered before
    // the header is read and a name after it. On failure the two lists therefore differ in length
    // by one.
    EXPECT_EQ(test::itemTexts(page->sheetKeyList),
              (QStringList{key("一月$"), missing->text(0) + QStringLiteral(">Sheet1$")}));
    EXPECT_EQ(test::itemTexts(page->sheetNameList), QStringList{"一月$"});
    EXPECT_FALSE(loading->isVisible());
}

TEST_F(RegularMergePageTest, ThePanelMovesByItsTitleBarAndStaysOnThePage)
{
    openPanel(-1);
    QWidget *title = panel().titleBar();
    const QPoint before = panel().pos();
    // Presses at a fixed point of the title bar, moves by `by` and releases. The move event is
    // built by hand so that it carries the right button as held, along with matching local and
    // global positions; `sendEvent` delivers it before the release follows.
    auto drag = [&](QPoint by) {
        QCursor::setPos(title->mapToGlobal(QPoint(40, 10)));
        QTest::mousePress(title, Qt::RightButton, {}, QPoint(40, 10)); // any button
        const QPoint to = QPoint(40, 10) + by;
        QMouseEvent move(QEvent::MouseMove, QPointF(to), title->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::RightButton,
                         Qt::NoModifier);
        QApplication::sendEvent(title, &move);
        QTest::mouseRelease(title, Qt::RightButton, {}, to);
    };
    drag(QPoint(30, 20));
    EXPECT_EQ(panel().pos(), before + QPoint(30, 20));
    // A drag far beyond the page must leave the whole panel within it, or its title bar could no
    // longer be grasped.
    drag(QPoint(5000, 5000));
    EXPECT_TRUE(merge->regularTab->rect().contains(panel().geometry()));
}

// Sheet name, fields and count in one row describe the same worksheet, so selecting a row in one
// list selects it in the other two.
TEST_F(RegularMergePageTest, RowsOfTheThreeFieldListsAreChosenTogether)
{
    tick({"一月$", "二月$", "A>B$"});
    collect();
    QListWidget *lists[] = {page->sheetNameList, page->headerFieldList, page->fieldCountList};
    int row = 0;
    for (QListWidget *clicked : lists) {
        // The clicks go to rows 1, 2 and 0 in turn, so each one lands on a row that is not yet
        // current and has to be passed on.
        row = (row + 1) % 3;
        test::clickRow(clicked, row);
        for (QListWidget *list : lists)
            EXPECT_EQ(list->currentRow(), row) << list->objectName().toStdString();
    }
    // sheetKeyList takes no part.
    EXPECT_EQ(page->sheetKeyList->currentRow(), -1);
}

// An empty result still opens the panel, without columns and with a note in the status line. The
// first merge provides columns and summary rows, which shows what an empty result replaces and
// what it leaves.
TEST_F(RegularMergePageTest, AResultWithoutRecordsShowsThePanelWithoutColumns)
{
    // A previous result with a summary row.
    format->setChecked(true);
    tick({"一月$"});
    collect();
    check();
    generate();
    ASSERT_EQ(results->summaryLists().rowCount(), 2); // 年龄, 金额,元
    results->closeResultPanel();

    tick({"空表$"});
    collect();
    // No new check is needed, as the button is still enabled from the first round.
    generate();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    EXPECT_EQ(grid().columnCount(), 0);
    EXPECT_TRUE(results->resultPanel()->isVisible());
    // The summary rows of the previous result are still there: an empty result does not clear
    // them.
    EXPECT_EQ(results->summaryLists().rowCount(), 2);
    EXPECT_EQ(statusLabel->text(), QStringLiteral("结果为空：没有符合条件的记录"));

    // The next result with records no longer says so.
    tick({"一月$"});
    collect();
    generate();
    EXPECT_EQ(shownRecords(), 2);
    // The note belongs to the one empty result and must not outlast the next result that has
    // records.
    EXPECT_NE(statusLabel->text(), QStringLiteral("结果为空：没有符合条件的记录"));
}

TEST_F(RegularMergePageTest, TheMonthlySalesExample)
{
    const QString example = QStringLiteral(TABRIX_SOURCE_DIR "/examples/月度销售.xls");
    const std::string before = test::fileBytes(example.toStdString());
    // If the example could not be read and came back empty, the comparison at the end would match
    // two empty texts and prove nothing.
    ASSERT_FALSE(before.empty());
    QTreeWidgetItem *sales = tree->addWorkbookNode(example);
    for (const char *month : {"一月$", "二月$"})
        tree->addSheetNode(sales, QString::fromUtf8(month))->setCheckState(0, Qt::Checked);
    collect();
    EXPECT_EQ(test::itemTexts(page->headerFieldList),
              (QStringList{"日期,销售员,产品,数量,单价,金额", "日期,销售员,产品,数量,单价,金额"}));
    check();
    generate();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    EXPECT_EQ(columnCaptions(), (QStringList{"日期", "销售员", "产品", "数量", "单价", "金额"}));
    // The 24 records are those of 一月 and 二月 together.
    EXPECT_EQ(shownRecords(), 24);
    EXPECT_EQ(grid().footer()->text(0), QStringLiteral("个数:24"));
    EXPECT_EQ(test::fileBytes(example.toStdString()), before);
}

// "加来源列": the first column names each row's worksheet, with the workbook's
// file name when the worksheets come from more than one workbook; it follows
// the field-order panel, and unticked the statement is the plain union.
TEST_F(RegularMergePageTest, TheSourceColumnNamesEachRowsWorksheet)
{
    const QString example = QStringLiteral(TABRIX_SOURCE_DIR "/examples/月度销售.xls");
    // A copy under another name gives a second workbook with the same table names, so the
    // worksheet name alone no longer tells the sources apart.
    const QString copy = QString::fromStdString(dir.file("分店销售.xls"));
    ASSERT_TRUE(QFile::copy(example, copy));
    const std::string before = test::fileBytes(example.toStdString());
    const std::string copyBefore = test::fileBytes(copy.toStdString());
    EXPECT_FALSE(page->sourceColumnBox->isChecked());
    EXPECT_EQ(page->sourceColumnBox->text(), QStringLiteral("加来源列"));
    QTreeWidgetItem *sales = tree->addWorkbookNode(example);
    QTreeWidgetItem *branch = tree->addWorkbookNode(copy);
    QTreeWidgetItem *copyJan = tree->addSheetNode(branch, QStringLiteral("一月$"));
    for (const char *month : {"一月$", "二月$"})
        tree->addSheetNode(sales, QString::fromUtf8(month))->setCheckState(0, Qt::Checked);
    // Reads the first column and joins neighbouring rows with equal text into one entry. A source
    // whose rows were split by another's would appear twice, so the lists compared below also
    // confirm that each worksheet's rows stay together and in order.
    const auto sourceTexts = [&] {
        QStringList texts;
        for (int r = 0; r < shownRecords(); ++r) {
            const QString text = grid().model()->index(r, grid::ResultGridModel::modelColumn(0)).data().toString();
            if (texts.isEmpty() || texts.last() != text)
                texts << text;
        }
        return texts;
    };
    collect();
    check();
    generate();
    // Kept for the end of the test, where the statement without the source column must come out
    // the same, character for character.
    const std::string plain = context.resultQuery.text();

    QTest::mouseClick(page->sourceColumnBox, Qt::LeftButton);
    ASSERT_TRUE(page->sourceColumnBox->isChecked());
    // The box is read when generating, so ticking it takes effect without collecting or checking
    // again.
    generate();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    EXPECT_EQ(columnCaptions(), (QStringList{"来源", "日期", "销售员", "产品", "数量", "单价", "金额"}));
    EXPECT_EQ(shownRecords(), 24);
    EXPECT_EQ(sourceTexts(), (QStringList{"一月", "二月"}));

    // With the field-order panel: 金额 deleted from the first row.
    openPanel(0);
    selectInPanel(QStringLiteral("金额"));
    // 金额 is removed from the first row alone. The second still lists six fields, but the first row
    // determines the columns, so the result has the source column and five fields.
    QTest::mouseClick(panel().removeButton, Qt::LeftButton);
    QTest::mouseClick(panel().confirmButton, Qt::LeftButton);
    generate();
    EXPECT_EQ(columnCaptions(), (QStringList{"来源", "日期", "销售员", "产品", "数量", "单价"}));

    // Two workbooks: the file name before the sheet name.
    copyJan->setCheckState(0, Qt::Checked);
    // Collecting reads the headers afresh and drops the removal of 金额 made above.
    collect();
    generate();
    // The 24 records of the example and the 12 of 一月 in the copy.
    EXPECT_EQ(shownRecords(), 36);
    EXPECT_EQ(sourceTexts(), (QStringList{"月度销售.xls 一月", "月度销售.xls 二月", "分店销售.xls 一月"}));

    // Unticked: exactly the plain union again.
    copyJan->setCheckState(0, Qt::Unchecked);
    collect();
    QTest::mouseClick(page->sourceColumnBox, Qt::LeftButton);
    generate();
    // This match needs the new collection as well as the cleared box: the collection removes the
    // second workbook and any edit from the panel.
    EXPECT_EQ(context.resultQuery.text(), plain);
    EXPECT_EQ(columnCaptions().value(0), QStringLiteral("日期"));
    EXPECT_EQ(test::fileBytes(example.toStdString()), before);
    EXPECT_EQ(test::fileBytes(copy.toStdString()), copyBefore);
}

// The lists are filled directly, without worksheets, because scrolling needs more rows than fit.
// Whichever list is scrolled, by wheel or by scroll bar, the other two must show the same top row.
TEST_F(RegularMergePageTest, TheThreeFieldListsStayAlignedHoweverTheyAreScrolled)
{
    for (int i = 0; i < 40; ++i) {
        page->sheetNameList->addItem(QStringLiteral("%1月$").arg(i + 1));
        page->headerFieldList->addItem(
            QStringLiteral("日期,销售员,产品,数量,单价,金额,备注,第%1表的一个很长很长很长很长很长很长很长的字段名")
                .arg(i + 1));
        page->fieldCountList->addItem(QString::number(7));
    }
    // Lets the pending layout work run, so that the scroll bars have their ranges before the wheel
    // is turned.
    QApplication::processEvents();
    QListWidget *const lists[] = {page->sheetNameList, page->headerFieldList, page->fieldCountList};
    const auto expectAligned = [&](const char *after) {
        for (QListWidget *list : lists)
            EXPECT_EQ(test::topRow(list), test::topRow(lists[0])) << after << " " << list->objectName().toStdString();
    };
    test::turnWheel(page->headerFieldList, -3);
    // Without this check the lists could agree simply because none of them had moved.
    EXPECT_GT(test::topRow(page->headerFieldList), 0);
    expectAligned("wheel on the fields");
    test::turnWheel(page->sheetNameList, -1);
    expectAligned("wheel on the names");
    page->fieldCountList->verticalScrollBar()->setValue(page->fieldCountList->verticalScrollBar()->maximum());
    expectAligned("count scroll bar to the end");
    EXPECT_GT(test::topRow(lists[0]), 20);
    // Scroll bar values count rows here, not pixels: the value 4 puts row 4 at the top.
    page->headerFieldList->verticalScrollBar()->setValue(4);
    expectAligned("fields scroll bar");
    EXPECT_EQ(test::topRow(lists[0]), 4);
    // The row beside a sheet name is that sheet's: a click on it selects that sheet.
    test::clickRow(page->fieldCountList, 6);
    // Rows count from 0 and the names from 1, so row 6 belongs to 7月$.
    EXPECT_EQ(page->sheetNameList->currentItem()->text(), QStringLiteral("7月$"));
}

} // namespace
