/*
 * Presents the core's flat list of record, group and group footer rows to Qt views as a table,
 * with one extra model column for the group indent. Changes to filter, sort or grouping go through
 * one reset path that emits the view-state and summary signals afterwards, while adding further
 * columns and opening or closing a single group use the finer insert and remove signals. Groups
 * are not parents in Qt's sense: all rows are at top level, and roles tell their kind and level.
 * Row numbers hold only until the next change of rows, so edits turn them into record numbers
 * first.
 */
#include "grid/ResultGridModel.h"

#include <algorithm>
#include <climits>

namespace tabrix::grid {

ResultGridModel::ResultGridModel(QObject *parent) : QAbstractItemModel(parent)
{}

template <typename Change>
void ResultGridModel::resetWith(Change &&change)
{
    beginResetModel();
    change(); // the rows are prepared when a view first asks for them
    endResetModel();
    emit viewStateChanged();
    emit summariesChanged();
}

// ---------------------------------------------------------------- source and columns

void ResultGridModel::setResult(std::shared_ptr<sheets::ResultTable> table)
{
    resetWith([&] { core_.setResult(std::move(table)); });
}

void ResultGridModel::clearColumns()
{
    resetWith([&] { core_.clearColumns(); });
    // Sent after the reset, when headers already have their new number of sections.
    emit columnsChanged();
}

int ResultGridModel::addColumn(const QString &caption, int field)
{
    addColumns({{caption, field}});
    return core_.columnCount() - 1;
}

void ResultGridModel::addColumns(const std::vector<std::pair<QString, int>> &columns)
{
    if (columns.empty())
        return;
    const int first = core_.columnCount();
    // Without columns rowCount is 0 whatever the core holds, so the first column also makes rows
    // appear, which an insertion of columns alone would not tell the views.
    if (first == 0) {
        // Rows appear with the first column.
        resetWith([&] {
            for (const auto &[caption, field] : columns)
                core_.addColumn(caption, field);
        });
    } else {
        // The indent takes a model column of its own: with three data columns present, two more
        // become model columns 4 and 5.
        beginInsertColumns({}, modelColumn(first), modelColumn(first + int(columns.size()) - 1));
        for (const auto &[caption, field] : columns)
            core_.addColumn(caption, field);
        endInsertColumns();
        emit summariesChanged();
    }
    emit columnsChanged();
}

void ResultGridModel::setColumn(int column, const ColumnSettings &settings)
{
    setColumns({{column, settings}});
}

void ResultGridModel::setColumns(const std::vector<std::pair<int, ColumnSettings>> &changes)
{
    // Decided for all changes before the first one is written, because it compares the new field
    // with the old. Only another field in a column that affects the order needs a reset.
    bool reorders = false;
    for (const auto &[column, settings] : changes)
        reorders = reorders || (core_.column(column).field != settings.field && core_.affectsOrder(column));
    if (reorders) {
        resetWith([&] {
            for (const auto &[column, settings] : changes)
                core_.setColumn(column, settings);
        });
    } else {
        int firstCaption = -1;
        int lastCaption = -1;
        for (const auto &[column, settings] : changes) {
            // The comparison must come before setColumn overwrites the old caption. The signal
            // takes a single range, so new captions in columns 1 and 4 announce 1 to 4.
            if (core_.column(column).caption != settings.caption) {
                firstCaption = firstCaption < 0 ? column : std::min(firstCaption, column);
                lastCaption = std::max(lastCaption, column);
            }
            core_.setColumn(column, settings);
        }
        if (firstCaption >= 0)
            emit headerDataChanged(Qt::Horizontal, modelColumn(firstCaption), modelColumn(lastCaption));
        emit summariesChanged();
    }
    emit columnsChanged();
}

// ---------------------------------------------------------------- view state

void ResultGridModel::setFilter(int column, ColumnFilter filter)
{
    resetWith([&] { core_.setFilter(column, std::move(filter)); });
}

void ResultGridModel::clearFilters()
{
    resetWith([&] { core_.clearFilters(); });
}

void ResultGridModel::setSort(int column, bool descending)
{
    resetWith([&] { core_.setSort(column, descending); });
}

void ResultGridModel::toggleSort(int column)
{
    if (column < 0 || column >= core_.columnCount())
        return;
    const int level = core_.groupedLevelOf(column);
    // For a grouped column the click flips the order of its groups and leaves the plain sort as it
    // is.
    if (level >= 0) {
        std::vector<GroupLevel> levels = core_.state().groups;
        levels[size_t(level)].descending = !levels[size_t(level)].descending;
        resetWith([&] { core_.setGrouping(std::move(levels)); });
        return;
    }
    const SortState &sort = core_.state().sort;
    // A newly chosen column starts ascending, and a further click on it flips the direction. A
    // click never removes the sort.
    setSort(column, sort.column == column ? !sort.descending : false);
}

void ResultGridModel::setGrouping(std::vector<GroupLevel> levels)
{
    resetWith([&] { core_.setGrouping(std::move(levels)); });
}

// Adds a column as a group level or moves an existing level. The level counts positions in the
// list as it stands before the call.
void ResultGridModel::groupBy(int column, int level)
{
    if (column < 0 || column >= core_.columnCount())
        return;
    std::vector<GroupLevel> levels = core_.state().groups;
    GroupLevel moved{column, false};
    const auto found =
        std::find_if(levels.begin(), levels.end(), [&](const GroupLevel &l) { return l.column == column; });
    if (found != levels.end()) {
        const int from = int(found - levels.begin());
        // Keeps the direction the level already had.
        moved = *found;
        levels.erase(found);
        // Removing the level shifts those after it down by one. In A, B, C, moving A to level 2
        // (before C) becomes level 1 after the removal and gives B, A, C.
        if (level > from)
            --level;
    }
    // A level that is negative or past the end appends the column as the innermost group.
    if (level < 0 || level > int(levels.size()))
        level = int(levels.size());
    levels.insert(levels.begin() + level, moved);
    // Dropping a level back where it was leaves the list equal, and a reset is spared.
    if (levels == core_.state().groups)
        return;
    setGrouping(std::move(levels));
}

void ResultGridModel::ungroup(int column)
{
    std::vector<GroupLevel> levels = core_.state().groups;
    const auto end =
        std::remove_if(levels.begin(), levels.end(), [&](const GroupLevel &l) { return l.column == column; });
    if (end == levels.end())
        return;
    levels.erase(end, levels.end());
    setGrouping(std::move(levels));
}

void ResultGridModel::setGroupFooterMode(GroupFooterMode mode)
{
    if (core_.state().groupFooters == mode)
        return;
    resetWith([&] { core_.setGroupFooterMode(mode); });
}

void ResultGridModel::setAllExpanded(bool expanded)
{
    resetWith([&] { core_.setAllExpanded(expanded); });
}

// Opens or closes one group without a reset, so views keep their selection and scroll position.
// Returns false if the row is no group and true if it already is in the wanted state.
bool ResultGridModel::setRowExpanded(int row, bool expanded)
{
    const ViewRow vr = viewRow(row);
    if (row < 0 || row >= rowCount() || vr.kind != RowKind::Group)
        return false;
    if (core_.isGroupExpanded(vr.ref) == expanded)
        return true;
    // The new rows are worked out ahead, because Qt wants the exact range before the rows change.
    // The core keeps its old list until adoptRows, which has to lie between the begin and end
    // calls.
    std::vector<ViewRow> fresh = core_.rowsWithGroupExpanded(vr.ref, expanded);
    const int before = rowCount();
    const int after = int(fresh.size());
    if (after > before) {
        // Opening a group at row 3 that brings five more rows announces rows 4 to 8; closing it
        // removes the same range.
        beginInsertRows({}, row + 1, row + after - before);
        core_.adoptRows(std::move(fresh));
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows({}, row + 1, row + before - after);
        core_.adoptRows(std::move(fresh));
        endRemoveRows();
    } else {
        core_.adoptRows(std::move(fresh));
    }
    // The group's own row is neither inserted nor removed, but its expanded state has changed and
    // needs a repaint.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    return true;
}

// ---------------------------------------------------------------- rows

ViewRow ResultGridModel::viewRow(int row) const
{
    // A negative row gives a default row. The upper bound is not checked here, so callers compare
    // with rowCount.
    return row >= 0 ? core_.row(size_t(row)) : ViewRow{};
}

int ResultGridModel::rowOfRecord(uint32_t record) const
{
    if (core_.columnCount() == 0)
        return -1;
    const size_t count = core_.rowCount();
    // A linear search through the shown rows, so its cost grows with the view. A record without a
    // row in the view gives -1.
    for (size_t i = 0; i < count; ++i) {
        const ViewRow r = core_.row(i);
        if (r.kind == RowKind::Record && r.ref == record)
            return int(i);
    }
    return -1;
}

int ResultGridModel::appendRecord()
{
    uint32_t record = 0;
    resetWith([&] { record = core_.appendRecord(); });
    // Looked up after the reset, since sorting and grouping decide where the new record lands; -1
    // means that it has no row in the view.
    return rowOfRecord(record);
}

int ResultGridModel::removeRecordRows(const std::vector<int> &rows)
{
    // All rows are translated to records before anything is removed, as the reset makes row
    // numbers invalid. Group and footer rows in the list are skipped.
    std::vector<uint32_t> records;
    for (int row : rows) {
        const ViewRow vr = viewRow(row);
        if (row >= 0 && row < rowCount() && vr.kind == RowKind::Record)
            records.push_back(vr.ref);
    }
    if (records.empty())
        return 0;
    resetWith([&] { core_.removeRecords(records); });
    return int(records.size());
}

void ResultGridModel::setCellText(int row, int dataColumn, const QString &text)
{
    const ViewRow vr = viewRow(row);
    if (row < 0 || row >= rowCount() || vr.kind != RowKind::Record)
        throw std::out_of_range("no record in this row");
    core_.setText(vr.ref, dataColumn, text);
    // The new text can move the record to another place, so the views must fetch all rows again;
    // the core is already changed and the reset itself has nothing left to do. Otherwise
    // repainting this row and the summaries is enough.
    if (core_.orderPending()) {
        resetWith([] {});
    } else {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        emit summariesChanged(); // also the group footers, which views repaint on this signal
    }
}

// ---------------------------------------------------------------- QAbstractItemModel

QModelIndex ResultGridModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex ResultGridModel::parent(const QModelIndex &) const
{
    return {};
}

int ResultGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || core_.columnCount() == 0)
        return 0;
    // Qt counts rows in int, so a larger count is cut off at INT_MAX.
    return int(std::min<size_t>(core_.rowCount(), INT_MAX));
}

