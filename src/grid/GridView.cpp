#include "grid/GridView.h"

#include "grid/FilterHeader.h"
#include "grid/GridDelegate.h"
#include "grid/GridStyle.h"
#include "grid/ResultGridModel.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>

namespace tabrix::grid {

namespace {

RowKind kindOf(const QModelIndex &index)
{
    return RowKind(index.data(ResultGridModel::RowKindRole).toInt());
}

} // namespace

GridView::GridView(QWidget *parent) : QTreeView(parent)
{
    header_ = new FilterHeader(this);
    setHeader(header_);
    setItemDelegate(new GridDelegate(this));
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setSortingEnabled(false);
    setMouseTracking(true);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Highlight, style::kSelect);
    p.setColor(QPalette::HighlightedText, Qt::black);
    setPalette(p);
}

void GridView::setGridModel(ResultGridModel *model)
{
    model_ = model;
    setModel(model);
    header_->setGridModel(model);
}

int GridView::levelX(int level) const
{
    return header_->sectionViewportPosition(ResultGridModel::kIndentColumn) + level * style::kIndentWidth;
}

int GridView::contentRight() const
{
    int right = levelX(0);
    for (int s = 0; s < header_->count(); ++s) {
        if (!header_->isSectionHidden(s))
            right = std::max(right, header_->sectionViewportPosition(s) + header_->sectionSize(s));
    }
    return std::min(right, viewport()->width());
}

QRect GridView::expandButtonRect(int row) const
{
    if (model_ == nullptr)
        return {};
    const QModelIndex index = model_->index(row, ResultGridModel::kIndentColumn);
    if (!index.isValid() || kindOf(index) != RowKind::Group)
        return {};
    const QRect rowRect = visualRect(index);
    const int level = index.data(ResultGridModel::LevelRole).toInt();
    const int size = 11;
    return QRect(levelX(level) + (style::kIndentWidth - size) / 2, rowRect.top() + (rowRect.height() - size) / 2,
                 size, size);
}

// ---------------------------------------------------------------- painting

void GridView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect rowRect(0, option.rect.top(), viewport()->width(), option.rect.height());
    const bool selected = selectionModel() != nullptr && selectionModel()->isSelected(index);
    switch (kindOf(index)) {
    case RowKind::Record:
        drawRecordRow(painter, option, index);
        break;
    case RowKind::Group:
        drawGroupRow(painter, rowRect, index, selected);
        break;
    case RowKind::GroupFooter:
        drawGroupFooterRow(painter, rowRect, index);
        break;
    }
}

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

void GridView::drawRecordRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int row = index.row();
    QStyleOptionViewItem cell = option;
    cell.state &= ~QStyle::State_HasFocus;
    const bool selected = selectionModel() != nullptr && selectionModel()->isRowSelected(row, QModelIndex());
    const int first = std::max(0, header_->visualIndexAt(0));
    int last = header_->visualIndexAt(viewport()->width() - 1);
    if (last < 0)
        last = header_->count() - 1;
    for (int v = first; v <= last; ++v) {
        const int logical = header_->logicalIndex(v);
        if (logical < 0 || header_->isSectionHidden(logical))
            continue;
        const QModelIndex cellIndex = model_->index(row, logical);
        cell.rect = QRect(header_->sectionViewportPosition(logical), option.rect.top(), header_->sectionSize(logical),
                          option.rect.height());
        if (logical == ResultGridModel::kIndentColumn) {
            fillIndent(painter, cell.rect, index.data(ResultGridModel::LevelRole).toInt());
            continue;
        }
        cell.state.setFlag(QStyle::State_Selected, selected);
        if (selected && hasFocus() && currentIndex().row() == row)
            painter->fillRect(cell.rect, style::kSelect);
        itemDelegate()->paint(painter, cell, cellIndex);
    }
    // Whatever lies right of the last column stays white.
    const int right = contentRight();
    if (right < viewport()->width())
        painter->fillRect(QRect(right, option.rect.top(), viewport()->width() - right, option.rect.height()), Qt::white);
    if (selected) {
        // The selected row's band is framed top and bottom so that it stands out from white rows.
        painter->setPen(style::kHeader);
        const int left = levelX(index.data(ResultGridModel::LevelRole).toInt());
        painter->drawLine(left, option.rect.top(), right - 1, option.rect.top());
        painter->drawLine(left, option.rect.bottom(), right - 1, option.rect.bottom());
    }
}

