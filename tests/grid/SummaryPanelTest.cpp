// The summary panel, its field edit panel and "生成统计", driven through the
// result page as a user drives them: clicks in the lists, picks in the
// selectors, "确定".

#include "ListClicks.h"
#include "ResultPageFixture.h"

#include "grid/FieldEditPanel.h"
#include "grid/FooterBar.h"
#include "grid/ResultPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace tabrix;
using namespace tabrix::grid;
using tabrix::test::clickRow;
using tabrix::test::doubleClickRow;

namespace {

// Drives the summary panel through real widget events and reads the outcome back from the lists,
// the grid and the recorded messages. Each test starts with the window shown and the summary panel
// open, but with no sheet loaded, so a test that needs summary rows has to call loadWithRows()
// itself.
class SummaryPanelTest : public test::ResultPageFixture {
protected:
    SummaryPanelTest()
    {
        // The window is shown first because a Qt child widget reports isVisible() as true only
        // while its ancestors are shown, and many checks below rest on that.
        window.show();
        QTest::mouseClick(results->panel()->summaryPanelButton, Qt::LeftButton);
    }

    SummaryPanel *panel() { return results->summaryPanel(); }
    FieldEditPanel *edit() { return results->fieldEditPanel(); }

    // Picking an item from a selector's list.
    static void pick(QComboBox *box, int item)
    {
        // Setting the index from code does not make QComboBox emit activated, which is reserved
        // for a user's choice, so the signal is emitted by hand. The index goes first so that a
        // slot reading the box's current text finds the new item.
        box->setCurrentIndex(item);
        emit box->activated(item);
    }
    // Typing a text into a selector (no item is picked).
    static void type(QComboBox *box, const QString &text)
    {
        box->setFocus();
        // Selecting the old text makes the typed text replace it instead of extending it. An empty
        // text sends no key at all and would leave the old text standing.
        box->lineEdit()->selectAll();
        bool ascii = true;
        for (const QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        // Only characters below 0x80 go through simulated key clicks. A text such as "３" (U+FF13)
        // fails the test in the loop and is committed through an input method event instead.
        if (ascii) {
            QTest::keyClicks(box->lineEdit(), text);
            return;
        }
        // What an input method does: it commits the text it composed.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box->lineEdit(), &commit);
    }
    void pressOk() { QTest::mouseClick(edit()->applyButton, Qt::LeftButton); }

    // Loads 工资 with summary rows: 金额 (row 0, column 0) and 数量 (row 1, column 3).
    void loadWithRows()
    {
        // The option counts at the moment the sheet is opened: ticked, it yields the summary rows.
        // Unticking it afterwards keeps them, as the row count check shows, and leaves the option
        // off for the rest of the test.
        format->setChecked(true);
        doubleClick(paySheet);
        format->setChecked(false);
        // A failing ASSERT in a helper returns from the helper only, so the calling test would
        // still run on.
        ASSERT_EQ(lists().rowCount(), 2);
    }
    QStringList selectedRows()
    {
        // Gives one text per list: its current row, followed by "*" if the list has a selected
        // item. "1*" is row 1 current and selected, "-1" is neither, so a list that moved its
        // current row without selecting it would show up.
        QStringList rows;
        for (QListWidget *list : lists().all())
            rows << QString::number(list->currentRow()) + (list->selectedItems().isEmpty() ? "" : "*");
        return rows;
    }
};

TEST_F(SummaryPanelTest, PanelHoldsItsControlsAndItsTitleBarMovesIt)
{
    ASSERT_TRUE(panel()->isVisible());
    EXPECT_EQ(panel()->geometry(), QRect(256, 144, 371, 257));
    const struct {
        const char *name;
        const char *text;
        int x;
    } headings[] = {{"lbl_fieldname", "表头字段(数值)", 11},
                    {"lbl_fieldname_sum_type", "统计方式", 139},
                    {"lbl_fieldname_xsws", "小数位数", 211},
                    {"lbl_fieldname_curreny_fh", "货币符", 275},
                    {"lbl_fieldname_align", "列对齐", 321}};
    for (const auto &h : headings) {
        auto *label = panel()->findChild<QLabel *>(QString::fromLatin1(h.name));
        // This has to be an ASSERT, since the label is dereferenced on the next lines.
        ASSERT_NE(label, nullptr) << h.name;
        EXPECT_EQ(label->text(), QString::fromUtf8(h.text));
        EXPECT_EQ(label->x(), h.x) << h.name;
    }
    // The rectangles are x, y, width, height. The first three columns each overlap the next by one
    // pixel, for example 8 + 129 = 137 against 136, while the currency list ends exactly where the
    // alignment list starts (274 + 45 = 319). The sixth list, positionList, is not measured here.
    const struct {
        QListWidget *list;
        QRect geometry;
    } columns[] = {{lists().fieldNameList, {8, 56, 129, 193}},
                   {lists().kindList, {136, 56, 70, 193}},
                   {lists().decimalsList, {205, 56, 70, 193}},
                   {lists().currencyList, {274, 56, 45, 193}},
                   {lists().alignmentList, {319, 56, 45, 193}}};
    for (const auto &c : columns)
        EXPECT_EQ(c.list->geometry(), c.geometry) << c.list->objectName().toStdString();

    // The field edit panel and the overlay wait hidden; the selectors hold their items and start texts.
    EXPECT_FALSE(edit()->isVisible());
    EXPECT_FALSE(panel()->overlay()->isVisible());
    EXPECT_EQ(edit()->geometry(), QRect(16, 107, 345, 47));
    auto items = [](const QComboBox *box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    };
    // The order of the items matters beyond this test, because the other tests pick by index: 1 is
    // 计数, 2 is 最大值, 4 is 平均值 and 5 is 无.
    EXPECT_EQ(items(edit()->kindBox), QStringList({"累计", "计数", "最大值", "最小值", "平均值", "无"}));
    EXPECT_EQ(edit()->kindBox->itemData(4).toString(), QStringLiteral("skAverage"));
    // The items are not sorted: index 1 stands for 3 decimals and index 2 for none.
    EXPECT_EQ(items(edit()->decimalsBox), QStringList({"2", "3", "0"}));
    // The last item is an empty text, so "no currency" is something a user can pick rather than
    // has to type.
    EXPECT_EQ(items(edit()->currencyBox), QStringList({"￥", "＄", "￡", ""}));
    EXPECT_EQ(items(edit()->alignmentBox), QStringList({"左", "中", "右"}));
    EXPECT_EQ(edit()->kindBox->currentText(), QStringLiteral("累计"));
    EXPECT_EQ(edit()->decimalsBox->currentText(), QStringLiteral("2"));
    EXPECT_EQ(edit()->currencyBox->currentText(), QStringLiteral("￥"));
    // Unlike the other three selectors, this one starts without a text; opening the panel on a row
    // fills it.
    EXPECT_EQ(edit()->alignmentBox->currentText(), QString());
    EXPECT_TRUE(edit()->kindBox->isEditable());
    EXPECT_EQ(edit()->applyButton->text(), QStringLiteral("确定"));

    // The title bar moves the panel inside the result panel; the close button hides it.
    QWidget *title = panel()->titleBar();
    const QPoint start = panel()->pos();
    QTest::mouseMove(title, QPoint(60, 10));
    QTest::mousePress(title, Qt::LeftButton, {}, QPoint(60, 10));
    // The move is sent in the result panel's coordinates, which stay put while the summary panel
    // travels. From (256, 144) the grip point (60, 10) goes to (276, 179), so the panel should
    // land at (216, 169).
    QTest::mouseMove(results->resultPanel(), panel()->pos() + QPoint(60 - 40, 10 + 25));
    // pos() is read again here: with the panel at (216, 169), adding (60, 10) gives (276, 179),
    // the very point of the last move, so the release adds no further shift.
    QTest::mouseRelease(results->resultPanel(), Qt::LeftButton, {}, panel()->pos() + QPoint(60, 10));
    EXPECT_EQ(panel()->pos(), start + QPoint(-40, 25));
    QTest::mouseClick(panel()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(panel()->isVisible());
    QTest::mouseClick(results->panel()->summaryPanelButton, Qt::LeftButton);
    EXPECT_TRUE(panel()->isVisible());
    // Hiding and showing again must keep the dragged position and not return to the start
    // geometry.
    EXPECT_EQ(panel()->pos(), start + QPoint(-40, 25));
}

TEST_F(SummaryPanelTest, AClickInAnyListSelectsTheRowInAllSix)
{
    loadWithRows();
    clickRow(lists().decimalsList, 1);
    EXPECT_EQ(selectedRows(), QStringList({"1*", "1*", "1*", "1*", "1*", "1*"}));
    clickRow(lists().alignmentList, 0);
    EXPECT_EQ(selectedRows(), QStringList({"0*", "0*", "0*", "0*", "0*", "0*"}));
    clickRow(lists().fieldNameList, 1);
    // The position list holds the grid column a row belongs to. Row 1 is 数量 in column 3, so row
    // index and column index must not be mixed up.
    EXPECT_EQ(lists().positionList->currentItem()->text(), QStringLiteral("3"));
    // -1 is the way to clear the selection: every list loses its current row as well as its
    // selected item.
    results->selectSummaryRow(-1);
    EXPECT_EQ(selectedRows(), QStringList({"-1", "-1", "-1", "-1", "-1", "-1"}));
}

TEST_F(SummaryPanelTest, DoubleClickOpensTheEditPanelOnTheRowOverTheOverlay)
{
    loadWithRows();
    doubleClickRow(lists().currencyList, 1);
    ASSERT_TRUE(edit()->isVisible());
    ASSERT_TRUE(panel()->overlay()->isVisible());
    // The overlay leaves the top 30 pixels free for the title bar and fills the rest: 30 + 227 =
    // 257, the panel's height.
    EXPECT_EQ(panel()->overlay()->geometry(), QRect(0, 30, 371, 227));
    EXPECT_EQ(edit()->fieldNameBox->text(), QStringLiteral("数量"));
    EXPECT_EQ(edit()->kindBox->currentText(), QStringLiteral("累计"));
    EXPECT_EQ(edit()->decimalsBox->currentText(), QStringLiteral("2"));
    EXPECT_EQ(edit()->currencyBox->currentText(), QStringLiteral("￥"));
    EXPECT_EQ(edit()->alignmentBox->currentText(), QStringLiteral("右"));
    // The overlay takes the clicks meant for the lists; the title bar and its close button stay usable.
    const QPoint listPoint = lists().fieldNameList->geometry().topLeft() + QPoint(20, 5);
    // childAt() returns the topmost visible child, so this proves the stacking order. The point is
    // (28, 61), above the edit panel, which starts at y = 107, so only the overlay and the list
    // compete for it.
    EXPECT_EQ(panel()->childAt(listPoint), panel()->overlay());
    const QPoint closePoint = panel()->closeButton()->mapTo(panel(), QPoint(5, 5));
    EXPECT_EQ(panel()->childAt(closePoint), panel()->closeButton());
    EXPECT_EQ(panel()->childAt(edit()->geometry().center() + QPoint(0, 5))->window(), window.window());

    // Picking writes the selector's text into the selected row; the column keeps its sum until "确定".
    pick(edit()->kindBox, 1);
    pick(edit()->decimalsBox, 1);
    pick(edit()->currencyBox, 1);
    // A row reads name, kind, decimals, position, currency, alignment. The first "3" is the
    // decimals item just picked, the second is the column's position, which picking leaves alone.
    EXPECT_EQ(lists().row(1), QStringList({"数量", "计数", "3", "3", "＄", "右"}));
    EXPECT_EQ(grid().column(3).footerKind, SummaryKind::skSum);
    // Typing writes nothing.
    type(edit()->decimalsBox, QStringLiteral("5"));
    // The typed text changes the box but emits no activated signal, so the row keeps the "3"
    // picked before.
    EXPECT_EQ(lists().row(1)[2], QStringLiteral("3"));

    // A press on the edit panel outside its controls moves it inside the summary panel.
    const QPoint editStart = edit()->pos();
    QCursor::setPos(edit()->mapToGlobal(QPoint(150, 44)));
    QTest::mousePress(edit(), Qt::LeftButton, {}, QPoint(150, 44));
    // The press point (150, 44) is carried to (144, 64), measured from the edit panel's old
    // corner, which is a shift of (-6, 20).
    QTest::mouseMove(panel(), editStart + QPoint(150 - 6, 44 + 20));
    // The release is sent at the original press point, yet the expected position is the one from
    // the move: letting go must not drag the panel back.
    QTest::mouseRelease(panel(), Qt::LeftButton, {}, editStart + QPoint(150, 44));
    EXPECT_EQ(edit()->pos(), editStart + QPoint(-6, 20));

    QTest::mouseClick(edit()->closeEditButton, Qt::LeftButton);
    EXPECT_FALSE(edit()->isVisible());
    EXPECT_FALSE(panel()->overlay()->isVisible());
    EXPECT_EQ(grid().column(3).footerKind, SummaryKind::skSum);
    // The reopened panel is filled from the summary row, not from the column: the row already says
    // 计数 although the column still sums.
    doubleClickRow(lists().fieldNameList, 1);
    EXPECT_EQ(edit()->kindBox->currentText(), QStringLiteral("计数"));
    // An editable box can show a text without having its item current, so the index is checked as
    // well as the text.
    EXPECT_EQ(edit()->kindBox->currentIndex(), 1);

    // Closing the summary panel leaves the edit panel open for its return.
    QTest::mouseClick(panel()->closeButton(), Qt::LeftButton);
    QTest::mouseClick(results->panel()->summaryPanelButton, Qt::LeftButton);
    EXPECT_TRUE(edit()->isVisible());
}

TEST_F(SummaryPanelTest, PickingWithoutASelectedRowWritesNothing)
{
    // Over empty lists.
    doubleClickRow(lists().kindList, 0);
    ASSERT_TRUE(edit()->isVisible());
    EXPECT_EQ(edit()->fieldNameBox->text(), QString());
    pick(edit()->kindBox, 2);
    pick(edit()->decimalsBox, 2);
    pick(edit()->currencyBox, 2);
    for (QListWidget *list : lists().all())
        EXPECT_EQ(list->count(), 0) << list->objectName().toStdString();

    // Over rows with the selection cleared.
    QTest::mouseClick(edit()->closeEditButton, Qt::LeftButton);
    loadWithRows();
    results->selectSummaryRow(-1);
    // Opened directly, because a double click on a list would select a row again and defeat the
    // case.
    results->openFieldEditPanel();
    pick(edit()->kindBox, 2);
    pick(edit()->decimalsBox, 2);
    pick(edit()->currencyBox, 2);
    EXPECT_EQ(lists().row(0), QStringList({"金额", "累计", "2", "0", "￥", "右"}));
    EXPECT_EQ(lists().row(1), QStringList({"数量", "累计", "2", "3", "￥", "右"}));
    // The counts guard against a pick that adds an item when there is no row to change.
    for (QListWidget *list : lists().all())
        EXPECT_EQ(list->count(), 2) << list->objectName().toStdString();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
}

// "确定" on row 0 (金额: 1200.5, 800, 99.25).
struct OkCase {
    const char *name;
    int kindItem;         // picked, -1: none
    // Null and "" differ: null leaves the box as the row filled it, while an empty text is looked
    // up and, for the currency, picks the empty item.
    const char *decimals; // picked when one of the items, typed otherwise; null: untouched
    const char *currency; // likewise
    int alignItem;        // picked, -1: none
    SummaryKind kind;
    const char *format;      // footer and group-footer format
    const char *cellFormat;  // display and edit format
    const char *footer;      // the footer's text
    const char *firstCell;   // the first record's text
    HorzAlignment alignment; // the cells' alignment
    QStringList row;         // the summary row afterwards
};

// Reuses the panel fixture for value-parameterised tests; the second base only supplies
// GetParam().
class SummaryOkTest : public SummaryPanelTest, public ::testing::WithParamInterface<OkCase> {};

TEST_P(SummaryOkTest, OkAppliesThePanelToTheColumn)
{
    const OkCase &c = GetParam();
    loadWithRows();
    // The double click both selects row 0 and fills the boxes from it, so whatever a case leaves
    // untouched is applied with the row's own values.
    doubleClickRow(lists().fieldNameList, 0);
    if (c.kindItem >= 0)
        pick(edit()->kindBox, c.kindItem);
    auto choose = [&](QComboBox *box, const char *text) {
        if (text == nullptr)
            return;
        // findText() matches the whole text exactly by default. " 0 " and "３" therefore find no
        // item and are typed, which is what those cases need.
        const int item = box->findText(QString::fromUtf8(text));
        if (item >= 0)
            pick(box, item);
        else
            type(box, QString::fromUtf8(text));
    };
    choose(edit()->decimalsBox, c.decimals);
    choose(edit()->currencyBox, c.currency);
    if (c.alignItem >= 0)
        pick(edit()->alignmentBox, c.alignItem);
    pressOk();

    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    const ColumnSettings &column = grid().column(0);
    EXPECT_EQ(column.footerKind, c.kind);
    EXPECT_EQ(column.groupFooterKind, c.kind);
    // Every case expects Left here, whichever cell alignment was picked; the two alignments are
    // separate settings.
    EXPECT_EQ(column.footerAlignmentHorz, HorzAlignment::Left);
    const QString format = QString::fromUtf8(c.format);
    EXPECT_EQ(column.footerFormat, format);
    EXPECT_EQ(column.groupFooterFormat, format);
    EXPECT_EQ(column.presentation.displayFormat, QString::fromUtf8(c.cellFormat));
    EXPECT_EQ(column.presentation.editFormat, QString::fromUtf8(c.cellFormat));
    EXPECT_EQ(column.presentation.alignment, c.alignment);
    EXPECT_EQ(grid().footer()->text(0), QString::fromUtf8(c.footer));
    // The model's column numbers are not used directly; modelColumn() turns the grid column into
    // the model's.
    EXPECT_EQ(grid().model()->index(0, ResultGridModel::modelColumn(0)).data().toString(),
              QString::fromUtf8(c.firstCell));
    // Picked texts appear in the row, typed ones do not: after typing "３" the formats have three
    // decimals while the row still says "2".
    EXPECT_EQ(lists().row(0), c.row);
    EXPECT_FALSE(edit()->isVisible());
    EXPECT_FALSE(panel()->overlay()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, SummaryOkTest,
                         ::testing::Values(
                             // Untouched: the sum stays, and the footer takes the currency symbol.
                             OkCase{"DefaultRow",
                                    -1,
                                    nullptr,
                                    nullptr,
                                    -1,
                                    SummaryKind::skSum,
                                    "￥0.00",
                                    "￥0.00",
                                    "￥2099.75",
                                    "￥1200.50",
                                    HorzAlignment::Right,
                                    {"金额", "累计", "2", "0", "￥", "右"}},
                             OkCase{"NoDecimalsNoCurrency",
                                    4,
                                    "0",
                                    "",
                                    0,
                                    SummaryKind::skAverage,
                                    "0",
                                    "0",
                                    "700",
                                    "1201",
                                    HorzAlignment::Left,
                                    {"金额", "平均值", "0", "0", "", "左"}},
                             // A typed "1" has no pattern: the kind and the footer alignment only.
                             OkCase{"TypedOneDecimal",
                                    2,
                                    "1",
                                    nullptr,
                                    1,
                                    SummaryKind::skMax,
                                    "0.00",
                                    "￥0.00",
                                    "1200.50",
                                    "￥1200.50",
                                    HorzAlignment::Center,
                                    {"金额", "最大值", "2", "0", "￥", "中"}},
                             // A typed currency text goes into the formats but not into the row.
                             OkCase{"TypedCurrency",
                                    -1,
                                    "3",
                                    "US$",
                                    2,
                                    SummaryKind::skSum,
                                    "US$0.000",
                                    "US$0.000",
                                    "US$2099.750",
                                    "US$1200.500",
                                    HorzAlignment::Right,
                                    {"金额", "累计", "3", "0", "￥", "右"}},
                             // What a Chinese input method types: full-width digits, blanks around.
                             OkCase{"FullWidthDecimals",
                                    -1,
                                    "３",
                                    nullptr,
                                    -1,
                                    SummaryKind::skSum,
                                    "￥0.000",
                                    "￥0.000",
                                    "￥2099.750",
                                    "￥1200.500",
                                    HorzAlignment::Right,
                                    {"金额", "累计", "2", "0", "￥", "右"}},
                             OkCase{"BlanksAroundDecimals",
                                    4,
                                    " 0 ",
                                    nullptr,
                                    -1,
                                    SummaryKind::skAverage,
                                    "￥0",
                                    "￥0",
                                    "￥700",
                                    "￥1201",
                                    HorzAlignment::Right,
                                    {"金额", "平均值", "2", "0", "￥", "右"}}),
                         [](const ::testing::TestParamInfo<OkCase> &info) { return std::string(info.param.name); });

TEST_F(SummaryPanelTest, OkFailuresGoToTheErrorReportAndKeepThePanelOpen)
{
    // No selected row: the empty position is no integer; nothing changes.
    loadWithRows();
    // A copy rather than a reference, so that the later comparison sets the old values against the
    // current ones.
    const ColumnSettings before = grid().column(0);
    results->selectSummaryRow(-1);
    results->openFieldEditPanel();
    pick(edit()->kindBox, 5);
    pressOk();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].kind, test::RecordingMessages::Shown::Error);
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("“”不是有效的整数。"));
    EXPECT_TRUE(edit()->isVisible());
    EXPECT_EQ(grid().column(0), before);

