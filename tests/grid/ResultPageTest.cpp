/*
 * Checks the result page from a double click in the sheet tree to the filled grid, against a real
 * workbook that the fixture writes. A click sets the query text, opens the query and binds the
 * grid, and the tests look at each of these stages, including what stays behind when a sheet is
 * empty or cannot be opened. The later tests cover the panels around the grid: their places,
 * visibility, contrast, display options and dragging. Query, grid and summary lists keep their
 * state between clicks, so several tests click twice and compare.
 */
#include "ResultPageFixture.h"

#include "catalogue/SheetTree.h"
#include "context/MainContext.h"
#include "grid/FilterHeader.h"
#include "grid/FooterBar.h"
#include "grid/GroupByBox.h"
#include "grid/OptionsPanel.h"
#include "grid/ResultGrid.h"
#include "grid/ResultGridModel.h"
#include "grid/ResultPage.h"
#include "grid/ResultPanel.h"
#include "grid/SummaryPanel.h"
#include "widgets/FrameImage.h"
#include "widgets/WaitPanel.h"
#include "workbook/WorkbookWriter.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace tabrix;
using namespace tabrix::grid;

namespace {

using ResultPageTest = test::ResultPageFixture;

TEST_F(ResultPageTest, DoubleClickOnAWorksheetShowsItsRowsWithACountFooter)
{
    doubleClick(paySheet);
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    // The sheet name carries its own $ and goes into the brackets as it is, and so does the path,
    // which contains a space.
    EXPECT_EQ(context.resultQuery.text(), "select  * from [Excel 8.0;database=" + path.toStdString() + "].[工资$]");
    EXPECT_EQ(results->currentSheetName(), QStringLiteral("工资$"));
    EXPECT_EQ(results->currentWorkbookPath(), path);
    ASSERT_EQ(grid().columnCount(), 4);
    const char *captions[] = {"金额", "姓名", "部门", "数量"};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(grid().column(c).caption, QString::fromUtf8(captions[c]));
        EXPECT_EQ(grid().column(c).width, 100);
        EXPECT_FALSE(grid().column(c).presentation.isCurrency());
    }
    EXPECT_EQ(shownRecords(), 3);
    EXPECT_EQ(grid().footer()->text(0), QStringLiteral("个数:3"));
    EXPECT_EQ(grid().column(0).groupFooterKind, SummaryKind::skCount);
    for (int c = 1; c < 4; ++c)
        EXPECT_EQ(grid().footer()->text(c), QString());
    // Numeric formats are off, so 金额 and 数量 give no summary rows although both hold numbers.
    EXPECT_EQ(lists().rowCount(), 0);
    EXPECT_FALSE(loading->isVisible());

    // The format is read from the buttons at the moment of the double click.
    xlsxFormatButton->setChecked(true);
    doubleClick(paySheet);
    EXPECT_EQ(context.resultQuery.text(), "select  * from [Excel 12.0;database=" + path.toStdString() + "].[工资$]");
    EXPECT_EQ(shownRecords(), 3);
}

