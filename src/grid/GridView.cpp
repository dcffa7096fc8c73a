/*
 * Shows a grid of equally high rows under a movable column header and turns mouse and keys into
 * calls on the model. Vertical geometry is the row number times rowHeight() less the scroll value,
 * and horizontal geometry comes from the header's sections, so hit tests, hints, scrolling and
 * selection store nothing per row. The indent column carries no data, so cursor moves and copying
 * skip it. A model must come in through setGridModel(), since setModel() alone leaves model_,
 * which most methods read, as it was.
 */
#include "grid/GridView.h"

#include "common/Messages.h"
#include "grid/FilterHeader.h"
#include "grid/GridDelegate.h"
#include "grid/GridStyle.h"
#include "grid/ResultGridModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>

#include <climits>

namespace tabrix::grid {

namespace {

// An invalid index yields 0, which would still pass for some kind of row, so callers check
// isValid() first.
RowKind kindOf(const QModelIndex &index)
{
    return RowKind(index.data(ResultGridModel::RowKindRole).toInt());
}

} // namespace

GridView::GridView(QWidget *parent) : QAbstractItemView(parent)
{
    header_ = new FilterHeader(this);
    header_->setFixedHeight(style::kHeaderHeight);
    // A new width changes the header's total length and with it the horizontal scroll range; a
    // mere move, below, needs only a repaint.
    connect(header_, &QHeaderView::sectionResized, this, [this] {
        updateGeometries();
        viewport()->update();
    });
    connect(header_, &QHeaderView::sectionMoved, this, [this] { viewport()->update(); });
    connect(header_, &QHeaderView::geometriesChanged, this, &GridView::updateGeometries);
    connect(header_, &QHeaderView::sectionCountChanged, this, &GridView::updateGeometries);
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    // Scroll values are pixels in both directions; the offsets and all position arithmetic below
    // count on that.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    // Frees a strip above the viewport, into which updateGeometries() puts the header.
    setViewportMargins(0, style::kHeaderHeight, 0, 0);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Highlight, style::kSelect);
    p.setColor(QPalette::HighlightedText, Qt::black);
    setPalette(p);
}

void GridView::setModel(QAbstractItemModel *model)
{
    QAbstractItemView::setModel(model);
    // The header needs the model before updateGeometries() reads its length for the scroll range.
    header_->setModel(model);
    updateGeometries();
}

void GridView::setGridModel(ResultGridModel *model)
{
    // Set before setModel(), which runs updateGeometries() and so already reads the row count
    // through model_.
    model_ = model;
    setModel(model);
    header_->setGridModel(model);
    connect(model, &QAbstractItemModel::modelReset, this, &GridView::updateGeometries);
    // Column presentation and group footers change without per-row notices.
    connect(model, &ResultGridModel::columnsChanged, viewport(), qOverload<>(&QWidget::update));
    connect(model, &ResultGridModel::summariesChanged, viewport(), qOverload<>(&QWidget::update));
}

int GridView::levelX(int level) const
{
    // With the indent column at x 0, level 2 starts at 40. Scrolled to the right, the result can
    // be negative.
    return header_->sectionViewportPosition(ResultGridModel::kIndentColumn) + level * style::kIndentWidth;
}

int GridView::contentRight() const
{
    int right = levelX(0);
    // Columns can be moved, so the last logical section need not be the rightmost; the loop takes
    // the largest right edge among the visible ones.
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
    const QRect r = rowRect(row);
    const int level = index.data(ResultGridModel::LevelRole).toInt();
    const int size = 11;
    // Centres the button in its level's indent step. At level 1, unscrolled with the indent column
    // at x 0, it starts at 20 + (20 - 11) / 2 = 24, and (23 - 11) / 2 = 6 below the row's top.
    return QRect(levelX(level) + (style::kIndentWidth - size) / 2, r.top() + (r.height() - size) / 2, size, size);
}

// ---------------------------------------------------------------- mouse and keys

bool GridView::toggleGroupAt(const QModelIndex &index)
{
    // The result tells the caller whether the row was a group, so that other rows can go on to the
    // base class.
    if (!index.isValid() || kindOf(index) != RowKind::Group)
        return false;
    const bool expanded = index.data(ResultGridModel::ExpandedRole).toBool();
    model_->setRowExpanded(index.row(), !expanded);
    return true;
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // The button is 11 wide but takes clicks 3 pixels further out on each side. Returning early
    // keeps the base class from starting a selection or an edit with this press.
    if (index.isValid() && kindOf(index) == RowKind::Group
        && expandButtonRect(index.row()).adjusted(-3, -3, 3, 3).contains(event->position().toPoint())) {
        // Without a current cell the column is -1 and max() falls back to the first data column.
        // The current cell is set first because toggling can change the rows below.
        setCurrentIndex(model_->index(index.row(), std::max(firstDataColumn(), currentIndex().column())));
        toggleGroupAt(index);
        return;
    }
    QAbstractItemView::mousePressEvent(event);
}

void GridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // The second press of a quick double click arrives here and not in mousePressEvent(), so two
    // fast clicks on a button toggle the group twice.
    if (toggleGroupAt(index))
        return;
    QAbstractItemView::mouseDoubleClickEvent(event);
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    // While an editor is open these keys belong to it, and without a table or columns there is no
    // record to act on.
    if (model_ != nullptr && state() != EditingState && model_->core().table() != nullptr
        && model_->core().columnCount() > 0) {
        if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
            insertRecord();
            return;
        }
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
            deleteSelectedRecords();
            return;
        }
        // Taken before the base class sees it, which would copy just the current cell.
        if (event->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(selectedRecordsText());
            return;
        }
    }
    const QModelIndex current = currentIndex();
    // On a group row these keys are used up even when the group is already in the wanted state:
    // Right on an expanded group doesn't move the cursor.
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
    QAbstractItemView::keyPressEvent(event);
}

void GridView::insertRecord()
{
    const int column = currentIndex().isValid() && currentIndex().column() != ResultGridModel::kIndentColumn
                           ? currentIndex().column()
                           : firstDataColumn();
    // The column was chosen above, before the new record can affect the current cell. A negative
    // row means that nothing was added.
    const int row = model_->appendRecord();
    if (row < 0)
        return;
    const QModelIndex index = model_->index(row, column);
    setCurrentIndex(index);
    // Scrolls before editing, so that the editor opens on a visible cell.
    scrollTo(index);
    edit(index);
}

