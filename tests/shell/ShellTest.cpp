/*
 * Drives the main window and its frame with simulated clicks, moves and resizes, then reads back
 * geometry, captions, visibility and the active page. Tests of the main window share a fixture
 * that points the program folder at a temporary folder and records messages, so files read at
 * start come from the test and an unexpected message can be noticed. Files for the program folder
 * must be written before the window is built. The tests of command codes and of the bare frame
 * need none of this and run without the fixture.
 */
#include "common/Platform.h"
#include "grid/ResultPage.h"
#include "grid/ResultPanel.h"
#include "shell/FrameWindow.h"
#include "shell/MainWindow.h"
#include "vmerge/IrregularMergePage.h"
#include "vmerge/VerticalMergePage.h"
#include "widgets/CaptionButton.h"
#include "widgets/FrameImage.h"
#include "widgets/GradientButton.h"
#include "widgets/PageControl.h"
#include "widgets/WaitPanel.h"
#include "widgets/WindowCommands.h"

#include "RecordingMessages.h"
#include "TempDir.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

using namespace tabrix;

namespace {

// Runs every test with the program folder pointed at a fresh temporary folder.
class ShellTest : public ::testing::Test {
protected:
    // Runs before the test body, so a MainWindow built there already sees the temporary folder. A
    // window as a member of the fixture would be built too early.
    void SetUp() override { setProgramFolderForTesting(QString::fromStdString(dir.path().string())); }
    // Runs before the members are destroyed, so the setting is cleared while the folder still
    // exists.
    void TearDown() override { setProgramFolderForTesting({}); }