void GridView::drawGroupRow(QPainter *painter, const QRect &rowRect, const QModelIndex &index, bool selected) const
{
    const int level = index.data(ResultGridModel::LevelRole).toInt();
    const int left = levelX(level);
    const int right = contentRight();
    painter->fillRect(rowRect, Qt::white);
    fillIndent(painter, rowRect, level);
    const QRect band(left, rowRect.top(), std::max(0, right - left), rowRect.height());
    painter->fillRect(band, selected ? style::kCurrentRow : style::kSelect);
    painter->setPen(style::kGridLine);
    painter->drawLine(band.left(), band.bottom(), band.right(), band.bottom());

    // Expand button: a small box with + or -.
    const QRect button = expandButtonRect(index.row());
    painter->setPen(style::kHeaderLine);
    painter->setBrush(Qt::white);
    painter->drawRect(button.adjusted(0, 0, -1, -1));
    painter->setPen(style::kText);
    const QPoint c = button.center();
    painter->drawLine(c.x() - 2, c.y(), c.x() + 2, c.y());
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
    textRect.setLeft(textRect.left() + fontMetrics().horizontalAdvance(caption));
    QFont bold = font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(Qt::black);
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
    const int left = levelX(level + 1);
    const int right = contentRight();
    painter->fillRect(rowRect, Qt::white);
    fillIndent(painter, rowRect, level + 1);
    const QRect band(left, rowRect.top(), std::max(0, right - left), rowRect.height());
    painter->fillRect(band, style::kGroupFooter);
    painter->setPen(style::kGridLine);
    painter->drawLine(band.left(), band.bottom(), band.right(), band.bottom());
    painter->setFont(font());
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

// ---------------------------------------------------------------- mouse and keys

bool GridView::toggleGroupAt(const QModelIndex &index)
{
    if (!index.isValid() || kindOf(index) != RowKind::Group)
        return false;
    const bool expanded = index.data(ResultGridModel::ExpandedRole).toBool();
    model_->setRowExpanded(index.row(), !expanded);
    return true;
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && kindOf(index) == RowKind::Group
        && expandButtonRect(index.row()).adjusted(-3, -3, 3, 3).contains(event->position().toPoint())) {
        setCurrentIndex(model_->index(index.row(), std::max(1, currentIndex().column())));
        toggleGroupAt(index);
        return;
    }
    QTreeView::mousePressEvent(event);
}

void GridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (toggleGroupAt(index))
        return;
    QTreeView::mouseDoubleClickEvent(event);
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && kindOf(current) == RowKind::Group && state() != EditingState) {
        const bool expanded = current.data(ResultGridModel::ExpandedRole).toBool();
        switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Right:
            if (!expanded)
                model_->setRowExpanded(current.row(), true);
            return;
        case Qt::Key_Minus:
        case Qt::Key_Left:
            if (expanded)
                model_->setRowExpanded(current.row(), false);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            model_->setRowExpanded(current.row(), !expanded);
            return;
        default:
            break;
        }
    }
    QTreeView::keyPressEvent(event);
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if ((action == MoveLeft || action == MoveRight) && current.isValid()) {
        int visual = header_->visualIndex(current.column());
        const int step = action == MoveLeft ? -1 : 1;
        for (visual += step; visual >= 0 && visual < header_->count(); visual += step) {
            const int logical = header_->logicalIndex(visual);
            if (logical != ResultGridModel::kIndentColumn && !header_->isSectionHidden(logical))
                return model_->index(current.row(), logical);
        }
        return current;
    }
    return QTreeView::moveCursor(action, modifiers);
}

QString GridView::hintFor(const QModelIndex &index) const
{
    if (!index.isValid() || index.column() == ResultGridModel::kIndentColumn)
        return {};
    QString text;
    int available = 0;
    const RowKind kind = kindOf(index);
    if (kind == RowKind::Record || kind == RowKind::GroupFooter) {
        text = index.data(Qt::DisplayRole).toString();
        available = header_->sectionSize(index.column()) - 2 * style::kCellPadding - (kind == RowKind::GroupFooter ? 6 : 1);
    } else {
        text = index.data(ResultGridModel::GroupCaptionRole).toString() + QStringLiteral(" : ")
               + index.data(ResultGridModel::GroupValueRole).toString();
        QFont bold = font();
        bold.setBold(true);
        const int level = index.data(ResultGridModel::LevelRole).toInt();
        available = contentRight() - levelX(level) - style::kIndentWidth - 2 - style::kCellPadding;
        return QFontMetrics(bold).horizontalAdvance(text) > available ? text : QString();
    }
    return fontMetrics().horizontalAdvance(text) > available ? text : QString();
}

bool GridView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString hint = cellHints_ ? hintFor(index) : QString();
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, viewport(), visualRect(index));
        return true;
    }
    return QTreeView::viewportEvent(event);
}

} // namespace tabrix::grid
