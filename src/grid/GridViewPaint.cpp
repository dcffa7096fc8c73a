/*
 * Paints the rows of the grid that fall inside the dirty area and picks a drawing routine by row
 * kind. Vertical places come from the row number and the fixed height. Horizontal places come from
 * two sources that must agree: levelX() and contentRight() for indents and bands, and the header's
 * sections for cells. One painter passes through the routines without save and restore, so each
 * routine sets the pen, brush and font that it relies on.
 */
#include "grid/GridView.h"

#include "grid/FilterHeader.h"
#include "grid/GridStyle.h"
#include "grid/ResultGridModel.h"

#include <QPaintEvent>
#include <QPainter>

namespace tabrix::grid {

// How GridView paints its rows: records through the delegate, group rows and
// group footers across the columns by itself.

namespace {

// The model hands the kind over as an int. The switch in paintEvent has no default branch, so a
// value outside the three kinds leaves its row white.
RowKind kindOf(const QModelIndex &index)
{
    return RowKind(index.data(ResultGridModel::RowKindRole).toInt());
}

} // namespace

void GridView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    // The clearing comes before the model check, so a view without a model still shows a clean
    // white area.
    painter.fillRect(area, Qt::white);
    if (model_ == nullptr)
        return;
    const int rows = model_->rowCount();
    const int height = rowHeight();
    // Both ends of the row range are inclusive because QRect::bottom() is the last pixel inside
    // the area. With a row height of 20, a scroll offset of 50 and an area from 0 to 99, the rows
    // run from 50 / 20 = 2 to 149 / 20 = 7. An empty model gives last = -1 and the loop does not
    // run. The height is a divisor here and must never be 0.
    const int first = std::max(0, (area.top() + verticalOffset()) / height);
    const int last = std::min(rows - 1, (area.bottom() + verticalOffset()) / height);
    painter.setFont(font());
    for (int row = first; row <= last; ++row) {
        const QRect r = rowRect(row);
        const QModelIndex index = model_->index(row, firstDataColumn());
        const bool selected = selectionModel() != nullptr && selectionModel()->isRowSelected(row, QModelIndex());
        switch (kindOf(index)) {
        case RowKind::Record:
            drawRecordRow(&painter, r, row);
            break;
        case RowKind::Group:
            drawGroupRow(&painter, r, index, selected);
            break;
        case RowKind::GroupFooter:
            drawGroupFooterRow(&painter, r, index);
            break;
        }
    }
}

// Uses just the top and height of rowRect, so callers may pass a whole row or a single cell. Level
// 0 paints nothing. Level 2 fills from levelX(0) to levelX(2) and draws lines on the last pixel of
// both steps, at levelX(1) - 1 and levelX(2) - 1.
void GridView::fillIndent(QPainter *painter, const QRect &rowRect, int level) const
{
    const int left = levelX(0);
    const int right = levelX(level);
    if (right > left)
        painter->fillRect(QRect(left, rowRect.top(), right - left, rowRect.height()), style::kSelect);
    painter->setPen(style::kGridLine);
    for (int l = 1; l <= level; ++l)
        painter->drawLine(levelX(l) - 1, rowRect.top(), levelX(l) - 1, rowRect.bottom());
}

void GridView::drawRecordRow(QPainter *painter, const QRect &rowRect, int row) const
{
    QStyleOptionViewItem cell;
    initViewItemOption(&cell);
    const bool selected = selectionModel() != nullptr && selectionModel()->isRowSelected(row, QModelIndex());
    const int level = model_->index(row, 0).data(ResultGridModel::LevelRole).toInt();
    // Sections outside the viewport are not visited, which keeps wide tables cheap to paint.
    // visualIndexAt() gives -1 where no section lies, as when the columns end before the right
    // edge; the range then runs to the last section.
    const int first = std::max(0, header_->visualIndexAt(0));
    int last = header_->visualIndexAt(viewport()->width() - 1);
    if (last < 0)
        last = header_->count() - 1;
    for (int v = first; v <= last; ++v) {
        // The loop walks the columns in their order on screen, while the model and the section
        // geometry are addressed by logical index. Moved columns depend on this translation.
        const int logical = header_->logicalIndex(v);
        if (logical < 0 || header_->isSectionHidden(logical))
            continue;
        cell.rect = QRect(header_->sectionViewportPosition(logical), rowRect.top(), header_->sectionSize(logical),
                          rowRect.height());
        // The indent column holds no record data, so it is drawn here and never reaches the
        // delegate.
        if (logical == ResultGridModel::kIndentColumn) {
            fillIndent(painter, cell.rect, level);
            continue;
        }
        const QModelIndex cellIndex = model_->index(row, logical);
        cell.index = cellIndex;
        cell.state.setFlag(QStyle::State_Selected, selected);
        // The current cell, while the grid has the keyboard: tinted, without a focus frame.
        cell.state.setFlag(QStyle::State_HasFocus, hasFocus() && cellIndex == currentIndex());
        itemDelegate()->paint(painter, cell, cellIndex);
    }
    // contentRight() is used as an exclusive edge, hence the - 1 in the lines below. The frame is
    // drawn after the cells, since their backgrounds would cover it, and it starts at the record's
    // own level to leave the indent steps unframed.
    const int right = contentRight();
    if (selected) {
        // The selected row's band is framed top and bottom so that it stands out from white rows.
        painter->setPen(style::kHeader);
        const int left = levelX(level);
        painter->drawLine(left, rowRect.top(), right - 1, rowRect.top());
        painter->drawLine(left, rowRect.bottom(), right - 1, rowRect.bottom());
    }
}