// A workbook node only fills the status label. The query text and the grid keep the worksheet
// shown before.
TEST_F(ResultPageTest, DoubleClickOnAWorkbookShowsItsPathOnly)
{
    doubleClick(paySheet);
    doubleClick(book);
    EXPECT_EQ(statusLabel->text(), QStringLiteral("工作簿:") + path);
    EXPECT_EQ(context.resultQuery.text(), "select  * from [Excel 8.0;database=" + path.toStdString() + "].[工资$]");
    EXPECT_EQ(shownRecords(), 3);
    // A double click on no node changes nothing.
    doubleClick(nullptr);
    EXPECT_EQ(statusLabel->text(), QStringLiteral("工作簿:") + path);
    EXPECT_EQ(shownRecords(), 3);
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(ResultPageTest, NumericFormatsGiveSumsCurrencyAndSummaryRows)
{
    format->setChecked(true);
    doubleClick(paySheet);
    // The first column is numeric: its sum replaces the count.
    EXPECT_EQ(grid().column(0).footerKind, SummaryKind::skSum);
    // 1200.5 + 800 + 99.25.
    EXPECT_EQ(grid().footer()->text(0), QStringLiteral("2099.75"));
    // 2 + 1 + 3, with two decimals although the counts are whole numbers.
    EXPECT_EQ(grid().footer()->text(3), QStringLiteral("6.00"));
    EXPECT_EQ(grid().column(0).footerAlignmentHorz, HorzAlignment::Left);
    EXPECT_EQ(grid().model()->index(0, ResultGridModel::modelColumn(0)).data().toString(), QStringLiteral("￥1200.50"));
    EXPECT_EQ(grid().footer()->text(1), QString());
    ASSERT_EQ(lists().rowCount(), 2);
    // The fourth entry is the column's position in the result, so 数量 carries 3 and not 1.
    EXPECT_EQ(lists().row(0), QStringList({"金额", "累计", "2", "0", "￥", "右"}));
    EXPECT_EQ(lists().row(1), QStringList({"数量", "累计", "2", "3", "￥", "右"}));
    // A new result empties the lists first: still two rows.
    doubleClick(paySheet);
    // The binding itself only appends, so without the page emptying the lists there would be four
    // rows.
    EXPECT_EQ(lists().rowCount(), 2);
}

// A sheet with nothing but a header row opens without an error and has no records. The page then
// takes all columns away but does not touch the summary lists, which still hold the two rows of
// the sheet before.
TEST_F(ResultPageTest, AWorksheetWithoutRecordsLeavesNoColumnsAndTheOldSummaryRows)
{
    format->setChecked(true);
    doubleClick(paySheet);
    ASSERT_EQ(lists().rowCount(), 2);
    doubleClick(emptySheet);
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    EXPECT_TRUE(context.resultQuery.isOpen());
    EXPECT_EQ(context.resultQuery.recordCount(), 0u);
    EXPECT_EQ(grid().columnCount(), 0);
    EXPECT_EQ(shownRecords(), 0);
    EXPECT_EQ(lists().rowCount(), 2);
    EXPECT_EQ(results->currentSheetName(), QStringLiteral("空$"));
}

// Unlike an empty sheet, a failed query leaves the four old columns standing, just without
// records. The summary rows stay as well.
TEST_F(ResultPageTest, AnEngineErrorGoesToTheErrorReportAndTheOldColumnsStayEmpty)
{
    format->setChecked(true);
    doubleClick(paySheet);
    // The tree gets a node for a sheet that the workbook does not contain, so opening it must
    // fail.
    auto *missing = tree->addSheetNode(book, QStringLiteral("没有$"));
    doubleClick(missing);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].kind, test::RecordingMessages::Shown::Error);
    EXPECT_FALSE(messages->shown[0].text.isEmpty());
    // Name and path already belong to the sheet that failed, not to the last one that worked.
    EXPECT_EQ(results->currentSheetName(), QStringLiteral("没有$"));
    EXPECT_EQ(results->currentWorkbookPath(), path);
    EXPECT_FALSE(context.resultQuery.isOpen());
    EXPECT_EQ(grid().columnCount(), 4); // the columns stay, without records
    EXPECT_EQ(shownRecords(), 0);
    EXPECT_EQ(lists().rowCount(), 2);
    // The wait panel has to go on the error path too.
    EXPECT_FALSE(loading->isVisible());
}