    // A decimals text that is no count: the box is named and nothing is applied.
    ColumnSettings left = grid().column(0);
    // A successful "确定" sets the footer alignment to Left. Starting from Right makes even a partly
    // applied attempt visible in the comparison below.
    left.footerAlignmentHorz = HorzAlignment::Right;
    grid().setColumn(0, left);
    // Two ways to be no count: "abc" is no number at all, "-1" is an integer below the allowed 0.
    for (const char *typed : {"abc", "-1"}) {
        SCOPED_TRACE(typed);
        messages->shown.clear();
        // The selection was cleared above, so a row has to be chosen again before the panel can
        // apply to a column.
        clickRow(lists().fieldNameList, 0);
        results->openFieldEditPanel();
        pick(edit()->kindBox, 4);
        type(edit()->decimalsBox, QString::fromUtf8(typed));
        pick(edit()->alignmentBox, 0);
        pressOk();
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].text,
                  QStringLiteral("“小数位”需要一个不小于 0 的整数，“%1”不是。").arg(QString::fromUtf8(typed)));
        EXPECT_EQ(grid().column(0), left);
        // Unlike kind, decimals and currency, a picked alignment reaches the row only through a
        // successful "确定", so the row still says 右.
        EXPECT_EQ(lists().row(0)[5], QStringLiteral("右"));
        EXPECT_TRUE(edit()->isVisible());
        QTest::mouseClick(edit()->closeEditButton, Qt::LeftButton);
    }

    // Rows of an earlier result whose columns are gone: no such column.
    messages->shown.clear();
    // Opening the empty sheet removes the grid's columns but keeps the two summary rows, which now
    // point at columns that no longer exist.
    doubleClick(emptySheet);
    ASSERT_EQ(grid().columnCount(), 0);
    doubleClickRow(lists().fieldNameList, 1);
    pick(edit()->decimalsBox, 0);
    pressOk();
    ASSERT_EQ(messages->shown.size(), 1u);
    // The message counts from 1: row 1 holds position 3, reported as item 4 of 0.
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("列表中没有第 4 项（共 0 项）。"));
    EXPECT_TRUE(edit()->isVisible());
    EXPECT_EQ(lists().rowCount(), 2);
}

