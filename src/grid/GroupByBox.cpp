/*
 * Shows the grouping levels as a staircase of chips and turns clicks, drags and drops on them into
 * calls on the model. No chip list is kept: painting, hit testing and the drop marker work out the
 * geometry from the model's current groups through chipRect(), so they cannot disagree. A left
 * press on a chip is remembered in pressedChip_ and ends either as a drag, once the pointer has
 * moved far enough, or as a sort toggle on release. Drags carry the column number instead of the
 * level, because levels can shift while a drag runs.
 */
#include "grid/GroupByBox.h"

#include "grid/GridMime.h"
#include "grid/GridStyle.h"
#include "grid/ResultGridModel.h"

#include <QApplication>
#include <QDrag>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tabrix::grid {

namespace {
constexpr int kChipHeight = 22;
constexpr int kChipTop = 6;
constexpr int kChipGap = 18;
constexpr int kLeft = 8;
constexpr int kStep = 14; // each level a little lower, as a staircase
} // namespace

GroupByBox::GroupByBox(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GroupByBox"));
    setAcceptDrops(true);
    setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString GroupByBox::emptyText()
{
    return QStringLiteral("拖动列标题到此处以按该列分组");
}

void GroupByBox::setGridModel(ResultGridModel *model)
{
    model_ = model;
    // A changed number of levels changes the height in sizeHint(), and the fixed vertical policy
    // makes the layout follow it, so the geometry must be announced as well as repainted. Column
    // changes below need just a repaint, as captions affect the chip widths but not the height.
    connect(model, &ResultGridModel::viewStateChanged, this, [this] {
        updateGeometry();
        update();
    });
    connect(model, &ResultGridModel::columnsChanged, this, qOverload<>(&QWidget::update));
}

QSize GroupByBox::sizeHint() const
{
    const int levels = model_ != nullptr ? model_->groupLevels() : 0;
    // The first chip needs its full height and further ones add a step: three levels give 12 + 22
    // + 2 * 14 = 62. Without groups the height is that of one chip, which leaves room for the hint
    // text.
    return QSize(200, kChipTop * 2 + kChipHeight + std::max(0, levels - 1) * kStep);
}

// Checks neither the model nor the level, so callers must do that first. A column number out of
// range gives an empty caption, and the chip is still drawn.
QString GroupByBox::chipText(int level) const
{
    const auto &groups = model_->core().state().groups;
    const int column = groups[size_t(level)].column;
    return column >= 0 && column < model_->core().columnCount() ? model_->core().column(column).caption : QString();
}

QRect GroupByBox::chipRect(int level) const
{
    if (model_ == nullptr || level < 0 || level >= model_->groupLevels())
        return {};
    // The 44 pixels beside the caption hold its left margin, the sort arrow and the cross. With
    // captions 30 and 40 pixels wide, chip 0 starts at 8 and is 74 wide, and chip 1 starts at 8 +
    // 74 + 18 = 100, 14 pixels lower.
    int x = kLeft;
    for (int l = 0; l < level; ++l)
        x += fontMetrics().horizontalAdvance(chipText(l)) + 44 + kChipGap;
    const int width = fontMetrics().horizontalAdvance(chipText(level)) + 44;
    return QRect(x, kChipTop + level * kStep, width, kChipHeight);
}

QRect GroupByBox::removeRect(int level) const
{
    const QRect chip = chipRect(level);
    if (chip.isEmpty())
        return {};
    return QRect(chip.right() - 15, chip.top() + (chip.height() - 11) / 2, 11, 11);
}

int GroupByBox::chipAt(const QPoint &pos) const
{
    for (int l = 0; model_ != nullptr && l < model_->groupLevels(); ++l) {
        if (chipRect(l).contains(pos))
            return l;
    }
    return -1;
}

// Turns a drop position into an insert level from 0 to the number of levels, where the last means
// after the existing chips. The height is ignored, so the pointer need not touch a chip. For a
// chip from 8 to 81 the middle is 44: x = 30 gives its own level, x = 60 the next one.
int GroupByBox::levelAt(int x) const
{
    const int levels = model_ != nullptr ? model_->groupLevels() : 0;
    for (int l = 0; l < levels; ++l) {
        if (x < chipRect(l).center().x())
            return l;
    }
    return levels;
}

void GroupByBox::dropColumnAt(int column, int x)
{
    // A dragged chip still counts among the levels here, since its group stays in place until
    // groupBy() runs.
    if (model_ != nullptr)
        model_->groupBy(column, levelAt(x));
}

// ---------------------------------------------------------------- painting

void GroupByBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xD6, 0xE6, 0xF1));
    p.setPen(style::kHeaderLine);
    p.drawLine(0, height() - 1, width(), height() - 1);
    const int levels = model_ != nullptr ? model_->groupLevels() : 0;
    if (levels == 0) {
        p.setPen(style::kHintText);
        p.drawText(rect().adjusted(kLeft + 2, 0, -kLeft, 0), Qt::AlignLeft | Qt::AlignVCenter, emptyText());
    }
    // Switched on after the bottom line so that this line stays sharp. The half-pixel inset of the
    // chip outlines puts their strokes on pixel centres for the same reason.
    p.setRenderHint(QPainter::Antialiasing);
    for (int l = 0; l < levels; ++l) {
        const QRect chip = chipRect(l);
        if (l > 0) {
            // Connector from the previous chip.
            const QRect prev = chipRect(l - 1);
            p.setPen(QPen(style::kText, 1));
            const int x = prev.left() + 10;
            // Runs down from below the previous chip to the middle of this one, here from y = 28
            // to 30 for the first pair. A kStep under 12 would put that middle above the start of
            // the line.
            p.drawLine(x, prev.bottom() + 1, x, chip.center().y());
            p.drawLine(x, chip.center().y(), chip.left() - 1, chip.center().y());
        }
        QLinearGradient fill(chip.topLeft(), chip.bottomLeft());
        fill.setColorAt(0, QColor(0xEE, 0xF5, 0xFD));
        fill.setColorAt(1, style::kHeader);
        p.setPen(style::kPanelBorder);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        p.setPen(style::kText);
        p.drawText(chip.adjusted(8, 0, -30, 0), Qt::AlignLeft | Qt::AlignVCenter, chipText(l));
        // order arrow
        const bool descending = model_->core().state().groups[size_t(l)].descending;
        style::drawArrow(&p, QPointF(chip.right() - 26, chip.center().y() + 0.5), descending, style::kText);
        // remove cross
        const QRectF cross = QRectF(removeRect(l)).adjusted(2.5, 2.5, -2.5, -2.5);
        p.setPen(QPen(style::kText, 1.4));
        p.drawLine(cross.topLeft(), cross.bottomRight());
        p.drawLine(cross.topRight(), cross.bottomLeft());
    }
    // -1 means that no drag is over the box. Otherwise the marker stands in the gap before the
    // chip at that level, after the last chip, or near the left edge when there are no groups.
    if (dropMarker_ >= 0) {
        int x = kLeft - 4;
        if (dropMarker_ < levels)
            x = chipRect(dropMarker_).left() - kChipGap / 2;
        else if (levels > 0)
            x = chipRect(levels - 1).right() + kChipGap / 2;
        p.setPen(QPen(style::kFrame, 2));
        p.drawLine(x, 4, x, height() - 5);
    }
}