std::vector<int> GridView::selectedRows() const
{
    std::vector<int> rows;
    if (selectionModel() != nullptr) {
        for (const QItemSelectionRange &range : selectionModel()->selection()) {
            for (int r = range.top(); r <= range.bottom(); ++r)
                rows.push_back(r);
        }
    }
    // With nothing selected, the current row stands in for the selection.
    if (rows.empty() && currentIndex().isValid())
        rows.push_back(currentIndex().row());
    // Ranges may share rows: 2-4 and 3-5 give 2, 3, 4, 3, 4, 5 and end as 2, 3, 4, 5. unique()
    // drops only adjacent repeats, hence the sort.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QString GridView::selectedRecordsText() const
{
    const std::vector<int> rows = selectedRows();
    QStringList lines;
    for (int r : rows) {
        // Group and footer rows are left out even when selected.
        if (model_->viewRow(r).kind != RowKind::Record)
            continue;
        QStringList cells;
        // Walks the visual order, so that the copied columns stand as on screen, without hidden
        // ones.
        for (int v = 0; v < header_->count(); ++v) {
            const int logical = header_->logicalIndex(v);
            if (logical != ResultGridModel::kIndentColumn && !header_->isSectionHidden(logical))
                cells << model_->index(r, logical).data().toString();
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

void GridView::deleteSelectedRecords()
{
    const std::vector<int> rows = selectedRows();
    const bool anyRecord =
        std::any_of(rows.begin(), rows.end(), [this](int r) { return model_->viewRow(r).kind == RowKind::Record; });
    // A selection of group or footer rows alone ends here, before the question is asked.
    if (!anyRecord)
        return;
    if (askConfirm(QStringLiteral("删除记录吗?"), QStringLiteral("确认"), this) != DialogResult::Ok)
        return;
    const int first = *std::min_element(rows.begin(), rows.end());
    model_->removeRecordRows(rows);
    // Later rows move up, so the row now at the first deleted place becomes current. If 8 rows
    // remain after deleting from row 8 on, min(8, 7) picks the last one.
    if (model_->rowCount() > 0)
        setCurrentIndex(model_->index(std::min(first, model_->rowCount() - 1), firstDataColumn()));
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // The row count must not be 0 below: clamping to 0 .. rows - 1 needs a valid range.
    if (model_ == nullptr || model_->rowCount() == 0)
        return {};
    QModelIndex current = currentIndex();
    if (!current.isValid())
        return model_->index(0, firstDataColumn());
    const int rows = model_->rowCount();
    const int column = current.column() == ResultGridModel::kIndentColumn ? firstDataColumn() : current.column();
    // One row less than fits, so that a row stays in sight as a reference: a viewport 230 high
    // moves by 9. A tiny one still moves by 1.
    const int page = std::max(1, viewport()->height() / rowHeight() - 1);
    auto at = [&](int row) { return model_->index(std::clamp(row, 0, rows - 1), column); };
    switch (action) {
    case MoveUp:
        return at(current.row() - 1);
    case MoveDown:
        return at(current.row() + 1);
    case MovePageUp:
        return at(current.row() - page);
    case MovePageDown:
        return at(current.row() + page);
    case MoveHome:
        if (modifiers & Qt::ControlModifier)
            return at(0);
        return model_->index(current.row(), firstDataColumn());
    case MoveEnd:
        if (modifiers & Qt::ControlModifier)
            return at(rows - 1);
        // Searches from the right in visual order for the last visible data column.
        for (int v = header_->count() - 1; v >= 0; --v) {
            const int logical = header_->logicalIndex(v);
            if (logical != ResultGridModel::kIndentColumn && !header_->isSectionHidden(logical))
                return model_->index(current.row(), logical);
        }
        return current;
    case MoveLeft:
    case MoveRight:
    case MovePrevious:
    case MoveNext: {
        // Steps follow the visual order and skip hidden sections. At the edge the cell stays where
        // it is instead of wrapping to the next row.
        const int step = action == MoveLeft || action == MovePrevious ? -1 : 1;
        for (int v = header_->visualIndex(column) + step; v >= 0 && v < header_->count(); v += step) {
            const int logical = header_->logicalIndex(v);
            if (logical != ResultGridModel::kIndentColumn && !header_->isSectionHidden(logical))
                return model_->index(current.row(), logical);
        }
        return current;
    }
    }
    return current;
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
        // For a record in a column 100 wide this is 100 - 8 - 1 = 91, just the width
        // GridDelegate::paint() gives the text, so the hint appears when the text is cut.
        available =
            header_->sectionSize(index.column()) - 2 * style::kCellPadding - (kind == RowKind::GroupFooter ? 6 : 1);
    } else {
        text = index.data(ResultGridModel::GroupCaptionRole).toString() + QStringLiteral(" : ")
               + index.data(ResultGridModel::GroupValueRole).toString();
        QFont bold = font();
        bold.setBold(true);
        const int level = index.data(ResultGridModel::LevelRole).toInt();
        // A group's text runs across the columns, so its room ends at contentRight() and not at
        // the cell's edge. At level 1, unscrolled with content up to 500, it is 500 - 20 - 20 - 2
        // - 4 = 454, measured in bold.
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
        const QString hint = hintFor(index);
        // An empty hint means that the text fits. Otherwise the cell's rectangle is passed along,
        // so the hint closes once the mouse leaves the cell.
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, viewport(), visualRect(index));
        return true;
    }
    return QAbstractItemView::viewportEvent(event);
}

// ---------------------------------------------------------------- geometry

int GridView::rowHeight() const
{
    return style::kRowHeight;
}

int GridView::sizeHintForRow(int) const
{
    return rowHeight();
}

QRect GridView::rowRect(int row) const
{
    // Spans the viewport's width whatever the columns. Row 10 with a scroll value of 100 starts at
    // 230 - 100 = 130.
    return QRect(0, row * rowHeight() - verticalOffset(), viewport()->width(), rowHeight());
}

int GridView::firstDataColumn() const
{
    // Goes by visual order but returns the logical column. With no visible data column it falls
    // back to data column 0, so callers still get a column number.
    for (int v = 0; v < header_->count(); ++v) {
        const int logical = header_->logicalIndex(v);
        if (logical != ResultGridModel::kIndentColumn && !header_->isSectionHidden(logical))
            return logical;
    }
    return ResultGridModel::modelColumn(0);
}

QRect GridView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model_ || header_->isSectionHidden(index.column()))
        return {};
    return QRect(header_->sectionViewportPosition(index.column()), index.row() * rowHeight() - verticalOffset(),
                 header_->sectionSize(index.column()), rowHeight());
}

QModelIndex GridView::indexAt(const QPoint &point) const
{
    // Integer division rounds towards zero, so without this check a point just above an unscrolled
    // viewport would count as row 0.
    if (model_ == nullptr || point.y() < 0)
        return {};
    const int row = (point.y() + verticalOffset()) / rowHeight();
    // The header has the viewport's left edge and width, so x needs no conversion. Right of the
    // last section the result is -1.
    const int column = header_->logicalIndexAt(point.x());
    if (row >= model_->rowCount() || column < 0)
        return {};
    return model_->index(row, column);
}

void GridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const int height = rowHeight();
    const int top = index.row() * height;
    const int viewHeight = viewport()->height();
    QScrollBar *v = verticalScrollBar();
    // The scroll bar limits what it is given to its range, so the targets need no bounds. For
    // EnsureVisible, row 10 in a viewport 200 high at value 0 spans 230 to 253 and scrolls to 53;
    // a row fully in view moves nothing.
    switch (hint) {
    case PositionAtTop:
        v->setValue(top);
        break;
    case PositionAtBottom:
        v->setValue(top + height - viewHeight);
        break;
    case PositionAtCenter:
        v->setValue(top - (viewHeight - height) / 2);
        break;
    case EnsureVisible:
        if (top < v->value())
            v->setValue(top);
        else if (top + height > v->value() + viewHeight)
            v->setValue(top + height - viewHeight);
        break;
    }
    if (index.column() != ResultGridModel::kIndentColumn && !header_->isSectionHidden(index.column())) {
        QScrollBar *h = horizontalScrollBar();
        // A position in the content, before scrolling, so that it compares directly with the
        // scroll value.
        const int left = header_->sectionPosition(index.column());
        const int right = left + header_->sectionSize(index.column());
        // A column wider than the viewport shows its start: from 100 to 700 in a viewport of 400,
        // min(100, 300) scrolls to 100.
        if (left < h->value())
            h->setValue(left);
        else if (right > h->value() + viewport()->width())
            h->setValue(std::min(left, right - viewport()->width()));
    }
}

int GridView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int GridView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

bool GridView::isIndexHidden(const QModelIndex &index) const
{
    return header_->isSectionHidden(index.column());
}

void GridView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (model_ == nullptr || selectionModel() == nullptr || model_->rowCount() == 0)
        return;
    // Dragging upwards or to the left gives swapped corners. After the clamp, a drag past the last
    // row selects up to that row.
    const QRect r = rect.normalized();
    const int rows = model_->rowCount();
    const int top = std::clamp((r.top() + verticalOffset()) / rowHeight(), 0, rows - 1);
    const int bottom = std::clamp((r.bottom() + verticalOffset()) / rowHeight(), 0, rows - 1);
    // The selection spans all columns, in keeping with the row-wise selection behaviour.
    const QItemSelection selection(model_->index(top, 0), model_->index(bottom, model_->columnCount() - 1));
    selectionModel()->select(selection, command | QItemSelectionModel::Rows);
}

QRegion GridView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const int height = rowHeight();
    const int first = verticalOffset() / height;
    const int last = (verticalOffset() + viewport()->height()) / height;
    for (const QItemSelectionRange &range : selection) {
        // Ranges are cut to the rows in view, so a selection of a million rows costs no more than
        // a screenful. At offset 50 in a viewport 200 high these are rows 2 to 10.
        const int top = std::max(range.top(), first);
        const int bottom = std::min(range.bottom(), last);
        if (top <= bottom)
            region += QRect(0, top * height - verticalOffset(), viewport()->width(), (bottom - top + 1) * height);
    }
    return region;
}

void GridView::updateGeometries()
{
    const QRect vg = viewport()->geometry();
    header_->setGeometry(vg.left(), vg.top() - style::kHeaderHeight, vg.width(), style::kHeaderHeight);
    const int rows = model_ != nullptr ? model_->rowCount() : 0;
    // Computed in 64 bits, as above 93,368,854 rows of 23 pixels the product no longer fits an
    // int. 100 rows in a viewport 460 high give a range of 0 to 1840.
    const qint64 content = qint64(rows) * rowHeight();
    QScrollBar *v = verticalScrollBar();
    v->setSingleStep(rowHeight());
    v->setPageStep(std::max(1, viewport()->height()));
    v->setRange(0, int(std::clamp<qint64>(content - viewport()->height(), 0, INT_MAX)));
    QScrollBar *h = horizontalScrollBar();
    h->setSingleStep(20);
    h->setPageStep(std::max(1, viewport()->width()));
    h->setRange(0, std::max(0, header_->length() - viewport()->width()));
    // Comes after setRange(), which may have lowered the scroll value; the header has to follow
    // the new one.
    header_->setOffset(h->value());
    QAbstractItemView::updateGeometries();
}

void GridView::doItemsLayout()
{
    // With equal row heights the scroll ranges are all the layout there is to redo.
    updateGeometries();
    viewport()->update();
    QAbstractItemView::doItemsLayout();
}

void GridView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    updateGeometries();
}

void GridView::scrollContentsBy(int dx, int dy)
{
    // The header lies outside the viewport and doesn't scroll with it, so it is shifted here to
    // stay over its columns.
    if (dx != 0)
        header_->setOffset(horizontalScrollBar()->value());
    QAbstractItemView::scrollContentsBy(dx, dy);
}

void GridView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // A single cell goes to the base class, which also refreshes an editor open on it.
    if (topLeft.isValid() && topLeft == bottomRight) {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // A range: repaint what shows instead of measuring every changed cell.
    viewport()->update();
}

} // namespace tabrix::grid
