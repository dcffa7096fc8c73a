/*
 * Draws a window's caption button entirely in code, with no images. The glyph, the hover flag and
 * the pressed state of QAbstractButton decide the look; a change of glyph or hover only stores the
 * new value and asks for a repaint, and paintEvent() reads them all afresh.
 */
#include "shell/CaptionButton.h"

#include "common/Theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tabrix {

CaptionButton::CaptionButton(Glyph glyph, QSize size, QWidget *parent)
    : QAbstractButton(parent), glyph_(glyph), size_(size)
{
    setFixedSize(size);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::ArrowCursor);
}

void CaptionButton::setGlyph(Glyph glyph)
{
    glyph_ = glyph;
    update();
}

void CaptionButton::enterEvent(QEnterEvent *event)
{
    hot_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CaptionButton::leaveEvent(QEvent *event)
{
    hot_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CaptionButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so that the one pixel wide border falls on whole pixels and is not cut
    // off at the edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool close = glyph_ == Glyph::Close;

    // Normal: glass on the title bar; hot: lit (red for close).
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    if (hot_ || isDown()) {
        const QColor top = close ? QColor(0xF0, 0x8A, 0x7A) : QColor(0x7C, 0xC8, 0xF2);
        const QColor bottom = close ? QColor(0xC4, 0x2B, 0x1C) : QColor(0x1E, 0x8A, 0xD0);
        // Pressing swaps the two colours, which makes the button look sunken.
        g.setColorAt(0, isDown() ? bottom : top);
        g.setColorAt(1, isDown() ? top : bottom);
    } else {
        g.setColorAt(0, QColor(255, 255, 255, 70));
        g.setColorAt(1, QColor(255, 255, 255, 15));
    }
    QPainterPath shape;
    shape.addRoundedRect(r, 3, 3);
    p.fillPath(shape, g);
    p.setPen(QColor(0, 0x3F, 0x6A, 150));
    p.drawPath(shape);

    // The glyph, white with a faint shadow.
    const QPointF c = r.center();
    auto drawGlyph = [&](const QColor &color, QPointF offset) {
        QPen pen(color, 1.6);
        pen.setCapStyle(Qt::SquareCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        switch (glyph_) {
        case Glyph::Minimize:
            p.drawLine(c + offset + QPointF(-4, 3), c + offset + QPointF(4, 3));
            break;
        case Glyph::Maximize:
            p.drawRect(QRectF(c + offset + QPointF(-4.5, -4), QSizeF(9, 8)));
            break;
        // The front window spans x -4.5 to 2.5. The polyline is the part of the rear window that
        // shows behind it, so it starts on the front one's top edge and ends on its right edge.
        case Glyph::Restore:
            p.drawRect(QRectF(c + offset + QPointF(-4.5, -1.5), QSizeF(7, 6)));
            p.drawPolyline(QPolygonF({c + offset + QPointF(-2, -1.5), c + offset + QPointF(-2, -4.5),
                                      c + offset + QPointF(5, -4.5), c + offset + QPointF(5, 1.5),
                                      c + offset + QPointF(2.5, 1.5)}));
            break;
        case Glyph::Close:
            p.drawLine(c + offset + QPointF(-4, -4), c + offset + QPointF(4, 4));
            p.drawLine(c + offset + QPointF(4, -4), c + offset + QPointF(-4, 4));
            break;
        }
    };
    // The shadow goes first, so that the white glyph covers it except for the 0.6 pixel offset.
    drawGlyph(QColor(0, 0x30, 0x50, 120), QPointF(0.6, 0.6));
    drawGlyph(Qt::white, QPointF(0, 0));
}

} // namespace tabrix
