// The news window: shape, placement, moving, closing, the page adjustments and
// the right-click filter, with pages served on loopback.
#include "companion/NewsWindow.h"
#include "companion/Placement.h"
#include "companion/WindowParts.h"
#include "widgets/CaptionButton.h"

#include "LoopbackServer.h"
#include "TempDir.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::companion;
using tabrix::test::LoopbackServer;

namespace {

// Finds a control by its object name, at any depth below the form. A miss is recorded as a failure
// with that name, but the test goes on and the caller receives null.
template <typename T = QWidget>
T *child(QWidget &form, const char *name)
{
    T *found = form.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Runs a script in the page and returns its result as JSON text.
QJsonObject evaluate(QWebEngineView *view, const QString &script)
{
    // The script runs asynchronously and its answer comes through the callback, so the event loop
    // is kept turning until done is set. The script must return a string, as JSON.stringify does;
    // anything that does not parse as a JSON object yields an empty one.
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant &v) {
        result = v;
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    return QJsonDocument::fromJson(result.toString().toUtf8()).object();
}

// Records the events that reach a widget.
class EventProbe : public QObject {
public:
    QList<QEvent::Type> seen;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only clicks and menu requests are kept, so paint, hover or move events cannot disturb
        // the exact lists the test compares.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::ContextMenu:
            seen << event->type();
            break;
        default:
            break;
        }
        // Returning false lets the event go on to the widget: the probe watches and never blocks.
        return false;
    }
};