void GridView::drawGroupRow(QPainter *painter, const QRect &rowRect, const QModelIndex &index, bool selected) const
{
    const int level = index.data(ResultGridModel::LevelRole).toInt();
    const int left = levelX(level);
    const int right = contentRight();
    painter->fillRect(rowRect, Qt::white);
    fillIndent(painter, rowRect, level);
    // The width is held at 0 or more because columns narrower than the indent would otherwise give
    // a negative band.
    const QRect band(left, rowRect.top(), std::max(0, right - left), rowRect.height());
    painter->fillRect(band, selected ? style::kCurrentRow : style::kSelect);
    painter->setPen(style::kGridLine);
    painter->drawLine(band.left(), band.bottom(), band.right(), band.bottom());

    // Expand button: a small box with + or -.
    const QRect button = expandButtonRect(index.row());
    painter->setPen(style::kHeaderLine);
    painter->setBrush(Qt::white);
    // A one-pixel outline drawn by drawRect() reaches one pixel past the given width and height,
    // so the box is shrunk to stay within expandButtonRect().
    painter->drawRect(button.adjusted(0, 0, -1, -1));
    painter->setPen(style::kText);
    const QPoint c = button.center();
    painter->drawLine(c.x() - 2, c.y(), c.x() + 2, c.y());
    // The horizontal stroke is there in both states. The vertical one turns it into a plus and is
    // added just for a collapsed group.
    if (!index.data(ResultGridModel::ExpandedRole).toBool())
        painter->drawLine(c.x(), c.y() - 2, c.x(), c.y() + 2);

    // "部门 : 销售部 (12)": caption, value in bold, count.
    QRect textRect = band.adjusted(style::kIndentWidth + 2, 0, -style::kCellPadding, 0);
    const QString caption = index.data(ResultGridModel::GroupCaptionRole).toString() + QStringLiteral(" : ");
    const QString value = index.data(ResultGridModel::GroupValueRole).toString();
    const QString count = QStringLiteral("  (%1)").arg(index.data(ResultGridModel::GroupCountRole).toUInt());
    QFont font = this->font();
    painter->setFont(font);
    painter->setPen(style::kText);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter->drawText(textRect, flags, caption);
    // Moving the left edge keeps the right edge in place, so the rectangle shrinks to the room
    // left for the value and then for the count.
    textRect.setLeft(textRect.left() + fontMetrics().horizontalAdvance(caption));
    QFont bold = font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(Qt::black);
    // Bold text has its own widths. Measuring the value with the view's regular fontMetrics()
    // would put the count in the wrong place.
    const QFontMetrics boldMetrics(bold);
    painter->drawText(textRect, flags, boldMetrics.elidedText(value, Qt::ElideRight, std::max(0, textRect.width())));
    textRect.setLeft(textRect.left() + boldMetrics.horizontalAdvance(value));
    painter->setFont(font);
    painter->setPen(style::kHintText);
    painter->drawText(textRect, flags, count);
}

void GridView::drawGroupFooterRow(QPainter *painter, const QRect &rowRect, const QModelIndex &index) const
{
    const int level = index.data(ResultGridModel::LevelRole).toInt();
    // The footer band starts one step deeper than the footer's level: at level 0 it begins at
    // levelX(1), with one indent step and one separator line to its left.
    const int left = levelX(level + 1);
    const int right = contentRight();
    painter->fillRect(rowRect, Qt::white);
    fillIndent(painter, rowRect, level + 1);
    const QRect band(left, rowRect.top(), std::max(0, right - left), rowRect.height());
    painter->fillRect(band, style::kGroupFooter);
    painter->setPen(style::kGridLine);
    painter->drawLine(band.left(), band.bottom(), band.right(), band.bottom());
    painter->setFont(font());
    // Order does not matter here, as the place of a section is looked up by its logical index.
    // Columns without footer text get no box.
    for (int s = 1; s < header_->count(); ++s) {
        if (header_->isSectionHidden(s))
            continue;
        const QRect cell(header_->sectionViewportPosition(s), rowRect.top(), header_->sectionSize(s), rowRect.height());
        if (cell.right() < left || cell.left() > right)
            continue;
        const QModelIndex cellIndex = model_->index(index.row(), s);
        const QString text = cellIndex.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        // The margins leave a gap around the box, so a cell of 100 by 20 gets a box of 95 by 14.
        // Cutting it to the band keeps a column that begins under the indent from painting over
        // the indent steps.
        const QRect box = cell.adjusted(2, 3, -3, -3).intersected(band);
        painter->setPen(style::kHeaderLine);
        painter->setBrush(style::kSelect);
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        painter->setPen(Qt::black);
        const QRect textRect = box.adjusted(style::kCellPadding - 1, 0, -style::kCellPadding + 1, 0);
        const auto alignment = Qt::Alignment(cellIndex.data(Qt::TextAlignmentRole).toInt());
        painter->drawText(textRect, int(alignment) | Qt::TextSingleLine,
                          fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    }
}

} // namespace tabrix::grid
