/*
 * Draws one piece of a window frame, chosen by the look given at construction, and passes mouse
 * presses on as signals. Painting goes from back to front: a gradient over the whole rectangle,
 * then the border and highlight lines, then the dots of the grip. Neighbouring title or bottom
 * pieces share a gradient helper, so pieces of equal height join without a visible step. The
 * widget does not move or resize the window itself; that is left to whoever connects to the
 * signals.
 */
#include "widgets/FrameImage.h"

#include "widgets/Theme.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace tabrix {

namespace {

// The colour changes quickly between 0.45 and 0.5, which gives the bar a glossy break at
// mid-height instead of an even fade.
void fillTitleGradient(QPainter &p, const QRect &r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, theme::kTitleTop.lighter(112));
    g.setColorAt(0.45, theme::kTitleTop);
    g.setColorAt(0.5, theme::kTitleBottom.lighter(108));
    g.setColorAt(1.0, theme::kTitleBottom);
    p.fillRect(r, g);
}

void fillBottomGradient(QPainter &p, const QRect &r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, theme::kTitleBottom.lighter(115));
    g.setColorAt(1.0, theme::kTitleBottom.darker(108));
    p.fillRect(r, g);
}

// Runs across the strip, with the dark line colour on the window's outer side and the light one
// towards the body; outerOnLeft mirrors it for the right edge.
void fillEdge(QPainter &p, const QRect &r, bool outerOnLeft)
{
    QLinearGradient g(r.topLeft(), r.topRight());
    const QColor outer = theme::kTitleLine;
    const QColor inner = theme::kTitleBottom.lighter(125);
    g.setColorAt(0.0, outerOnLeft ? outer : inner);
    g.setColorAt(1.0, outerOnLeft ? inner : outer);
    p.fillRect(r, g);
}

} // namespace

FrameImage::FrameImage(const QString &objectName, Look look, QWidget *parent) : QWidget(parent), look_(look)
{
    setObjectName(objectName);
    // Qt does not clear the background for this widget, so every look has to fill its whole
    // rectangle before drawing lines; a new look that left pixels unpainted would show stale
    // content.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FrameImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    switch (look_) {
    case Look::TitleCornerLeft:
    case Look::TitleInnerLeft:
    case Look::TitleFill:
    case Look::TitleInnerRight:
    case Look::TitleCornerRight:
        fillTitleGradient(p, r);
        p.setPen(theme::kTitleLine);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        if (look_ == Look::TitleCornerLeft)
            p.drawLine(r.topLeft(), r.bottomLeft());
        if (look_ == Look::TitleCornerRight)
            p.drawLine(r.topRight(), r.bottomRight());
        p.setPen(theme::kHighlightLine);
        if (look_ != Look::TitleCornerLeft && look_ != Look::TitleCornerRight)
            p.drawLine(r.topLeft(), r.topRight());
        // The inner highlight stops one pixel short at both ends, so it does not overwrite the
        // dark line along the bottom.
        if (look_ == Look::TitleInnerLeft)
            p.drawLine(r.topLeft() + QPoint(0, 1), r.bottomLeft() - QPoint(0, 1));
        if (look_ == Look::TitleInnerRight)
            p.drawLine(r.topRight() + QPoint(0, 1), r.bottomRight() - QPoint(0, 1));
        break;
    case Look::EdgeLeft:
        fillEdge(p, r, true);
        break;
    case Look::EdgeRight:
        fillEdge(p, r, false);
        break;
    case Look::Separator: {
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0.0, theme::kBackground);
        g.setColorAt(0.5, theme::kPanelBorder);
        g.setColorAt(1.0, theme::kBackground);
        p.fillRect(r, g);
        break;
    }
    case Look::HorizontalLine: {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0.0, theme::kPanelBorder);
        g.setColorAt(1.0, theme::kFrameBlue);
        p.fillRect(r, g);
        break;
    }
    case Look::BottomCornerLeft:
    case Look::BottomInner:
    case Look::BottomFill:
    case Look::BottomGrip:
    case Look::BottomCornerRight:
        fillBottomGradient(p, r);
        p.setPen(theme::kHighlightLine);
        p.drawLine(r.topLeft(), r.topRight());
        p.setPen(theme::kTitleLine);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        if (look_ == Look::BottomCornerLeft)
            p.drawLine(r.topLeft(), r.bottomLeft());
        if (look_ == Look::BottomCornerRight)
            p.drawLine(r.topRight(), r.bottomRight());
        if (look_ == Look::BottomGrip) {
            // Three rows of dots falling to the corner, the usual sizing grip.
            p.setPen(Qt::NoPen);
            for (int row = 0; row < 3; ++row) {
                for (int col = 0; col <= row; ++col) {
                    // Dots are 2 pixels wide at a pitch of 3, leaving a gap of 1. Row 0 has one
                    // dot at right - 2, bottom - 10; row 2 has three, at right - 2, - 5 and - 8,
                    // on bottom - 4.
                    const int x = r.right() - 2 - col * 3;
                    const int y = r.bottom() - 4 - (2 - row) * 3;
                    p.fillRect(QRect(x, y, 2, 2), theme::kHighlightLine);
                }
            }
        }
        break;
    case Look::ToolBar: {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0.0, QColor(0xFB, 0xFD, 0xFF));
        g.setColorAt(1.0, QColor(0xD9, 0xEA, 0xF4));
        p.fillRect(r, g);
        p.setPen(theme::kPanelBorder);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        break;
    }
    }
}

// Accepting the event keeps the press from travelling on to the parent widget, which would
// otherwise receive it as well.
void FrameImage::mousePressEvent(QMouseEvent *event)
{
    emit pressed(event->button());
    event->accept();
}

// Qt delivers the second press of a double click here instead of to mousePressEvent(), so a double
// click emits pressed once, then doubleClicked.
void FrameImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit doubleClicked();
    event->accept();
}

} // namespace tabrix
