/*
 * Paints the column headings and turns mouse input into signals, column widths, drags and drops. A
 * left press is sorted out once, in mousePressEvent, as a resize, a filter button click or a
 * possible sort or drag; resizing_ and pressedSection_ carry that decision to the move and release
 * handlers. Filters, sort and groups are read from the grid model at each painting, so a repaint
 * is enough after a change. Sections count the indent column, while signals and drag data carry
 * data columns, so each crossing goes through dataColumn or modelColumn.
 */
#include "grid/FilterHeader.h"

#include "grid/GridMime.h"
#include "grid/GridStyle.h"
#include "grid/ResultGridModel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace tabrix::grid {

FilterHeader::FilterHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    // The base class's own clicking and moving stay off, since the handlers below do both; only
    // resizing is left to it.
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setStretchLastSection(false);
    setDefaultSectionSize(kDefaultColumnWidth);
    setMinimumSectionSize(20);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setAcceptDrops(true);
    // Moves must arrive without a pressed button too, so that the base class can show the resize
    // cursor over an edge.
    setMouseTracking(true);
}

QSize FilterHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    s.setHeight(style::kHeaderHeight);
    return s;
}

void FilterHeader::setGridModel(ResultGridModel *model)
{
    model_ = model;
    // The viewport is the receiver because the sections are painted there, not on the header
    // widget itself.
    connect(model, &ResultGridModel::viewStateChanged, viewport(), qOverload<>(&QWidget::update));
}

void FilterHeader::setFilterButtonsVisible(bool visible)
{
    filterButtons_ = visible;
    viewport()->update();
}

QRect FilterHeader::filterButtonRect(int section) const
{
    // The empty rectangle returned here contains no point, so callers can test a press against it
    // without asking first whether a button exists.
    if (!filterButtons_ || section == ResultGridModel::kIndentColumn || section < 0 || section >= count()
        || isSectionHidden(section))
        return {};
    // A section from 100 with width 80 ends at 180, so its button starts at 162 and leaves 3
    // pixels free at the right.
    const int right = sectionViewportPosition(section) + sectionSize(section);
    const int size = 15;
    return QRect(right - size - 3, (height() - size) / 2, size, size);
}

// ---------------------------------------------------------------- painting

void FilterHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, QColor(0xDD, 0xEB, 0xFC));
    fill.setColorAt(1, style::kHeader);
    painter->fillRect(rect, fill);
    painter->setPen(style::kHeaderLine);
    painter->drawLine(rect.right(), rect.top() + 3, rect.right(), rect.bottom() - 3);
    painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    // The indent column has no caption, and without a model there is none to ask for; both get the
    // background only. The painter is restored on this path as well.
    if (logicalIndex == ResultGridModel::kIndentColumn || model_ == nullptr) {
        painter->restore();
        return;
    }
    const int column = ResultGridModel::dataColumn(logicalIndex);
    QRect textRect = rect.adjusted(style::kCellPadding + 1, 0, -style::kCellPadding, -1);

    // Filter button at the right end.
    const QRect button = filterButtonRect(logicalIndex);
    if (!button.isEmpty()) {
        const bool active = model_->core().state().filters.count(column) > 0;
        painter->setPen(active ? style::kFrame : style::kHeaderLine);
        painter->setBrush(active ? QColor(Qt::white) : QColor(0xEE, 0xF5, 0xFD));
        painter->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        style::drawArrow(painter, QRectF(button).center(), true, active ? style::kFrame : style::kText, 3.5);
        // Button and arrow each shorten the text area in turn, so the arrow stands left of the
        // button and the caption left of both.
        textRect.setRight(button.left() - 3);
    }

    // Sort arrow: by the record sort, or by the group order of a grouped column.
    const SortState &sort = model_->core().state().sort;
    // A negative level means the column is not grouped. For a grouped column the group's direction
    // wins over the record sort.
    const int level = model_->core().groupedLevelOf(column);
    int order = 0; // 0 none, 1 ascending, 2 descending
    if (level >= 0)
        order = model_->core().state().groups[size_t(level)].descending ? 2 : 1;
    else if (sort.column == column)
        order = sort.descending ? 2 : 1;
    if (order != 0) {
        style::drawArrow(painter, QPointF(textRect.right() - 4, rect.center().y() + 0.5), order == 2, style::kText);
        // With the text area ending at 160, the arrow is centred at 156 and the caption must end
        // at 148.
        textRect.setRight(textRect.right() - 12);
    }

    const QString text = model_->headerData(logicalIndex, Qt::Horizontal).toString();
    painter->setPen(style::kText);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, textRect.width())));
    painter->restore();
}