TEST_F(ResultPageTest, ShowResultPanelFillsTheWindowLessTwentyOnEachSide)
{
    // The button is hidden at the start, so it is shown before it can be clicked.
    results->closeButton()->show();
    QTest::mouseClick(results->closeButton(), Qt::LeftButton);
    // isVisibleTo asks whether the panel would show if the window did, so the window itself need
    // not be on screen.
    EXPECT_FALSE(results->resultPanel()->isVisibleTo(&window));
    results->showResultPanel();
    EXPECT_TRUE(results->resultPanel()->isVisibleTo(&window));
    EXPECT_EQ(results->resultPanel()->geometry(), QRect(20, 20, 945, 608));
    window.resize(1001, 701);
    results->showResultPanel();
    // 1001 - 40 = 961 and 701 - 40 = 661. The size is worked out anew at each call from the window
    // as it is then.
    EXPECT_EQ(results->resultPanel()->geometry(), QRect(20, 20, 961, 661));
}

// WCAG relative luminance and contrast ratio.
double luminance(QColor c)
{
    // Turns a stored sRGB channel between 0 and 1 into linear light before the weights are
    // applied. White comes out as 1 and black as 0.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
// The lighter colour always goes on top, so the order of the arguments does not matter. Black on
// white gives 1.05 / 0.05 = 21, two equal colours give 1.
double contrast(QColor a, QColor b)
{
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}
// The face of a button as drawn (the colour beside its glyph) and the glyph's
// strongest contrast against it.
std::pair<QColor, double> faceAndGlyphContrast(QWidget *button)
{
    // grab paints the button into an image of its own, so other widgets lying over it do not
    // disturb the pixels.
    const QImage image = button->grab().toImage();
    // Four pixels in from the left at half height, which has to be clear of both the border and
    // the glyph.
    const QColor face = image.pixelColor(4, image.height() / 2);
    // 1 is the lowest ratio there is. The loops cover the middle half of the width, for a 22 pixel
    // button columns 5 to 15, and keep the strongest contrast, since the smoothed edges of the
    // glyph are weaker than its core.
    double best = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x)
            best = std::max(best, contrast(face, image.pixelColor(x, y)));
    return {face, best};
}

// The way back to the merge steps: the result panel's "✕" stands out on the
// blue title bar (contrast at least 4.5:1, also under the mouse, where it
// changes), and every panel's close button has a name for assistive tools.
TEST_F(ResultPageTest, CloseButtonsArePlainToSeeAndNamed)
{
    ResultPanel *p = results->panel();
    window.show();
    // The button starts hidden in the panel.
    p->closeResultButton->show();
    const auto [face, glyph] = faceAndGlyphContrast(p->closeResultButton);
    EXPECT_GE(glyph, 4.5);
    // Sets the hover state directly, without depending on a real pointer, and takes it back after
    // the picture so that later drawing is normal again.
    p->closeResultButton->setAttribute(Qt::WA_UnderMouse, true);
    const auto [hotFace, hotGlyph] = faceAndGlyphContrast(p->closeResultButton);
    p->closeResultButton->setAttribute(Qt::WA_UnderMouse, false);
    EXPECT_NE(hotFace, face);
    EXPECT_GE(hotGlyph, 4.5);

    QStringList names;
    for (const char *name : {"btn_cxGrid_close", "btn_option_close", "btn_sum_option_close", "btn_edit_show_close"}) {
        // Searched as plain QWidget, so it does not matter which button class each panel uses.
        auto *button = p->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->accessibleName().startsWith(QStringLiteral("关闭"))) << name;
        names << button->accessibleName();
    }
    names.removeDuplicates();
    // Four names must remain after duplicates are removed: a shared "关闭" would not tell the
    // buttons apart.
    EXPECT_EQ(names.size(), 4);
}

