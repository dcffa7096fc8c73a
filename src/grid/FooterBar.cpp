/*
 * Paints a strip of summary texts beneath a grid's columns and shows a tooltip for those that are
 * cut off. It keeps neither geometry nor texts: cellRect() asks the view's header and text() asks
 * the model on each call, and painting and tooltips both go through these two, so they agree on
 * what lies where. Changes in the header and horizontal scrolling merely ask for a repaint. The
 * view must exist, with its header, before the bar is built.
 */
#include "grid/FooterBar.h"

#include "grid/FilterHeader.h"
#include "grid/GridStyle.h"
#include "grid/GridView.h"
#include "grid/ResultGridModel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace tabrix::grid {

FooterBar::FooterBar(GridView *view, QWidget *parent) : QWidget(parent), view_(view)
{
    setObjectName(QStringLiteral("FooterBar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // update() only schedules a paint, so several signals from one layout change end in a single
    // repaint.
    auto repaint = [this] { update(); };
    FilterHeader *header = view->filterHeader();
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

QSize FooterBar::sizeHint() const
{
    return QSize(200, style::kFooterHeight);
}

QString FooterBar::text(int column) const
{
    ResultGridModel *model = view_->gridModel();
    return model != nullptr ? model->core().footerText(column) : QString();
}

QRect FooterBar::cellRect(int column) const
{
    const FilterHeader *header = view_->filterHeader();
    const int section = ResultGridModel::modelColumn(column);
    // A section the header doesn't have yet, or one that is hidden, gives an empty rectangle,
    // which both callers pass over.
    if (section >= header->count() || header->isSectionHidden(section))
        return {};
    // Section positions count from the viewport's left edge and already include scrolling; adding
    // the viewport's x turns them into the view's coordinates.
    const int x = header->sectionViewportPosition(section) + view_->viewport()->x();
    return QRect(x, 0, header->sectionSize(section), height());
}

bool FooterBar::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && view_->gridModel() != nullptr) {
        // The whole text of a footer that its column cuts off.
        auto *help = static_cast<QHelpEvent *>(event);
        for (int c = 0; c < view_->gridModel()->core().columnCount(); ++c) {
            const QRect cell = cellRect(c);
            if (!cell.contains(help->pos()))
                continue;
            const QString shown = text(c);
            // A cell 100 wide gives a hint for texts wider than 88, while paintEvent() leaves 89
            // for the text, so whatever is cut there has its hint.
            if (fontMetrics().horizontalAdvance(shown) > cell.width() - 2 * style::kCellPadding - 4) {
                QToolTip::showText(help->globalPos(), shown, this);
                return true;
            }
        }
        // Also reached when the text fits or no cell is hit, so that an older hint doesn't linger.
        QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void FooterBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, style::kHeader);
    fill.setColorAt(1, QColor(0xBC, 0xD7, 0xF5));
    p.fillRect(rect(), fill);
    p.setPen(style::kHeaderLine);
    p.drawLine(0, 0, width(), 0);
    ResultGridModel *model = view_->gridModel();
    if (model == nullptr)
        return;
    const int viewportRight = view_->viewport()->x() + view_->viewport()->width();
    // Keeps partly scrolled cells from being painted beside the columns, for instance under the
    // vertical scroll bar.
    p.setClipRect(QRect(view_->viewport()->x(), 0, view_->viewport()->width(), height()));
    for (int c = 0; c < model->core().columnCount(); ++c) {
        const QRect cell = cellRect(c);
        if (cell.isEmpty() || cell.right() < 0 || cell.left() > viewportRight)
            continue;
        const QString shown = text(c);
        if (shown.isEmpty())
            continue;
        const QRect box = cell.adjusted(2, 3, -3, -3);
        p.setPen(style::kHeaderLine);
        p.setBrush(QColor(0xEE, 0xF5, 0xFD));
        // An outline covers one pixel more than its rectangle at the right and bottom, hence the
        // -1.
        p.drawRect(box.adjusted(0, 0, -1, -1));
        const HorzAlignment a = model->core().column(c).footerAlignmentHorz;
        const Qt::Alignment h = a == HorzAlignment::Left     ? Qt::AlignLeft
                                : a == HorzAlignment::Center ? Qt::AlignHCenter
                                                             : Qt::AlignRight;
        const QRect textRect = box.adjusted(style::kCellPadding - 1, 0, -style::kCellPadding + 1, 0);
        p.setPen(Qt::black);
        // In a very narrow column the text rectangle gets a negative width; the elision then works
        // with 0.
        p.drawText(textRect, int(h | Qt::AlignVCenter) | Qt::TextSingleLine,
                   fontMetrics().elidedText(shown, Qt::ElideRight, std::max(0, textRect.width())));
    }
}

} // namespace tabrix::grid