void FilterHeader::paintEvent(QPaintEvent *event)
{
    QPainter background(viewport());
    background.fillRect(viewport()->rect(), style::kHeader);
    background.setPen(style::kHeaderLine);
    background.drawLine(0, height() - 1, width(), height() - 1);
    // Must end before the base call, which opens its own painter on the viewport; two cannot be
    // active on it at once.
    background.end();
    QHeaderView::paintEvent(event);
    // Columns 500 wide in total, scrolled by 100, end at 400; a viewport of 600 then leaves a
    // strip of 200 to fill.
    const int end = length() - offset();
    if (end < viewport()->width()) {
        // Right of the last column: the header's colour, not the style's empty section.
        QPainter rest(viewport());
        rest.fillRect(QRect(end, 0, viewport()->width() - end, height()), style::kHeader);
        rest.setPen(style::kHeaderLine);
        rest.drawLine(end, height() - 1, viewport()->width(), height() - 1);
    }
    if (dropMarker_ < 0)
        return;
    // Where a dragged column would land: two small arrows and a line.
    QPainter p(viewport());
    int x = 0;
    // dropMarker_ is a visual position, which has to become a logical one to find its x. The value
    // count() stands for the place after the last column.
    if (dropMarker_ < count()) {
        x = sectionViewportPosition(logicalIndex(dropMarker_));
    } else {
        const int last = logicalIndex(count() - 1);
        x = sectionViewportPosition(last) + sectionSize(last);
    }
    p.setPen(QPen(style::kFrame, 2));
    p.drawLine(x, 1, x, height() - 2);
}

// ---------------------------------------------------------------- mouse

bool FilterHeader::onHandle(int x) const
{
    // With a grip margin of 4 this is 5, so for a section from 100 to 180 its own edge begins at
    // 175, and x below 105 belongs to the section before it.
    const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin) + 1;
    const int section = logicalIndexAt(x);
    if (section < 0)
        return false;
    const int left = sectionViewportPosition(section);
    const int right = left + sectionSize(section);
    if (section != ResultGridModel::kIndentColumn && x >= right - margin)
        return sectionResizeMode(section) == Interactive;
    if (x < left + margin && visualIndex(section) > 0) {
        // The neighbour is looked up by visual position, because after a move the section to the
        // left need not have the next lower logical index.
        const int previous = logicalIndex(visualIndex(section) - 1);
        return previous != ResultGridModel::kIndentColumn && sectionResizeMode(previous) == Interactive;
    }
    return false;
}

void FilterHeader::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Clears what an earlier press may have left, so its release cannot count for this one.
    pressedSection_ = -1;
    resizing_ = false;
    if (event->button() != Qt::LeftButton) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    // Tested before the filter button, since the two overlap: in a section ending at 180 the
    // button covers 162 to 177 and a 5-pixel grip starts at 175.
    if (onHandle(pos.x())) {
        resizing_ = true;
        QHeaderView::mousePressEvent(event);
        return;
    }
    const int section = logicalIndexAt(pos.x());
    // Also catches -1, a press beside all the columns.
    if (section <= ResultGridModel::kIndentColumn)
        return;
    if (filterButtonRect(section).contains(pos)) {
        // pressedSection_ is still -1 here, so the release that follows does not sort as well.
        emit filterButtonClicked(ResultGridModel::dataColumn(section));
        return;
    }
    pressedSection_ = section;
    pressPos_ = pos;
}

void FilterHeader::mouseMoveEvent(QMouseEvent *event)
{
    // The base class needs these moves to resize, and to change the cursor while no button is
    // held.
    if (resizing_ || pressedSection_ < 0) {
        QHeaderView::mouseMoveEvent(event);
        return;
    }
    if ((event->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        const int section = pressedSection_;
        // Cleared before the drag starts, because the drag runs its own event loop and a release
        // after it must not sort.
        pressedSection_ = -1;
        startColumnDrag(section);
    }
}

void FilterHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (resizing_) {
        resizing_ = false;
        QHeaderView::mouseReleaseEvent(event);
        return;
    }
    const int section = pressedSection_;
    pressedSection_ = -1;
    // Sorting needs the release over the same section; sliding off a header cancels the click.
    if (section > ResultGridModel::kIndentColumn && logicalIndexAt(event->position().toPoint().x()) == section)
        emit sortClicked(ResultGridModel::dataColumn(section));
}