// ---------------------------------------------------------------- mouse

void GroupByBox::mousePressEvent(QMouseEvent *event)
{
    // Cleared before the early returns, so a press that misses the chips or hits a cross cannot
    // lead to a drag or a sort toggle later.
    pressedChip_ = -1;
    if (event->button() != Qt::LeftButton || model_ == nullptr)
        return;
    const QPoint pos = event->position().toPoint();
    const int chip = chipAt(pos);
    if (chip < 0)
        return;
    // The cross reacts two pixels beyond its drawn square, and already on the press.
    if (removeRect(chip).adjusted(-2, -2, 2, 2).contains(pos)) {
        model_->ungroup(model_->core().state().groups[size_t(chip)].column);
        return;
    }
    pressedChip_ = chip;
    pressPos_ = pos;
}

void GroupByBox::mouseMoveEvent(QMouseEvent *event)
{
    if (pressedChip_ < 0)
        return;
    if ((event->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        const int chip = pressedChip_;
        // Cleared before the drag starts because exec() runs its own event loop, and a release
        // arriving afterwards must not toggle the sort order.
        pressedChip_ = -1;
        startChipDrag(chip);
    }
}

void GroupByBox::mouseReleaseEvent(QMouseEvent *event)
{
    const int chip = pressedChip_;
    pressedChip_ = -1;
    // Letting go outside the chip cancels the click. chipRect() is empty for a level that has
    // vanished since the press, which also keeps the index into groups in range.
    if (chip >= 0 && chipRect(chip).contains(event->position().toPoint()))
        model_->toggleSort(model_->core().state().groups[size_t(chip)].column);
}

void GroupByBox::startChipDrag(int level)
{
    // Read before exec(), since a drop may reorder the groups and leave `level` pointing at
    // another column.
    const int column = model_->core().state().groups[size_t(level)].column;
    auto *drag = new QDrag(this);
    drag->setMimeData(columnMime(kGroupMime, column));
    const QRect chip = chipRect(level);
    drag->setPixmap(grab(chip));
    // Keeps the chip's picture under the pointer at the spot where it was grabbed.
    drag->setHotSpot(pressPos_ - chip.topLeft());
    if (drag->exec(Qt::MoveAction) == Qt::IgnoreAction)
        model_->ungroup(column); // dropped outside the box and the headers
}

// ---------------------------------------------------------------- drops

void GroupByBox::dragEnterEvent(QDragEnterEvent *event)
{
    if (isGridDrag(event->mimeData()))
        event->acceptProposedAction();
}

void GroupByBox::dragMoveEvent(QDragMoveEvent *event)
{
    if (!isGridDrag(event->mimeData()))
        return;
    event->acceptProposedAction();
    dropMarker_ = levelAt(event->position().toPoint().x());
    update();
}

void GroupByBox::dragLeaveEvent(QDragLeaveEvent *)
{
    dropMarker_ = -1;
    update();
}

void GroupByBox::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event after a drop, so the marker has to be removed here too.
    dropMarker_ = -1;
    update();
    const int column = droppedColumn(event->mimeData());
    if (column < 0)
        return;
    // Accepting also tells startChipDrag() that the chip found a target; an ignored drop would
    // make it ungroup the column.
    event->acceptProposedAction();
    dropColumnAt(column, event->position().toPoint().x());
}

} // namespace tabrix::grid