// Builds a mouse event as Qt would deliver it and sends it synchronously, so its effect can be
// checked on the next line. A press reports its button as both pressed and held, a release reports
// it with nothing held, and a move reports no button of its own but passes the given one as held.
// That held button is what marks a move as a drag.
void sendMouse(QWidget *target, QEvent::Type type, Qt::MouseButton button, QPoint local)
{
    const QPointF global = target->mapToGlobal(QPointF(local));
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(local), global, type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

TEST(NewsWindow, FramelessFixedRoundedWithItsControls)
{
    NewsWindow form;
    form.setSoftName(QStringLiteral("表格合并"));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Equal minimum and maximum sizes are what make the window fixed.
    EXPECT_EQ(form.minimumSize(), QSize(598, 417));
    EXPECT_EQ(form.maximumSize(), QSize(598, 417));
    EXPECT_FALSE(form.isVisible());

    // The mask cuts the corner: pixel (0, 0) is outside the window, while (3, 0) on the top edge
    // and (0, 4) on the left edge are already inside.
    const QRegion mask = form.mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_TRUE(mask.contains(QPoint(3, 0)));
    EXPECT_TRUE(mask.contains(QPoint(0, 4)));
    EXPECT_TRUE(mask.contains(QPoint(299, 208)));

    EXPECT_EQ(child<QLabel>(form, "Form_Caption")->text(), QStringLiteral("表格合并"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("表格合并"));
    EXPECT_EQ(child(form, "Form_Caption")->geometry(), QRect(8, 8, 185, 13));
    EXPECT_EQ(child(form, "RzPanel4")->geometry(), QRect(0, 0, 598, 31));
    EXPECT_EQ(child(form, "RzBmpButton2")->geometry(), QRect(535, 0, 26, 18));
    EXPECT_EQ(child(form, "RzBmpButton1")->geometry(), QRect(560, 0, 38, 18));
    // The three strips are checked by their summed height, 30 pixels in all, not by their single
    // positions.
    EXPECT_EQ(child(form, "rpTop")->height() + child(form, "rzTopMain")->height() + child(form, "RzPanel1")->height(),
              1 + 6 + 23);
    EXPECT_EQ(child(form, "RzPanel3")->geometry(), QRect(7, 8, 585, 318));
    EXPECT_EQ(child(form, "rpBottom")->height(), 28);
    // The browser fills the page panel inside its border.
    EXPECT_EQ(form.browser()->parentWidget(), child(form, "RzPanel3"));
    // A one-pixel border on each side turns the panel's 585 by 318 into 583 by 316.
    EXPECT_EQ(form.browser()->geometry(), QRect(1, 1, 583, 316));
    EXPECT_EQ(form.browser()->contextMenuPolicy(), Qt::NoContextMenu);
}

TEST(NewsWindow, ShownAboveTheTaskBarAndClosedOrMinimisedByItsButtons)
{
    NewsWindow form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The expected place is computed from the available geometry of the screen the window is
    // really on, so the test does not depend on a screen size.
    EXPECT_EQ(form.pos(), positionAboveTaskBar(form.screen()->availableGeometry(), QSize(598, 417)));

    child<QAbstractButton>(form, "RzBmpButton2")->click();
    EXPECT_TRUE(form.isMinimized());
    // Restored first, so that the closing half starts from a normal window and the final
    // visibility check is about the close button alone.
    form.showNormal();

    bool closed = false;
    // Connected before the click, because click() runs its handlers before it returns.
    QObject::connect(&form, &NewsWindow::closed, [&] { closed = true; });
    child<QAbstractButton>(form, "RzBmpButton1")->click();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(form.isVisible());
}

TEST(NewsWindow, CaptionButtonsHaveNormalHotAndDownLooks)
{
    NewsWindow form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto *close = child<CaptionButton>(form, "RzBmpButton1");
    // The picture must be taken before setDown; comparing it with the later one shows that the
    // look changes what is painted, not just the value look() reports.
    const QImage normal = close->grab().toImage();
    EXPECT_EQ(close->look(), CaptionButton::Look::Normal);
    close->setDown(true);
    EXPECT_EQ(close->look(), CaptionButton::Look::Down);
    const QImage down = close->grab().toImage();
    EXPECT_NE(normal, down);
}

// A page with its own scroll bars and a bordered body loses both once loaded,
// even while the window is still hidden.
TEST(NewsWindow, PageStyleRemovesScrollBarsAndBodyBorder)
{
    LoopbackServer server;
    // The 3000 pixel block overflows both ways and the root asks for scroll bars outright, so zero
    // bar sizes later can only come from the adjustment.
    server.set("/index.php", {200, "<!DOCTYPE html><html style='overflow:scroll'><body style='border:6px solid red'>"
                                   "<div style='width:3000px;height:3000px'>news</div></body></html>"});
    NewsWindow form;
    int styled = 0;
    QObject::connect(&form, &NewsWindow::pageStyled, [&] { ++styled; });
    // The query plays no part in choosing the answer, but it must reach the server unchanged,
    // which the recorded target shows.
    form.navigate(QUrl(server.baseUrl() + "/index.php?cpuid=ABC"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return styled > 0; }, 20000));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(server.requests.value(0), "/index.php?cpuid=ABC");

    // The inner size of the window includes scroll bars and the client size of the root element
    // does not, so their difference is the thickness of the bars.
    const QJsonObject style = evaluate(form.browser(), QStringLiteral(R"JS(JSON.stringify({
        rootOverflow: getComputedStyle(document.documentElement).overflow,
        bodyOverflow: getComputedStyle(document.body).overflow,
        border: getComputedStyle(document.body).borderTopStyle,
        borderWidth: getComputedStyle(document.body).borderLeftWidth,
        scroll: document.body.getAttribute('scroll'),
        scrollBarWidth: window.innerWidth - document.documentElement.clientWidth,
        scrollBarHeight: window.innerHeight - document.documentElement.clientHeight
    }))JS"));
    EXPECT_EQ(style["rootOverflow"].toString(), "hidden");
    EXPECT_EQ(style["bodyOverflow"].toString(), "hidden");
    EXPECT_EQ(style["border"].toString(), "none");
    EXPECT_EQ(style["borderWidth"].toString(), "0px");
    EXPECT_EQ(style["scroll"].toString(), "no");
    // The default of -1 makes a missing or non-numeric value fail, where a default of 0 would pass
    // unnoticed.
    EXPECT_EQ(style["scrollBarWidth"].toInt(-1), 0);
    EXPECT_EQ(style["scrollBarHeight"].toInt(-1), 0);
}

// With frames the page is adjusted once, when the frames have loaded too.
TEST(NewsWindow, PageWithFramesIsStyledOnceWhenComplete)
{
    LoopbackServer server;
    server.set("/index.php", {200, "<html><body style='border:2px solid blue'>"
                                   "<iframe id='f' src='/frame.html'></iframe></body></html>"});
    // The frame is held back 400 ms, so an adjustment made as soon as the outer page is there
    // would find the frame unfinished.
    server.set("/frame.html", {200, "<html><body>late frame</body></html>", 400});
    NewsWindow form;
    int styled = 0;
    QString frameState;
    QObject::connect(&form, &NewsWindow::pageStyled, [&] {
        ++styled;
        // Scripts run in order: this one sees the page as the adjustment left it.
        form.browser()->page()->runJavaScript(
            "var f = document.getElementById('f').contentDocument; f.readyState + ' ' + f.body.textContent",
            [&](const QVariant &state) { frameState = state.toString(); });
    });
    form.navigate(QUrl(server.baseUrl() + "/index.php"));
    // Waits for the script's answer and not just for the signal, since that answer arrives later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frameState.isEmpty(); }, 20000));
    // Leaves time for a wrong second signal to show up before the count is checked.
    QTest::qWait(600);
    EXPECT_EQ(styled, 1);
    EXPECT_EQ(frameState, "complete late frame");
}