TEST_F(ResultPageTest, PanelsAndControlsStandWhereTheLayoutPutsThem)
{
    ResultPanel *p = results->panel();
    EXPECT_EQ(p->objectName(), "rzpnl_kz_cxgrid");
    EXPECT_EQ(p->geometry(), QRect(231, 85, 744, 526));
    // Each rectangle is relative to the control's own parent, so nested controls do not add up to
    // places in the panel. The names are the object names the controls are found by.
    const struct {
        const char *name;
        QRect geometry;
    } controls[] = {
        {"rzpnl_kz4", {0, 0, 744, 36}},
        {"img9", {0, 0, 4, 36}},
        {"img11", {740, 0, 4, 36}},
        {"btn_cxGrid_close", {712, 6, 22, 20}},
        {"rzpnl_kz3", {0, 497, 744, 29}},
        {"img5", {729, 0, 10, 29}},
        {"img4", {739, 0, 5, 29}},
        {"img_rightfot", {734, 497, 10, 29}},
        {"rzpnl_kz5", {4, 0, 736, 31}},
        {"btn_option", {4, 4, 85, 24}},
        {"btn_gen_sum", {92, 4, 85, 24}},
        {"btn_sum_option", {180, 4, 85, 24}},
        {"btn_export", {270, 4, 105, 24}},
        {"rzpnl_kz", {40, 144, 209, 193}},
        {"rzpnl_sum_kz", {256, 144, 371, 257}},
        {"lst_num_Field", {8, 56, 129, 193}},
        {"lst_num_Field_align", {319, 56, 45, 193}},
    };
    for (const auto &c : controls) {
        auto *w = p->findChild<QWidget *>(QString::fromLatin1(c.name));
        // Stops the test at a missing control, before its geometry is read.
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->geometry(), c.geometry) << c.name;
    }
    EXPECT_EQ(p->findChild<QLabel *>("lbl_fieldname2")->text(), QStringLiteral("合并表格操作区"));
    EXPECT_EQ(p->findChild<QLabel *>("lbl_fieldname2")->pos(), QPoint(16, 10));
    EXPECT_EQ(p->expandGroupsBox->x(), 634);
    EXPECT_TRUE(p->expandGroupsBox->text() == QStringLiteral("展开/折叠"));
    // Until they are asked for, the close button, both option panels and the position list are
    // hidden.
    EXPECT_FALSE(p->closeResultButton->isVisibleTo(p));
    EXPECT_FALSE(p->optionsPanel->isVisibleTo(p));
    EXPECT_FALSE(p->summaryPanel->isVisibleTo(p));
    EXPECT_FALSE(p->summaryPanel->lists().positionList->isVisibleTo(p));
    // Anchored to the right, "展开/折叠" keeps its distance from the right end.
    window.show();
    p->resize(944, 526);
    // The panel grew by 200, from 744 to 944, and the box moves by the same 200 from 634.
    EXPECT_EQ(p->expandGroupsBox->x(), 834);
}

