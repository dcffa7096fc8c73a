/*
 * Paints a title-bar button and its state entirely in code, with no images or style. The glyph
 * chosen at construction or by setGlyph() decides the symbol, the tooltip and whether the red or
 * the translucent colours are used. The state is not stored: look() works it out from the button
 * and the mouse each time it is asked, so the enter and leave handlers only have to request a
 * repaint.
 */
#include "widgets/CaptionButton.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tabrix {

namespace {
QString toolTipFor(CaptionButton::Glyph glyph)
{
    switch (glyph) {
    case CaptionButton::Glyph::Minimize:
        return QStringLiteral("最小化");
    case CaptionButton::Glyph::Maximize:
        return QStringLiteral("最大化");
    case CaptionButton::Glyph::Restore:
        return QStringLiteral("还原");
    case CaptionButton::Glyph::Close:
        return QStringLiteral("关闭");
    }
    return {};
}
} // namespace

CaptionButton::CaptionButton(const QString &objectName, Glyph glyph, QSize size, QWidget *parent)
    : QAbstractButton(parent), glyph_(glyph)
{
    setObjectName(objectName);
    setFixedSize(size);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setToolTip(toolTipFor(glyph));
}

// Changes symbol and tooltip together, so that a button switching between Maximize and Restore
// never shows one with the text of the other.
void CaptionButton::setGlyph(Glyph glyph)
{
    glyph_ = glyph;
    setToolTip(toolTipFor(glyph));
    update();
}

// Pressed is tested before hover, because the mouse is normally over the button while it is held
// down and Hot would otherwise hide Down.
CaptionButton::Look CaptionButton::look() const
{
    if (isDown())
        return Look::Down;
    if (underMouse())
        return Look::Hot;
    return Look::Normal;
}

void CaptionButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    update();
}

void CaptionButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

void CaptionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps it sharp
    // under antialiasing. The top is not inset, so the shape touches the window's edge. A 30 by 20
    // button gives a box from 0.5 to 29.5 across and 0 to 19.5 down.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0, -0.5, -0.5);
    const bool close = glyph_ == Glyph::Close;

    // The buttons hang from the top edge: square above, rounded below.
    QPainterPath shape;
    shape.moveTo(box.topLeft());
    shape.lineTo(box.topRight());
    shape.lineTo(box.right(), box.bottom() - 3);
    shape.quadTo(box.bottomRight(), QPointF(box.right() - 3, box.bottom()));
    shape.lineTo(box.left() + 3, box.bottom());
    shape.quadTo(box.bottomLeft(), QPointF(box.left(), box.bottom() - 3));
    shape.closeSubpath();

    QColor top;
    QColor bottom;
    switch (look()) {
    case Look::Normal:
        // Close is opaque red; the other glyphs use a translucent white that lets the title bar
        // show through, and a translucent dark blue when down.
        top = close ? QColor(0xD9, 0x6A, 0x5B) : QColor(255, 255, 255, 45);
        bottom = close ? QColor(0xB8, 0x3C, 0x2E) : QColor(255, 255, 255, 15);
        break;
    case Look::Hot:
        top = close ? QColor(0xF2, 0x85, 0x75) : QColor(255, 255, 255, 110);
        bottom = close ? QColor(0xD9, 0x4B, 0x3A) : QColor(255, 255, 255, 50);
        break;
    case Look::Down:
        top = close ? QColor(0x9E, 0x2C, 0x20) : QColor(0, 0x30, 0x60, 110);
        bottom = close ? QColor(0xC0, 0x44, 0x36) : QColor(0, 0x30, 0x60, 60);
        break;
    }
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(QColor(0, 0x33, 0x66, 150), 1));
    painter.drawPath(shape);

    // Glyph, nudged down by one pixel while pressed.
    const QPointF c = QRectF(rect()).center() + QPointF(0, look() == Look::Down ? 1.0 : 0.0);
    painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    switch (glyph_) {
    case Glyph::Minimize:
        painter.drawLine(c + QPointF(-4, 3), c + QPointF(4, 3));
        break;
    case Glyph::Maximize:
        painter.drawRect(QRectF(c + QPointF(-4.5, -3.5), QSizeF(9, 7)));
        break;
    case Glyph::Restore:
        painter.drawRect(QRectF(c + QPointF(-4.5, -1.5), QSizeF(7, 5.5)));
        // The rear window is an open line, so the part behind the front one stays undrawn. It
        // starts on the front rectangle's top edge at (-2, -1.5) and ends on its right edge at x =
        // -4.5 + 7 = 2.5.
        painter.drawPolyline(QPolygonF({c + QPointF(-2, -1.5), c + QPointF(-2, -4), c + QPointF(5, -4),
                                        c + QPointF(5, 1.5), c + QPointF(2.5, 1.5)}));
        break;
    case Glyph::Close: {
        const qreal r = 3.5;
        painter.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
        painter.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
        break;
    }
    }
}

} // namespace tabrix
