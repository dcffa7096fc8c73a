/*
 * Paints a rounded button whose gradient, border and text colour follow its state. The enter and
 * leave handlers keep the hover flag and request a repaint; paintEvent() combines it with the
 * pressed, checked and enabled states of the base class.
 */
#include "widgets/GradientButton.h"

#include "widgets/Theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tabrix {

GradientButton::GradientButton(const QString &text, QWidget *parent) : QAbstractButton(parent)
{
    setText(text);
    setAttribute(Qt::WA_Hover);
    setFont(theme::interfaceFont(13));
    setCursor(Qt::PointingHandCursor);
}

void GradientButton::enterEvent(QEnterEvent *event)
{
    hot_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void GradientButton::leaveEvent(QEvent *event)
{
    hot_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void GradientButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A checked toggle button looks the same as a pressed one, so it stays dark after the mouse is
    // released.
    const bool down = isDown() || isChecked();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    // The order sets the priority: disabled hides every other fill, and down wins over hover,
    // since a pressed button is usually hovered too.
    if (!isEnabled()) {
        g.setColorAt(0, QColor(0xF2, 0xF5, 0xF7));
        g.setColorAt(1, QColor(0xDD, 0xE3, 0xE8));
    } else if (down) {
        g.setColorAt(0, QColor(0x1C, 0x86, 0xC8));
        g.setColorAt(1, QColor(0x0A, 0x5E, 0x9A));
    } else if (hot_) {
        g.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
        g.setColorAt(1, QColor(0xC6, 0xE6, 0xF8));
    } else {
        g.setColorAt(0, QColor(0xFB, 0xFD, 0xFF));
        g.setColorAt(1, QColor(0xD9, 0xEA, 0xF4));
    }
    QPainterPath shape;
    shape.addRoundedRect(r, 4, 4);
    p.fillPath(shape, g);
    p.setPen(down ? QColor(0x05, 0x4A, 0x7C) : theme::kPanelBorder);
    p.drawPath(shape);

    // White text is kept for the dark down fill; the light fills take grey or dark blue.
    p.setPen(!isEnabled() ? QColor(0x9A, 0xA8, 0xB2) : down ? QColor(Qt::white) : theme::kDarkBlueText);
    p.setFont(font());
    // Captions start with blanks, as the layout gives them; show them as given.
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tabrix