    // A failed ASSERT only leaves this function; the calling test goes on. The file is closed and
    // flushed when f goes out of scope, so its content is complete on return.
    void writeFile(const std::string &name, const QByteArray &bytes)
    {
        QFile f(QString::fromStdString(dir.file(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    test::TempDir dir;
    test::MessageRecorder messages;
};

TEST(WindowCommands, CodesMapToMovesAndEdges)
{
    // A code without a move or a grip expects a default WindowAction, written {}. Corner codes
    // combine two edges, so 61444 gives top and left together.
    struct Case {
        int code;
        WindowAction expected;
    } const cases[] = {
        {61458, {WindowAction::Move, {}}},
        {61441, {WindowAction::Resize, Qt::LeftEdge}},
        {61442, {WindowAction::Resize, Qt::RightEdge}},
        {61444, {WindowAction::Resize, Qt::TopEdge | Qt::LeftEdge}},
        {61445, {WindowAction::Resize, Qt::TopEdge | Qt::RightEdge}},
        {61447, {WindowAction::Resize, Qt::BottomEdge | Qt::LeftEdge}},
        {61448, {WindowAction::Resize, Qt::BottomEdge | Qt::RightEdge}},
        {61443, {}}, // top edge alone: no grip
        {61446, {}}, // bottom edge alone: no grip
        {0, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(windowActionForCommand(c.code), c.expected) << c.code;
}

TEST(FrameWindow, RegionIsRoundedAndRenewedOnResize)
{
    FrameWindow form;
    form.resize(400, 300);
    form.show();
    // mask() returns a copy, which does not follow later changes of the window. It is read again
    // after the resize.
    QRegion mask = form.mask();
    EXPECT_EQ(mask.boundingRect(), QRect(0, 0, 400, 300));
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(399, 299)));
    // The rounding is small: the corner pixel is cut away, but the point three pixels in from both
    // sides is already inside.
    EXPECT_TRUE(mask.contains(QPoint(3, 3)));
    EXPECT_TRUE(mask.contains(QPoint(200, 0)));
    // A mask left from the old size would clip the window to 400 by 300. The new corner at (519,
    // 0) must be cut, and the right edge at half height must be there.
    form.resize(520, 410);
    mask = form.mask();
    EXPECT_EQ(mask.boundingRect(), QRect(0, 0, 520, 410));
    EXPECT_FALSE(mask.contains(QPoint(519, 0)));
    EXPECT_TRUE(mask.contains(QPoint(519, 200)));
}

TEST(FrameWindow, DoubleClickOnTitleTogglesMaximisedAndCaptionButtonsAct)
{
    FrameWindow form;
    form.resize(400, 300);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The same gesture has to work in both directions. The glyph is checked as well, because the
    // button must offer to restore while the window is maximised.
    QTest::mouseDClick(form.titleFill, Qt::LeftButton);
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form.maximizeButton->glyph(), CaptionButton::Glyph::Restore);
    QTest::mouseDClick(form.titleFill, Qt::LeftButton);
    EXPECT_FALSE(form.windowState() & Qt::WindowMaximized);
    QTest::mouseClick(form.maximizeButton, Qt::LeftButton);
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    // Brings the window back from the maximised state left by the click above before the close
    // button is tried.
    form.showNormal();
    QTest::mouseClick(form.closeButton, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
}

TEST(FrameWindow, AnyButtonOnTheTitleStartsAMove)
{
    FrameWindow form;
    // The known start position is what the last check compares with.
    form.setGeometry(100, 100, 400, 300);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Offscreen there is no window manager: the move follows the mouse itself.
    QTest::mousePress(form.titleFill, Qt::RightButton, {}, QPoint(50, 10));
    // Puts the real cursor where the press took place, so that code which asks for the cursor
    // position agrees with the event.
    QCursor::setPos(form.titleFill->mapToGlobal(QPoint(50, 10)));
    // Built by hand so that the event says the right button is still held; as a move event it
    // names no button of its own. The pointer goes 30 pixels right and 20 down from the press.
    QMouseEvent move(QEvent::MouseMove, QPointF(80, 30), form.titleFill->mapToGlobal(QPointF(80, 30)), Qt::NoButton,
                     Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(form.titleFill, &move);
    QTest::mouseRelease(form.titleFill, Qt::RightButton, {}, QPoint(80, 30));
    // Checks only that the window moved, not by how much.
    EXPECT_NE(form.pos(), QPoint(100, 100));
}

TEST_F(ShellTest, StartStateAndModeSwitching)
{
    MainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.size(), QSize(985, 648));
    EXPECT_EQ(w.modePages->activePage(), w.queryModePage);
    // The start caption ends in two blanks, while the captions set by the mode buttons below end
    // in three.
    EXPECT_EQ(w.modeCaption->text(), QStringLiteral(" 当前操作类型 > 查询汇总  "));
    EXPECT_TRUE(w.queryModeButton->isChecked());
    EXPECT_TRUE(w.resultPanel->isVisible());
    EXPECT_EQ(w.resultPanel->geometry(), QRect(231, 85, 744, 526));
    // isVisibleTo() tells whether the button would show if the panel did. Plain isVisible() would
    // be false whenever the panel itself is hidden, whatever the state of the button.
    EXPECT_FALSE(w.closeResultButton->isVisibleTo(w.resultPanel));
    EXPECT_FALSE(w.waitingPanel->isVisible());
    EXPECT_FALSE(w.outerStatementLog->isVisible());
    EXPECT_EQ(PageControl::caption(w.joinStepPages->activePage()), QStringLiteral("测试结果"));
    // No page tab is ever shown; only the field tabs of the horizontal merge have them.
    for (const QTabBar *bar : w.findChildren<QTabBar *>())
        EXPECT_EQ(bar->parent()->objectName(), QStringLiteral("rzpg_fields"));

    struct Step {
        GradientButton *button;
        QWidget *page;
        const char *caption;
        bool panelVisible;
    } const steps[] = {
        {w.horizontalModeButton, w.horizontalModePage, " 当前操作类型 > 横向合并   ", false},
        {w.verticalModeButton, w.verticalModePage, " 当前操作类型 > 纵向合并   ", false},
        {w.queryModeButton, w.queryModePage, " 当前操作类型 > 查询汇总   ", true},
    };
    // The query mode comes last on purpose: the check after the loop needs the panel docked again
    // from the position set before the click.
    for (const auto &s : steps) {
        // The user had moved and sized the panel; the query mode docks it again.
        w.resultPanel->setGeometry(20, 20, 300, 200);
        QTest::mouseClick(s.button, Qt::LeftButton);
        EXPECT_EQ(w.modePages->activePage(), s.page);
        EXPECT_EQ(w.modeCaption->text(), QString::fromUtf8(s.caption));
        EXPECT_EQ(w.resultPanel->isVisible(), s.panelVisible);
        // The close button belongs to the modes in which the panel is not docked, so its state is
        // the opposite of the panel's visibility here.
        EXPECT_EQ(w.closeResultButton->isVisibleTo(w.resultPanel), !s.panelVisible);
        EXPECT_TRUE(s.button->isChecked());
    }
    // This is the geometry from the start of the test, not the 300 by 200 given to the panel
    // before the last click.
    EXPECT_EQ(w.resultPanel->geometry(), QRect(231, 85, 744, 526));
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(ShellTest, VerticalMergePageFitsItsModePage)
{
    MainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.verticalModeButton, Qt::LeftButton);
    // Everything below works through this page, so the test stops if it was not created.
    ASSERT_NE(w.verticalMerge(), nullptr);
    EXPECT_EQ(w.verticalMergePages, w.verticalMerge()->pageControl());
    for (const char *name : {"btn_verhb_btn2", "btn_ver_hbbtn3", "rzpg_ver_hb", "btn_all_selectAdd", "btn_field_verhb",
                             "lst_field_order_count"}) {
        // Controls are found by object name, so renaming one breaks this test even if the layout
        // is right.
        auto *control = w.verticalModePage->findChild<QWidget *>(QLatin1String(name));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_TRUE(control->isVisible()) << name;
        // Wholly inside the mode page, also after the window grows.
        EXPECT_TRUE(
            w.verticalModePage->rect().contains(QRect(control->mapTo(w.verticalModePage, QPoint()), control->size())))
            << name;
    }
    w.resize(1100, 700);
    auto *generate = w.verticalModePage->findChild<QWidget *>(QStringLiteral("btn_field_verhb"));
    EXPECT_TRUE(
        w.verticalModePage->rect().contains(QRect(generate->mapTo(w.verticalModePage, QPoint()), generate->size())));
    // Lying inside the page would also be true of a button that kept its old place. The bound on x
    // asks that it sits towards the right of the widened page.
    EXPECT_GT(generate->mapTo(w.verticalModePage, QPoint()).x(), 700);
}

TEST_F(ShellTest, ResultPanelCaptionTogglesTheMainWindow)
{
    MainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The double click goes to the caption of the result panel, yet the state that changes is that
    // of the window around it.
    QTest::mouseDClick(w.results()->panel()->captionArea, Qt::LeftButton);
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    QTest::mouseDClick(w.results()->panel()->captionArea, Qt::LeftButton);
    EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
    // The page's own window does not change: the frame handles its caption.
    EXPECT_TRUE(messages->shown.empty());
}

// A spreadsheet application left open by a merge; it fails while closing.
class FailingApp : public vmerge::AutomationApp {
public:
    // The counter belongs to the test, because the object itself is handed to the window and
    // destroyed by it before the count is read for the last time.
    explicit FailingApp(int *calls) : calls_(calls) {}
    void closeAllWorkbooks() override
    {
        // Counted before the throw; otherwise the failed call would leave no trace.
        ++*calls_;
        throw std::runtime_error("busy");
    }
    void quit() override
    {
        ++*calls_;
        throw std::runtime_error("gone");
    }

private:
    int *calls_;
};

TEST_F(ShellTest, ClosingReleasesTheSpreadsheetApplicationQuietly)
{
    int calls = 0;
    {
        MainWindow w;
        w.show();
        // The unique_ptr passes ownership to the page, which stands for a merge that left its
        // target open.
        w.verticalMerge()->irregular()->setHeldTarget(std::make_unique<FailingApp>(&calls));
        QTest::mouseClick(w.closeButton, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        // Both methods add to one counter, so 2 expects closing the workbooks and quitting: the
        // exception from the first must not prevent the second.
        EXPECT_EQ(calls, 2);
        // The target is let go even though both calls failed, so it is not tried again later.
        EXPECT_EQ(w.verticalMerge()->irregular()->heldTarget(), nullptr);
    }
    {
        MainWindow w; // never merged: closing says nothing
        w.show();
        w.close();
    }
    // Read after both windows are destroyed, so it also shows that the destructor of the first
    // window made no further calls.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(ShellTest, ResultPanelFollowsTheWindowOnAllFourSides)
{
    MainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The window grows from 985 by 648 by 100 pixels each way. The panel keeps its left and top
    // and grows by the same amount: 744 to 844 and 526 to 626.
    w.resize(1085, 748);
    EXPECT_EQ(w.resultPanel->geometry(), QRect(231, 85, 844, 626));
    // Placed by the user, the panel keeps its new distances.
    w.resultPanel->setGeometry(40, 60, 500, 400);
    // Another 100 pixels each way take the user's 500 by 400 to 600 by 500, with the corner still
    // at (40, 60).
    w.resize(1185, 848);
    EXPECT_EQ(w.resultPanel->geometry(), QRect(40, 60, 600, 500));
}

struct VersionCase {
    const char *name;
    // Raw bytes rather than a QString, because the encoding of the file is part of what is tested.
    QByteArray curVer; // empty: no file
    QString expected;
};

TEST_F(ShellTest, VersionInCaptionAndTitle)
{
    // The bytes B0 E6 are one character in GBK and are not valid UTF-8, so the second case needs
    // the other decoding. In the third, Ver stands in a different section and must be ignored,
    // which leaves the version empty just as a missing file does.
    const VersionCase cases[] = {
        {"utf8", QByteArray("[SoftAtt]\r\nVer=3.1\r\n"), QStringLiteral("Tabrix 版本:3.1")},
        {"gbk", QByteArray("[SoftAtt]\r\nVer=3.1\xB0\xE6\r\n"), QStringLiteral("Tabrix 版本:3.1版")},
        {"no value", QByteArray("[Other]\r\nVer=9\r\n"), QStringLiteral("Tabrix 版本:")},
        {"missing", QByteArray(), QStringLiteral("Tabrix 版本:")},
    };
    for (const auto &c : cases) {
        // Clears the file of the previous case, which the "missing" case depends on. Removing a
        // file that is not there is no error.
        std::filesystem::remove(dir.file("curVer.txt"));
        if (!c.curVer.isEmpty())
            writeFile("curVer.txt", c.curVer);
        // A new window for each case, built once the file is in place.
        MainWindow w;
        w.show();
        EXPECT_EQ(w.windowTitle(), c.expected) << c.name;
        EXPECT_EQ(w.titleLabel->text(), c.expected) << c.name;
    }
}

TEST_F(ShellTest, StartsTheCompanionWithItsArgumentAndIgnoresItsAbsence)
{
    {
        MainWindow w; // no companion in the folder: nothing is reported
        w.show();
    }
    EXPECT_TRUE(messages->shown.empty());

    const std::string record = dir.file("started.txt");
    // The record appears whole or not at all: written beside, then renamed.
    const QByteArray target = QByteArray::fromStdString(record);
    // The script writes the number of its arguments and then each argument, every one followed by
    // "|", because printf repeats its format until the arguments are used up. The rename within
    // one folder makes the record appear complete.
    writeFile("quenda_check", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + target + ".part' && mv '" + target
                                  + ".part' '" + target + "'\n");
    // Without the execute permission the system would refuse to start the script.
    std::filesystem::permissions(dir.file("quenda_check"), std::filesystem::perms::owner_all);
    // Building the window is enough to start the companion; it is never shown here.
    MainWindow w;
    // The script runs as a separate process, so the test waits up to ten seconds while events are
    // still handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(record); }, 10000));
    QFile f(QString::fromStdString(record));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Exactly one argument was passed: the count 1, then the argument itself.
    EXPECT_EQ(f.readAll(), QByteArray("1|qw_ogzn_mstqrf|"));
}

} // namespace