TEST_F(SummaryPanelTest, GenerateSummariesRebindsTheColumnsOnceAndUnticksTheOption)
{
    // Without a result: an empty panel and an unticked option.
    format->setChecked(true);
    QTest::mouseClick(results->panel()->generateSummariesButton, Qt::LeftButton);
    EXPECT_EQ(lists().rowCount(), 0);
    EXPECT_FALSE(format->isChecked());

    doubleClick(paySheet); // unticked: no rows, no sums
    ASSERT_EQ(lists().rowCount(), 0);
    ColumnSettings wide = grid().column(1);
    // A width set by hand serves as a marker. Rebinding the columns brings it back to 100, which
    // is checked further down.
    wide.width = 160;
    grid().setColumn(1, wide);
    QTest::mouseClick(results->panel()->generateSummariesButton, Qt::LeftButton);
    // The second press must replace the rows of the first: two rows are expected, not four.
    QTest::mouseClick(results->panel()->generateSummariesButton, Qt::LeftButton);
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    EXPECT_FALSE(format->isChecked());
    EXPECT_FALSE(loading->isVisible());
    ASSERT_EQ(lists().rowCount(), 2);
    EXPECT_EQ(lists().row(0), QStringList({"金额", "累计", "2", "0", "￥", "右"}));
    EXPECT_EQ(lists().row(1), QStringList({"数量", "累计", "2", "3", "￥", "右"}));
    EXPECT_EQ(grid().column(1).width, 100);
    // Generated footers carry no currency symbol although the cells do; the symbol enters the
    // footer format only through "确定".
    EXPECT_EQ(grid().footer()->text(0), QStringLiteral("2099.75"));
    EXPECT_EQ(grid().footer()->text(3), QStringLiteral("6.00"));
    EXPECT_EQ(grid().model()->index(1, ResultGridModel::modelColumn(3)).data().toString(), QStringLiteral("￥1.00"));

    // Settings made through "确定" are replaced, except the cell alignment.
    clickRow(lists().fieldNameList, 1);
    results->openFieldEditPanel();
    pick(edit()->kindBox, 2);
    pick(edit()->decimalsBox, 2);
    pick(edit()->alignmentBox, 1);
    pressOk();
    ASSERT_EQ(grid().column(3).footerFormat, QStringLiteral("￥0"));
    QTest::mouseClick(results->panel()->generateSummariesButton, Qt::LeftButton);
    EXPECT_EQ(grid().column(3).footerKind, SummaryKind::skSum);
    EXPECT_EQ(grid().column(3).footerFormat, QStringLiteral("0.00"));
    EXPECT_EQ(grid().column(3).presentation.displayFormat, QStringLiteral("￥0.00"));
    // The column keeps the centred cells, while its summary row is built anew with 右.
    EXPECT_EQ(grid().column(3).presentation.alignment, HorzAlignment::Center);
    EXPECT_EQ(lists().row(1), QStringList({"数量", "累计", "2", "3", "￥", "右"}));
}

