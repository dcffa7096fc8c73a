/*
 * Paints a small panel at once before a handler blocks the event loop, and keeps a list of the
 * living panels so that one static call can hide them all before a message box. The constructor
 * adds a panel to that list and the destructor removes it, so the hook never meets a deleted
 * panel. The cursor guard is independent of the panels: its destructor undoes what its constructor
 * set.
 */
#include "widgets/WaitPanel.h"

#include "common/Messages.h"

#include "widgets/Theme.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tabrix {

namespace {
// The waiting panels alive now (single-threaded: the user-interface thread).
QList<WaitPanel *> &livingPanels()
{
    static QList<WaitPanel *> panels;
    return panels;
}
} // namespace

WaitPanel::WaitPanel(const QString &objectName, const QString &text, QWidget *parent) : QWidget(parent), text_(text)
{
    // From the first panel on, every message box hides the shown panels first.
    setBeforeMessageHook(&WaitPanel::hideShownPanels);
    livingPanels().append(this);
    setObjectName(objectName);
    resize(233, 41);
    setFont(theme::interfaceFont(13, true));
    hide();
}

WaitPanel::~WaitPanel()
{
    livingPanels().removeOne(this);
}

void WaitPanel::hideShownPanels()
{
    for (WaitPanel *panel : livingPanels())
        panel->hide();
}

void WaitPanel::showNow()
{
    // A panel without a parent keeps its position. In a parent 633 wide, the 233-wide panel starts
    // at x = 200.
    if (QWidget *p = parentWidget())
        move((p->width() - width()) / 2, (p->height() - height()) / 2);
    show();
    raise();
    // Paints immediately, where update() would wait for an event loop that the caller is about to
    // block.
    repaint();
    // Let the window system put the panel on the screen before the handler blocks.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WaitPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the whole one-pixel outline inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    g.setColorAt(1, theme::kPanelTitleEnd);
    QPainterPath shape;
    shape.addRoundedRect(r, 4, 4);
    p.fillPath(shape, g);
    p.setPen(theme::kFrameBlue);
    p.drawPath(shape);
    p.setPen(theme::kDarkBlueText);
    p.drawText(rect(), Qt::AlignCenter, text_);
}

WaitCursor::WaitCursor() : overApplication_(true)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::WaitCursor(QWidget *window) : window_(window)
{
    if (window_ != nullptr)
        window_->setCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    if (overApplication_)
        QApplication::restoreOverrideCursor();
    else if (window_ != nullptr)
        window_->unsetCursor();
}

} // namespace tabrix
