#include "companion/WindowParts.h"

#include "common/Theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tabrix::companion {

// ---------------------------------------------------------------- GradientPanel

GradientPanel::GradientPanel(const QString &objectName, QColor top, QColor bottom, QWidget *parent)
    : QWidget(parent), top_(top), bottom_(bottom)
{
    setObjectName(objectName);
}

void GradientPanel::setBorder(QColor colour, Qt::Edges edges)
{
    border_ = colour;
    borderEdges_ = edges;
    update();
}

void GradientPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, top_);
    gradient.setColorAt(1, bottom_);
    painter.fillRect(rect(), gradient);
    if (borderEdges_ == Qt::Edges())
        return;
    const int right = width() - 1;
    const int bottom = height() - 1;
    if (borderEdges_ & Qt::LeftEdge)
        painter.fillRect(0, 0, 1, height(), border_);
    if (borderEdges_ & Qt::RightEdge)
        painter.fillRect(right, 0, 1, height(), border_);
    if (borderEdges_ & Qt::TopEdge)
        painter.fillRect(0, 0, width(), 1, border_);
    if (borderEdges_ & Qt::BottomEdge)
        painter.fillRect(0, bottom, width(), 1, border_);
}

// ---------------------------------------------------------------- TitleImage

TitleImage::TitleImage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
}

void TitleImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient base(0, 0, 0, height());
    base.setColorAt(0.0, theme::kTitleTop);
    base.setColorAt(1.0, theme::kTitleBottom);
    painter.fillRect(rect(), base);
    // Gloss over the upper half and a dark line along the bottom.
    QLinearGradient gloss(0, 0, 0, height() / 2.0);
    gloss.setColorAt(0, QColor(255, 255, 255, 70));
    gloss.setColorAt(1, QColor(255, 255, 255, 10));
    painter.fillRect(QRect(0, 0, width(), height() / 2), gloss);
    painter.fillRect(0, height() - 1, width(), 1, theme::kTitleLine);
}

// ---------------------------------------------------------------- CaptionButton

CaptionButton::CaptionButton(const QString &objectName, Glyph glyph, QWidget *parent)
    : QAbstractButton(parent), glyph_(glyph)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setToolTip(glyph == Glyph::Close ? QStringLiteral("关闭") : QStringLiteral("最小化"));
}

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
    const QPointF centre = QRectF(rect()).center() + QPointF(0, look() == Look::Down ? 1.0 : 0.0);
    painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    if (close) {
        const qreal r = 3.5;
        painter.drawLine(centre + QPointF(-r, -r), centre + QPointF(r, r));
        painter.drawLine(centre + QPointF(-r, r), centre + QPointF(r, -r));
    } else {
        painter.drawLine(centre + QPointF(-4, 3), centre + QPointF(4, 3));
    }
}

} // namespace tabrix::companion