TEST_F(SummaryPanelTest, FootersFollowEveryChangeWhileGroupedAndFiltered)
{
    doubleClick(staffSheet);
    QTest::mouseClick(results->panel()->generateSummariesButton, Qt::LeftButton);
    ASSERT_EQ(lists().rowCount(), 1);
    EXPECT_EQ(lists().row(0), QStringList({"基本工资", "累计", "2", "3", "￥", "右"}));
    grid().model()->groupBy(0);
    // Leave out 王五 (-150.25).
    grid().model()->setFilter(1, ColumnFilter{{FilterValue{sheets::ValueKind::Text, 0, "王五"}}, true});
    // Held by reference, so the checks after "确定" read the recalculated groups and not a snapshot.
    GridData &data = grid().data();
    ASSERT_EQ(data.records().size(), 5u);
    ASSERT_EQ(data.groups().size(), 3u); // 财务部, 技术部, 销售部 in the column's order
    EXPECT_EQ(grid().footer()->text(3), QStringLiteral("29300.50"));

    // 基本工资 to "平均值" with 0 decimals.
    doubleClickRow(lists().fieldNameList, 0);
    pick(edit()->kindBox, 4);
    pick(edit()->decimalsBox, 2);
    pressOk();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    // The average runs over the five records left by the filter: 29300.50 / 5 = 5860.1, shown as
    // "￥5860". Averaging the three group values would give 6100, and counting 王五 again would give
    // about 4858, so both mistakes would be caught.
    EXPECT_EQ(grid().footer()->text(3), QStringLiteral("￥5860"));
    QStringList groupFooters;
    // Joins each group's caption with its own footer in column 3, so a value attached to the wrong
    // group fails too.
    for (uint32_t g = 0; g < data.groups().size(); ++g)
        groupFooters << data.groupRowText(g) + " " + data.groupFooterText(g, 3);
    EXPECT_EQ(groupFooters,
              QStringList({"部门 : 财务部 (2) ￥6350", "部门 : 技术部 (1) ￥7300", "部门 : 销售部 (2) ￥4650"}));
    EXPECT_EQ(lists().row(0), QStringList({"基本工资", "平均值", "0", "3", "￥", "右"}));
}

} // namespace