int ResultGridModel::columnCount(const QModelIndex &parent) const
{
    // One more than the data columns, for the indent; even without data columns the count is 1.
    return parent.isValid() ? 0 : core_.columnCount() + 1;
}

bool ResultGridModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && rowCount() > 0;
}

// Answers the roles common to all rows first and then goes by the kind of row. The meaning of ref
// depends on that kind: a record number in a record row, a group index in a group or group footer
// row.
QVariant ResultGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ViewRow vr = core_.row(size_t(index.row()));
    const int column = dataColumn(index.column());
    switch (role) {
    case RowKindRole:
        return int(vr.kind);
    case LevelRole:
        return int(vr.level);
    case RecordRole:
        return vr.kind == RowKind::Record ? QVariant(uint(vr.ref)) : QVariant();
    case GroupRole:
        return vr.kind != RowKind::Record ? QVariant(uint(vr.ref)) : QVariant();
    default:
        break;
    }
    switch (vr.kind) {
    case RowKind::Record:
        // The indent column has no text, alignment or edit value.
        if (column < 0)
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return core_.displayText(vr.ref, column);
        case Qt::EditRole:
            return core_.editText(vr.ref, column);
        case Qt::TextAlignmentRole: {
            const CellPresentation &p = core_.column(column).presentation;
            Qt::Alignment h = Qt::AlignLeft;
            // A currency column uses the alignment from its settings; for others the core decides
            // cell by cell.
            if (p.isCurrency())
                h = p.alignment == HorzAlignment::Left     ? Qt::AlignLeft
                    : p.alignment == HorzAlignment::Center ? Qt::AlignHCenter
                                                           : Qt::AlignRight;
            else if (core_.rightAligned(vr.ref, column))
                h = Qt::AlignRight;
            return QVariant::fromValue(h | Qt::AlignVCenter);
        }
        default:
            return {};
        }
    case RowKind::Group:
        switch (role) {
        case Qt::DisplayRole:
            // The title is given in the first data column alone, so it does not repeat across the
            // row.
            return index.column() == modelColumn(0) ? core_.groupRowText(vr.ref) : QVariant();
        case ExpandedRole:
            return core_.isGroupExpanded(vr.ref);
        case GroupCaptionRole: {
            const int c = core_.groupColumn(vr.ref);
            return c >= 0 ? core_.column(c).caption : QString();
        }
        case GroupValueRole: {
            const QString v = core_.groupValueText(vr.ref);
            // A group of empty values gets a visible label instead of a blank one.
            return v.isEmpty() ? QStringLiteral("(空白)") : v;
        }
        case GroupCountRole:
            return uint(core_.groups()[vr.ref].recordCount());
        default:
            return {};
        }
    case RowKind::GroupFooter:
        if (column < 0)
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return core_.groupFooterText(vr.ref, column);
        case Qt::TextAlignmentRole: {
            const HorzAlignment a = core_.column(column).footerAlignmentHorz;
            const Qt::Alignment h = a == HorzAlignment::Left     ? Qt::AlignLeft
                                    : a == HorzAlignment::Center ? Qt::AlignHCenter
                                                                 : Qt::AlignRight;
            return QVariant::fromValue(h | Qt::AlignVCenter);
        }
        default:
            return {};
        }
    }
    return {};
}

QVariant ResultGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const int column = dataColumn(section);
    if (column < 0 || column >= core_.columnCount())
        return QString();
    return core_.column(column).caption;
}

Qt::ItemFlags ResultGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemNeverHasChildren | Qt::ItemIsSelectable;
    const ViewRow vr = viewRow(index.row());
    // Only record cells in a bound column can be edited; setData checks this same flag before it
    // writes.
    if (vr.kind == RowKind::Record && core_.isBound(dataColumn(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

bool ResultGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    try {
        setCellText(index.row(), dataColumn(index.column()), value.toString());
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace tabrix::grid
