/*
 * Paints a strip 26 pixels high with a funnel, the filter text and a clear button. The text set
 * last decides the whole look: when it is empty, the hint text and pale colours show and the
 * button is disabled. A click on the button only emits clearRequested; the text stays until
 * setFilterText is called.
 */
#include "grid/FilterPanel.h"

#include "grid/GridStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace tabrix::grid {

FilterPanel::FilterPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FilterPanel"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    clear_ = new QToolButton(this);
    clear_->setObjectName(QStringLiteral("btn_filter_clear"));
    clear_->setText(QStringLiteral("清除过滤"));
    clear_->setToolTip(QStringLiteral("清除全部过滤条件"));
    clear_->setAutoRaise(true);
    clear_->setCursor(Qt::PointingHandCursor);
    clear_->setStyleSheet(QStringLiteral(
        "QToolButton { color: #005F8C; border: 1px solid transparent; border-radius: 2px; padding: 0 6px; }"
        "QToolButton:hover { border-color: #82C2E6; background: white; }"
        "QToolButton:disabled { color: #9FB6C6; }"));
    clear_->setEnabled(false);
    connect(clear_, &QToolButton::clicked, this, &FilterPanel::clearRequested);
}

QString FilterPanel::noFilterText()
{
    return QStringLiteral("未设置过滤条件");
}

QSize FilterPanel::sizeHint() const
{
    return QSize(200, 26);
}

void FilterPanel::setFilterText(const QString &text)
{
    text_ = text;
    clear_->setEnabled(!text.isEmpty());
    // The strip cuts a long text off, so the tooltip carries all of it.
    setToolTip(text);
    update();
}

void FilterPanel::resizeEvent(QResizeEvent *)
{
    const QSize hint = clear_->sizeHint();
    // At a width of 400 and a button 70 wide, the button starts at 324 and leaves 6 pixels at the
    // right.
    clear_->setGeometry(width() - hint.width() - 6, (height() - 20) / 2, hint.width(), 20);
}

void FilterPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), style::kSelect);
    p.setPen(style::kGridLine);
    p.drawLine(0, height() - 1, width(), height() - 1);

    // Funnel.
    p.setRenderHint(QPainter::Antialiasing);
    // The funnel is 10 high, so starting 5 above the middle centres it.
    const QPointF o(10, height() / 2.0 - 5);
    QPainterPath funnel;
    funnel.moveTo(o.x(), o.y());
    funnel.lineTo(o.x() + 11, o.y());
    funnel.lineTo(o.x() + 7, o.y() + 5);
    funnel.lineTo(o.x() + 7, o.y() + 10);
    funnel.lineTo(o.x() + 4, o.y() + 9);
    funnel.lineTo(o.x() + 4, o.y() + 5);
    funnel.closeSubpath();
    p.fillPath(funnel, text_.isEmpty() ? style::kHintText : style::kFrame);
    p.setRenderHint(QPainter::Antialiasing, false);

    // The text starts at 28 and ends 6 pixels before the button: with the button at 324 it is 290
    // wide and ends at 318.
    const QRect textRect(28, 0, clear_->geometry().left() - 34, height());
    p.setPen(text_.isEmpty() ? style::kHintText : QColor(Qt::black));
    const QString shown = text_.isEmpty() ? noFilterText() : text_;
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               fontMetrics().elidedText(shown, Qt::ElideRight, std::max(0, textRect.width())));
}

} // namespace tabrix::grid