// Right clicks and context-menu requests never reach the page; a right press on
// the title bar still moves the window.
TEST(NewsWindow, RightClickFilter)
{
    LoopbackServer server;
    server.set("/index.php", {200, "<html><body>news</body></html>"});
    NewsWindow form;
    int styled = 0;
    QObject::connect(&form, &NewsWindow::pageStyled, [&] { ++styled; });
    form.navigate(QUrl(server.baseUrl() + "/index.php"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(QTest::qWaitFor([&] { return styled > 0; }, 20000));

    // The view hands its focus to an inner widget that takes the page's input, so the events are
    // sent there and not to the view.
    QWidget *page = form.browser()->focusProxy();
    ASSERT_NE(page, nullptr);
    EventProbe probe;
    // Qt calls the filter installed last first, so the probe comes before other filters already on
    // this widget. A right click missing from its list was therefore stopped before the widget's
    // own filters ran.
    page->installEventFilter(&probe);
    sendMouse(page, QEvent::MouseButtonPress, Qt::RightButton, {50, 50});
    sendMouse(page, QEvent::MouseButtonRelease, Qt::RightButton, {50, 50});
    sendMouse(page, QEvent::MouseButtonDblClick, Qt::RightButton, {50, 50});
    QContextMenuEvent menu(QContextMenuEvent::Mouse, {50, 50}, page->mapToGlobal(QPoint(50, 50)));
    QApplication::sendEvent(page, &menu);
    // The keyboard request goes to the view itself; the probe would notice it only if it were
    // passed on to the inner widget.
    QContextMenuEvent keyMenu(QContextMenuEvent::Keyboard, {50, 50}, form.browser()->mapToGlobal(QPoint(50, 50)));
    QApplication::sendEvent(form.browser(), &keyMenu);
    EXPECT_TRUE(probe.seen.isEmpty());

    // The control case: left clicks do arrive, so the empty list above is not due to a probe that
    // sees nothing.
    sendMouse(page, QEvent::MouseButtonPress, Qt::LeftButton, {50, 50});
    sendMouse(page, QEvent::MouseButtonRelease, Qt::LeftButton, {50, 50});
    EXPECT_EQ(probe.seen, (QList<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseButtonRelease}));
    page->removeEventFilter(&probe);

    // The offscreen platform has no window-system move, so the window follows the mouse itself.
    for (const char *handle : {"Image1", "Form_Caption"}) {
        SCOPED_TRACE(handle);
        QWidget *title = child(form, handle);
        const QPoint start = form.pos();
        // The real cursor is placed at the press point as well, so that it agrees with the
        // position carried by the event.
        QCursor::setPos(title->mapToGlobal(QPoint(100, 5)));
        sendMouse(title, QEvent::MouseButtonPress, Qt::RightButton, {100, 5});
        sendMouse(title, QEvent::MouseMove, Qt::RightButton, {130, 25});
        // From (100, 5) to (130, 25) the mouse travels 30 right and 20 down, and the window must
        // travel exactly as far.
        EXPECT_EQ(form.pos(), start + QPoint(30, 20));
        sendMouse(title, QEvent::MouseButtonRelease, Qt::RightButton, {130, 25});
        // After the release a further move with no button held must leave the window where it was
        // dropped.
        sendMouse(title, QEvent::MouseMove, Qt::NoButton, {160, 45});
        EXPECT_EQ(form.pos(), start + QPoint(30, 20));
    }
}

// The program itself, with a server that does not answer: it ends quietly.
TEST(QuendaCheck, EndsQuietlyWithoutAServer)
{
    // The program is copied into a temporary folder so that it runs beside settings written for
    // this test.
    test::TempDir dir;
    const QString program = QString::fromStdString(dir.file("quenda_check"));
    ASSERT_TRUE(QFile::copy(TABRIX_BINARY_DIR "/bin/quenda_check", program));
    // Plain INI text in spite of its extension.
    QFile settings(QString::fromStdString(dir.file("quenda.dll")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // Both addresses lead to a port without a listener, so the run needs no network and no outside
    // server.
    const QByteArray closed = "http://127.0.0.1:" + QByteArray::number(LoopbackServer::closedPort());
    settings.write("[down_link]\nlink_url=" + closed + "\ndown_url=" + closed + "\nsoft_name=x\n");
    // Closing flushes the text to disk, which must happen before the program starts.
    settings.close();

    QProcess run;
    run.start(program, {"qw_ogzn_mstqrf"});
    ASSERT_TRUE(run.waitForFinished(30000));
    // The exit status tells a crash from an ordinary end; the exit code alone would not.
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0);
}

} // namespace
