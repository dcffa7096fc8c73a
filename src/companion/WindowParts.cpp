#include "companion/WindowParts.h"

#include "widgets/Theme.h"

#include <QLinearGradient>
#include <QPainter>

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

} // namespace tabrix::companion