void FilterHeader::contextMenuEvent(QContextMenuEvent *event)
{
    const int section = logicalIndexAt(event->pos().x());
    if (section > ResultGridModel::kIndentColumn)
        emit columnMenuRequested(ResultGridModel::dataColumn(section), event->globalPos());
}

bool FilterHeader::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && model_ != nullptr) {
        // The whole caption of a header that cuts it off.
        auto *help = static_cast<QHelpEvent *>(event);
        const int section = logicalIndexAt(help->pos().x());
        const QString caption = section > ResultGridModel::kIndentColumn
                                    ? model_->headerData(section, Qt::Horizontal).toString()
                                    : QString();
        // An estimate: 12 pixels are taken off for a sort arrow, and 20 for a button while
        // filtering is on, even if this column shows neither.
        const int room = sectionSize(section) - 2 * style::kCellPadding - (filterButtons_ ? 20 : 0) - 12;
        if (!caption.isEmpty() && fontMetrics().horizontalAdvance(caption) > room)
            QToolTip::showText(help->globalPos(), caption, viewport());
        else
            QToolTip::hideText();
        // Reported as handled, so the base class does not show a tooltip of its own.
        return true;
    }
    return QHeaderView::viewportEvent(event);
}

void FilterHeader::startColumnDrag(int section)
{
    auto *drag = new QDrag(this);
    drag->setMimeData(columnMime(kColumnMime, ResultGridModel::dataColumn(section)));
    const QRect r(sectionViewportPosition(section), 0, sectionSize(section), height());
    QPixmap image = viewport()->grab(r);
    drag->setPixmap(image);
    // Keeps the image under the mouse where it was gripped: a press at x 130 in a section from 100
    // gives a hot spot of 30.
    drag->setHotSpot(pressPos_ - r.topLeft());
    // Blocks until the drop or a cancel.
    drag->exec(Qt::MoveAction);
}

// ---------------------------------------------------------------- drops: move a column, or ungroup

int FilterHeader::dropVisualIndex(int x) const
{
    int visual = visualIndexAt(x);
    // Beside the columns: the first place after the indent column on the left, the place after the
    // last column on the right.
    if (visual < 0)
        return x < 0 ? 1 : count();
    const int logical = logicalIndex(visual);
    // The half under the mouse decides. For a section from 100 to 180, x 130 lands before it and x
    // 150 after it.
    if (x > sectionViewportPosition(logical) + sectionSize(logical) / 2)
        ++visual;
    return std::max(1, visual); // never in front of the indent column
}

void FilterHeader::dragEnterEvent(QDragEnterEvent *event)
{
    if (isGridDrag(event->mimeData()))
        event->acceptProposedAction();
}

void FilterHeader::dragMoveEvent(QDragMoveEvent *event)
{
    if (!isGridDrag(event->mimeData()))
        return;
    event->acceptProposedAction();
    // dropEvent uses the same calculation, so the column lands where the line was shown.
    dropMarker_ = dropVisualIndex(event->position().toPoint().x());
    viewport()->update();
}

void FilterHeader::dragLeaveEvent(QDragLeaveEvent *)
{
    dropMarker_ = -1;
    viewport()->update();
}

void FilterHeader::dropEvent(QDropEvent *event)
{
    dropMarker_ = -1;
    viewport()->update();
    const int target = dropVisualIndex(event->position().toPoint().x());
    int column = columnOf(event->mimeData(), kColumnMime);
    // No header was dragged, so it may be a column from the group-by box, which has to leave its
    // group before it is placed.
    if (column < 0) {
        column = columnOf(event->mimeData(), kGroupMime);
        if (column < 0 || model_ == nullptr)
            return;
        model_->ungroup(column);
    }
    event->acceptProposedAction();
    const int from = visualIndex(ResultGridModel::modelColumn(column));
    if (from < 0)
        return;
    // The target counts the dragged column itself. Moving from 2 to before 5 ends at 4, as taking
    // it out shifts the rest left; from 5 to before 2 ends at 2.
    moveSection(from, target > from ? target - 1 : target);
}

} // namespace tabrix::grid