TEST_F(ResultPageTest, DisplayOptionsStartAsTheLayoutSaysAndSwitchTheGrid)
{
    OptionsPanel *o = results->optionsPanel();
    window.show();
    QTest::mouseClick(results->panel()->displayOptionsButton, Qt::LeftButton);
    ASSERT_TRUE(o->isVisible());
    EXPECT_FALSE(o->columnFilterOption->isChecked());
    EXPECT_FALSE(o->autoWidthOption->isChecked());
    EXPECT_TRUE(o->footerOption->isChecked());
    EXPECT_FALSE(o->groupFooterOption->isChecked()); // while group footers show
    EXPECT_TRUE(o->groupBoxOption->isChecked());
    EXPECT_TRUE(o->filterPanelOption->isChecked());
    EXPECT_EQ(grid().groupFooters(), GroupFooterMode::gfAlwaysVisible);
    EXPECT_FALSE(grid().columnFiltering());

    doubleClick(paySheet);
    // Clicks near the left end, on the tick mark; a check box does not react in the empty space
    // behind its text.
    auto click = [](QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); };
    click(o->columnFilterOption);
    EXPECT_TRUE(grid().columnFiltering());
    click(o->autoWidthOption);
    EXPECT_TRUE(grid().columnAutoWidth());
    click(o->footerOption);
    EXPECT_FALSE(grid().footerVisible());
    // The box starts unticked although the footers show, so the first click ticks it and the mode
    // stays the same. Only the second click, which unticks it, hides the group footers.
    click(o->groupFooterOption);
    EXPECT_EQ(grid().groupFooters(), GroupFooterMode::gfAlwaysVisible);
    click(o->groupFooterOption);
    EXPECT_EQ(grid().groupFooters(), GroupFooterMode::gfInvisible);
    click(o->groupBoxOption);
    EXPECT_FALSE(grid().groupByBoxVisible());
    click(o->filterPanelOption);
    EXPECT_EQ(grid().filterPanelMode(), FilterPanelMode::fvNonEmpty);
    // Unticked means fvNonEmpty, and with no filter set the panel is out of sight.
    EXPECT_FALSE(grid().filterPanelShown());

    // "展开/折叠" opens and closes every group.
    grid().model()->groupBy(2);
    // shownRecords counts group rows as well: the two departments while closed, then 2 + 3 = 5
    // with all groups open. Group footers were switched off above and add nothing.
    ASSERT_EQ(shownRecords(), 2);
    click(results->panel()->expandGroupsBox);
    EXPECT_EQ(shownRecords(), 5);
    click(results->panel()->expandGroupsBox);
    EXPECT_EQ(shownRecords(), 2);

    // The options belong to the view: a new result keeps them.
    click(results->panel()->expandGroupsBox);
    doubleClick(paySheet);
    EXPECT_TRUE(grid().columnFiltering());
    EXPECT_TRUE(grid().columnAutoWidth());
    EXPECT_FALSE(grid().footerVisible());
    EXPECT_EQ(grid().groupFooters(), GroupFooterMode::gfInvisible);
    EXPECT_FALSE(grid().groupByBoxVisible());
    EXPECT_EQ(grid().filterPanelMode(), FilterPanelMode::fvNonEmpty);
    EXPECT_TRUE(results->panel()->expandGroupsBox->isChecked());

    // The title bar moves the panel inside the result panel, which keeps its place.
    QWidget *title = o->titleBar();
    const QPoint start = o->pos();
    QTest::mouseMove(title, QPoint(60, 10));
    QTest::mousePress(title, Qt::LeftButton, {}, QPoint(60, 10));
    // The move and the release go to the result panel in its own coordinates, where the grabbed
    // point of the title is o->pos() + (60, 10). The extra 35 and 20 are the distance dragged.
    QTest::mouseMove(results->resultPanel(), o->pos() + QPoint(60 + 35, 10 + 20));
    // o->pos() is read again after the move, so the release happens at the same point of the title
    // and adds no further shift.
    QTest::mouseRelease(results->resultPanel(), Qt::LeftButton, {}, o->pos() + QPoint(60, 10));
    EXPECT_EQ(o->pos(), start + QPoint(35, 20));
    EXPECT_EQ(results->resultPanel()->geometry(), QRect(231, 85, 744, 526));

    QTest::mouseClick(o->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(o->isVisible());
    QTest::mouseClick(results->panel()->displayOptionsButton, Qt::LeftButton);
    // Closing and opening again keeps the place it was dragged to.
    EXPECT_EQ(o->pos(), start + QPoint(35, 20));
}

// The caption's double click and the corners belong to the main window's
// frame: ShellTest.ResultPanelCaptionTogglesTheMainWindow.
TEST_F(ResultPageTest, EdgesDoNothing)
{
    window.show();
    QApplication::processEvents();
    const QRect before = results->resultPanel()->geometry();
    for (QWidget *edge :
         {static_cast<QWidget *>(results->panel()->leftEdge), static_cast<QWidget *>(results->panel()->rightEdge),
          static_cast<QWidget *>(results->panel()->toolBarBackground)}) {
        // Presses, drags by a clear distance and lets go on each piece in turn; the panel must
        // neither move nor change its size.
        QTest::mousePress(edge, Qt::LeftButton);
        QTest::mouseMove(edge, QPoint(30, 30));
        QTest::mouseRelease(edge, Qt::LeftButton);
    }
    EXPECT_EQ(results->resultPanel()->geometry(), before);
}

} // namespace
