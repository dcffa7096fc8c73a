/*
 * Keeps a result table's view state (filters, one sort, group levels, expansion) and derives the
 * visible rows from it on demand. Setters just mark what is out of date; the readers call
 * ensureOrder() or ensureLayout(), which rebuild in a fixed chain: filtered rows, sorted records,
 * group tree, flat list of view rows. Sorting and grouping compare integer keys from a column
 * index that is built on first use and kept per field. Cell edits write through to the table, drop
 * the indexes they touch and mark the later stages again.
 */
#include "grid/core/GridData.h"

#include "grid/core/ValueText.h"

#include <QStringList>

#include <numeric>
#include <stdexcept>

namespace tabrix::grid {

using sheets::FieldType;
using sheets::Value;
using sheets::ValueKind;

namespace {

// setGrouping() cuts longer lists to this length, which bounds the recursion in buildRows() and
// keeps levels within the uint8_t stored in a view row.
constexpr int kMaxGroupLevels = 32;

// Stable counting sort of `order` by keys[row] (reversed when descending).
void countingSort(std::vector<uint32_t> &order, const std::vector<uint32_t> *keys, uint32_t distinct, bool descending,
                  std::vector<uint32_t> &buffer)
{
    // No keys (an unbound column) or a single distinct value leaves the order as it is.
    if (keys == nullptr || distinct < 2 || order.size() < 2)
        return;
    // Counts are stored one slot up, so after the running sum counts[k] is the first position of
    // key k. Rows 0 to 3 with keys 1,0,1,0 give 0,2,4 and the order 1,3,0,2.
    std::vector<uint32_t> counts(size_t(distinct) + 1, 0);
    const uint32_t *k = keys->data();
    // Descending mirrors the key instead of reversing the output, so rows with equal keys keep
    // their earlier order.
    auto keyOf = [&](uint32_t row) { return descending ? distinct - 1 - k[row] : k[row]; };
    for (uint32_t row : order)
        ++counts[keyOf(row) + 1];
    for (size_t i = 1; i < counts.size(); ++i)
        counts[i] += counts[i - 1];
    buffer.resize(order.size());
    for (uint32_t row : order)
        buffer[counts[keyOf(row)]++] = row;
    // Swapping hands the old storage to the buffer, where the next pass can reuse it.
    order.swap(buffer);
}

} // namespace

// ---------------------------------------------------------------- source and columns

void GridData::setResult(std::shared_ptr<sheets::ResultTable> table)
{
    // Columns and view state stay as they are; the indexes describe the old table's rows and have
    // to go with it.
    table_ = std::move(table);
    indexes_.clear();
    indexScratch_ = {};
    invalidateOrder();
}

void GridData::clearColumns()
{
    // Filters, sort and groups name columns by position, so they would point at the wrong columns
    // once new ones are added. The group footer mode names no column and is kept.
    columns_.clear();
    state_.filters.clear();
    state_.sort = {};
    state_.groups.clear();
    state_.expansion = {};
    invalidateOrder();
}

int GridData::addColumn(const QString &caption, int field)
{
    ColumnSettings c;
    c.caption = caption;
    c.field = field;
    columns_.push_back(c);
    invalidateSummaries();
    return int(columns_.size()) - 1;
}

void GridData::setColumn(int column, const ColumnSettings &settings)
{
    // An invalid position throws here. The comparisons must come before the assignment overwrites
    // the old settings; a change of caption, width or patterns marks nothing as out of date.
    ColumnSettings &c = columns_.at(size_t(column));
    const bool fieldChanged = c.field != settings.field;
    const bool summariesChanged =
        fieldChanged || c.footerKind != settings.footerKind || c.groupFooterKind != settings.groupFooterKind;
    c = settings;
    if (fieldChanged && affectsOrder(column))
        invalidateOrder();
    else if (summariesChanged)
        invalidateSummaries();
}

bool GridData::isBound(int column) const
{
    // The other methods rely on this test before they index columns_ or use table_.
    if (column < 0 || size_t(column) >= columns_.size() || table_ == nullptr)
        return false;
    const int field = columns_[size_t(column)].field;
    return field >= 0 && size_t(field) < table_->columnCount();
}

FieldType GridData::fieldType(int column) const
{
    return isBound(column) ? table_->field(size_t(columns_[size_t(column)].field)).type : FieldType::ftUnknown;
}

// ---------------------------------------------------------------- view state

void GridData::setFilter(int column, ColumnFilter filter)
{
    // An empty filter is removed rather than stored, so that affectsOrder() can take a stored
    // filter to mean a filtered column.
    if (filter.isEmpty())
        state_.filters.erase(column);
    else
        state_.filters[column] = std::move(filter);
    invalidateOrder();
}

void GridData::clearFilter(int column)
{
    if (state_.filters.erase(column) > 0)
        invalidateOrder();
}

void GridData::clearFilters()
{
    if (!state_.filters.empty()) {
        state_.filters.clear();
        invalidateOrder();
    }
}

void GridData::setSort(int column, bool descending)
{
    state_.sort.column = column;
    // A negative column means no sort, and its direction is reset with it.
    state_.sort.descending = column >= 0 && descending;
    invalidateOrder(false);
}

void GridData::setGrouping(std::vector<GroupLevel> levels)
{
    if (levels.size() > size_t(kMaxGroupLevels))
        levels.resize(size_t(kMaxGroupLevels));
    // Only the columns are compared: reversing a level's direction keeps the expansion state,
    // because the stored group keys are built from column values.
    const bool columnsChanged =
        levels.size() != state_.groups.size()
        || !std::equal(levels.begin(), levels.end(), state_.groups.begin(),
                       [](const GroupLevel &a, const GroupLevel &b) { return a.column == b.column; });
    state_.groups = std::move(levels);
    if (columnsChanged) // new groups start collapsed
        state_.expansion = {};
    invalidateOrder(false);
}

int GridData::groupedLevelOf(int column) const
{
    for (size_t i = 0; i < state_.groups.size(); ++i) {
        if (state_.groups[i].column == column)
            return int(i);
    }
    return -1;
}

void GridData::setGroupFooterMode(GroupFooterMode mode)
{
    if (state_.groupFooters != mode) {
        state_.groupFooters = mode;
        layoutDirty_ = true;
    }
}

void GridData::setAllExpanded(bool expanded)
{
    // The toggled set holds exceptions to allExpanded, so clearing it makes the new value hold for
    // all groups.
    state_.expansion.allExpanded = expanded;
    state_.expansion.toggled.clear();
    layoutDirty_ = true;
}

void GridData::setGroupExpanded(uint32_t group, bool expanded)
{
    // A group number is a position in groups_, so the order must be current before it is checked
    // or used.
    ensureOrder();
    if (group >= groups_.size())
        return;
    const std::string key = groupPathKey(group);
    // With allExpanded false, expanding a group adds its key and collapsing it removes the key
    // again.
    if (expanded != state_.expansion.allExpanded)
        state_.expansion.toggled.insert(key);
    else
        state_.expansion.toggled.erase(key);
    layoutDirty_ = true;
}

bool GridData::isGroupExpanded(uint32_t group)
{
    ensureOrder();
    if (group >= groups_.size())
        return false;
    // Skips building a path key when there are no exceptions; buildRows() asks this for each group
    // it visits.
    if (state_.expansion.toggled.empty())
        return state_.expansion.allExpanded;
    return state_.expansion.allExpanded != (state_.expansion.toggled.count(groupPathKey(group)) > 0);
}

std::vector<ViewRow> GridData::rowsWithGroupExpanded(uint32_t group, bool expanded)
{
    // Brings rows_ up to date first: the flag is cleared below, and a layout change still pending
    // would be lost with it.
    ensureLayout();
    setGroupExpanded(group, expanded);
    layoutDirty_ = false; // the published rows stay until adoptRows
    return buildRows(false);
}

void GridData::adoptRows(std::vector<ViewRow> rows)
{
    // The rows must match the present order and expansion state, because clearing the flag stops
    // ensureLayout() from building its own.
    rows_ = std::move(rows);
    layoutDirty_ = false;
}

// ---------------------------------------------------------------- invalidation

void GridData::invalidateOrder(bool filterChanged)
{
    // Passing false, as sorting and grouping do, keeps the filtered rows and the footer totals,
    // which do not depend on the order of records.
    orderDirty_ = groupSummariesDirty_ = layoutDirty_ = true;
    if (filterChanged)
        filterDirty_ = footerDirty_ = true;
}

void GridData::invalidateSummaries()
{
    footerDirty_ = groupSummariesDirty_ = true;
}

void GridData::invalidateIndex(int field)
{
    // The list of indexes grows on demand in fieldIndex(), so a valid field may have no slot yet.
    if (field >= 0 && size_t(field) < indexes_.size())
        indexes_[size_t(field)].reset();
}

bool GridData::affectsOrder(int column) const
{
    return state_.filters.count(column) > 0 || state_.sort.column == column || groupedLevelOf(column) >= 0;
}

// ---------------------------------------------------------------- indexes

const ColumnIndex &GridData::fieldIndex(int field)
{
    // Needs a table. Indexes are kept by field, not by column, so two columns that show the same
    // field share one.
    if (indexes_.size() < table_->columnCount())
        indexes_.resize(table_->columnCount());
    auto &slot = indexes_.at(size_t(field));
    if (!slot)
        slot = std::make_unique<ColumnIndex>(*table_, size_t(field), &indexScratch_);
    return *slot;
}

const ColumnIndex &GridData::index(int column)
{
    if (!isBound(column))
        throw std::out_of_range("column not bound to a field");
    return fieldIndex(columns_[size_t(column)].field);
}

const std::vector<uint32_t> *GridData::keysOf(int column)
{
    return isBound(column) ? &index(column).keys() : nullptr;
}

uint32_t GridData::distinctOf(int column)
{
    // An unbound column acts as one in which all rows are equal: one distinct value here, no keys
    // in keysOf().
    return isBound(column) ? index(column).distinctCount() : 1;
}

// ---------------------------------------------------------------- order and groups

void GridData::ensureOrder()
{
    if (!orderDirty_)
        return;
    orderDirty_ = false;
    groupSummariesDirty_ = layoutDirty_ = true;
    records_.clear();
    groups_.clear();
    if (table_ == nullptr) {
        filtered_.clear();
        filterDirty_ = false;
        return;
    }
    if (filterDirty_)
        applyFilters();
    filterDirty_ = false;
    // A copy, so that filtered_ keeps its order from before sorting and the next change of sort or
    // grouping can start from it.
    records_ = filtered_;

    // Sort, then group (stable sorts from the least significant key on).
    std::vector<uint32_t> &buffer = scratch_;
    // A sort column that is also grouped is left out, because its group level sorts it in its own
    // direction.
    if (state_.sort.column >= 0 && state_.sort.column < columnCount() && groupedLevelOf(state_.sort.column) < 0)
        countingSort(records_, keysOf(state_.sort.column), distinctOf(state_.sort.column), state_.sort.descending,
                     buffer);
    // With groups A, B and sort C the passes run C, B, A; each pass is stable, so B's order
    // survives within equal values of A.
    for (auto level = state_.groups.rbegin(); level != state_.groups.rend(); ++level) {
        if (level->column >= 0 && level->column < columnCount())
            countingSort(records_, keysOf(level->column), distinctOf(level->column), level->descending, buffer);
    }

    // Group tree, level by level; the children of a group are contiguous.
    if (state_.groups.empty() || records_.empty())
        return;
    // The root spans all records, so the first level is split by the same loop as the deeper ones.
    groups_.push_back({0, uint32_t(records_.size()), kNoGroup, 0, 0, 0}); // a root, removed below
    size_t parentBegin = 0;
    size_t parentEnd = 1;
    for (size_t level = 0; level < state_.groups.size(); ++level) {
        const std::vector<uint32_t> *keys = keysOf(state_.groups[level].column);
        for (size_t p = parentBegin; p < parentEnd; ++p) {
            const uint32_t childBegin = uint32_t(groups_.size());
            // Copied by value, because push_back below may move the elements of groups_.
            const uint32_t begin = groups_[p].begin;
            const uint32_t end = groups_[p].end;
            uint32_t start = begin;
            // Runs up to and including end to close the last group: keys 0,0,1 give the ranges
            // [0,2) and [2,3). The test for end comes first, since records_[end] may not exist.
            // Without keys the whole parent range becomes one child.
            for (uint32_t i = begin + 1; i <= end; ++i) {
                if (i == end || (keys != nullptr && (*keys)[records_[i]] != (*keys)[records_[i - 1]])) {
                    groups_.push_back({start, i, uint32_t(p), 0, 0, uint32_t(level)});
                    start = i;
                }
            }
            groups_[p].childBegin = childBegin;
            groups_[p].childEnd = uint32_t(groups_.size());
        }
        // The groups just added are the parents of the next level.
        parentBegin = parentEnd;
        parentEnd = groups_.size();
    }
    // Drop the root: ids shift by one; top-level groups have no parent.
    groups_.erase(groups_.begin());
    for (GroupInfo &g : groups_) {
        g.parent = g.parent == 0 ? kNoGroup : g.parent - 1;
        // Groups of the last level have no children and hold 0 in both fields; decrementing those
        // would wrap around.
        if (g.childEnd > g.childBegin) {
            --g.childBegin;
            --g.childEnd;
        }
    }
}

const std::vector<uint32_t> &GridData::records()
{
    ensureOrder();
    return records_;
}

const std::vector<GroupInfo> &GridData::groups()
{
    ensureOrder();
    return groups_;
}

int GridData::groupColumn(uint32_t group)
{
    ensureOrder();
    if (group >= groups_.size() || groups_[group].level >= state_.groups.size())
        return -1;
    return state_.groups[groups_[group].level].column;
}

std::string GridData::groupPathKey(uint32_t group)
{
    // Needs a current order and a valid group. The path is gathered from the group upwards and
    // written from the outermost level down. Using values instead of group numbers lets the
    // expansion state outlive a new sort or filter, which renumbers the groups.
    std::vector<uint32_t> path;
    for (uint32_t g = group; g != kNoGroup; g = groups_[g].parent)
        path.push_back(g);
    std::string key;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const GroupInfo &g = groups_[*it];
        // All records of a group share its column's value, so the first one can speak for it.
        key += valueKey(value(records_[g.begin], state_.groups[g.level].column));
        key += '\x1f';
    }
    return key;
}

// ---------------------------------------------------------------- rows of the view

std::vector<ViewRow> GridData::buildRows(bool forceExpanded)
{
    ensureOrder();
    std::vector<ViewRow> rows;
    const size_t levels = state_.groups.size();
    // Without group levels each record becomes a row; with levels but no records the list is
    // empty.
    if (levels == 0 || groups_.empty()) {
        if (levels == 0) {
            rows.resize(records_.size());
            for (size_t i = 0; i < records_.size(); ++i)
                rows[i] = {records_[i], RowKind::Record, 0};
        }
        return rows;
    }
    const GroupFooterMode footers = state_.groupFooters;
    const uint8_t recordLevel = uint8_t(levels);
    // An upper bound: each record appears at most once and each group adds at most a header and a
    // footer.
    rows.reserve(records_.size() + groups_.size() * 2);
    // The lambda receives itself as an argument, since it cannot call itself by name.
    auto visit = [&](auto &&self, uint32_t g) -> void {
        const GroupInfo &info = groups_[g];
        rows.push_back({g, RowKind::Group, uint8_t(info.level)});
        const bool expanded = forceExpanded || isGroupExpanded(g);
        if (expanded) {
            // Inner groups descend into their children; groups of the last level list their
            // records.
            if (info.childEnd > info.childBegin) {
                for (uint32_t c = info.childBegin; c < info.childEnd; ++c)
                    self(self, c);
            } else {
                for (uint32_t i = info.begin; i < info.end; ++i)
                    rows.push_back({records_[i], RowKind::Record, recordLevel});
            }
        }
        // Two groups of 2 and 1 records, with the first expanded and footers shown when expanded,
        // give five rows: header, two records, footer, header.
        if (footers == GroupFooterMode::gfAlwaysVisible
            || (footers == GroupFooterMode::gfVisibleWhenExpanded && expanded))
            rows.push_back({g, RowKind::GroupFooter, uint8_t(info.level)});
    };
    // The tree was built level by level, so the top-level groups come first and the loop can stop
    // at the first deeper one.
    for (uint32_t g = 0; g < groups_.size() && groups_[g].level == 0; ++g)
        visit(visit, g);
    return rows;
}

void GridData::ensureLayout()
{
    // Must come before the flag is read, because a rebuilt order marks the layout as out of date.
    ensureOrder();
    if (!layoutDirty_)
        return;
    // Ungrouped views keep rows_ empty; rowCount() and row() then read records_ directly, which
    // saves a second list as long as the result.
    if (grouped())
        rows_ = buildRows(false);
    else
        rows_ = {};
    layoutDirty_ = false;
}

size_t GridData::rowCount()
{
    ensureLayout();
    return grouped() ? rows_.size() : records_.size();
}

ViewRow GridData::row(size_t i)
{
    ensureLayout();
    // A position past the end gives a default row instead of an error.
    if (grouped())
        return i < rows_.size() ? rows_[i] : ViewRow{};
    return i < records_.size() ? ViewRow{records_[i], RowKind::Record, 0} : ViewRow{};
}

std::vector<ViewRow> GridData::rows()
{
    ensureLayout();
    return grouped() ? rows_ : buildRows(false);
}

std::vector<ViewRow> GridData::expandedRows()
{
    // Builds a separate list and leaves rows_ and the stored expansion state unchanged.
    return buildRows(true);
}

// ---------------------------------------------------------------- cells

Value GridData::value(uint32_t record, int column) const
{
    // An unbound column or a record past the end reads as a default value, whereas setValue()
    // throws for both.
    if (!isBound(column) || record >= table_->rowCount())
        return {};
    return table_->value(record, size_t(columns_[size_t(column)].field));
}

QString GridData::displayText(uint32_t record, int column) const
{
    if (!isBound(column))
        return QString();
    return cellText(value(record, column), columns_[size_t(column)].presentation);
}

QString GridData::editText(uint32_t record, int column) const
{
    if (!isBound(column))
        return QString();
    return cellText(value(record, column), columns_[size_t(column)].presentation, true);
}

bool GridData::rightAligned(uint32_t record, int column) const
{
    if (!isBound(column))
        return false;
    return rightAlignedByDefault(fieldType(column), table_->kind(record, size_t(columns_[size_t(column)].field)));
}

void GridData::setValue(uint32_t record, int column, const Value &v)
{
    if (!isBound(column) || record >= table_->rowCount())
        throw std::out_of_range("cell outside the result");
    const int field = columns_[size_t(column)].field;
    table_->setValue(record, size_t(field), v);
    invalidateIndex(field);
    bool reorder = false;
    // Several columns can show the edited field, and a filter, sort or group on one of them is
    // enough to make the order stale. Otherwise the order stands and just the totals are
    // recomputed.
    for (int c = 0; c < columnCount(); ++c) {
        if (columns_[size_t(c)].field == field && affectsOrder(c))
            reorder = true;
    }
    if (reorder)
        invalidateOrder();
    else
        invalidateSummaries();
}

uint32_t GridData::appendRecord()
{
    if (table_ == nullptr)
        throw std::out_of_range("no result to add a record to");
    const auto row = uint32_t(table_->appendRow());
    // An index holds one key per row, so a new row leaves all of them too short.
    indexes_.clear();
    invalidateOrder();
    return row;
}

void GridData::removeRecords(std::vector<uint32_t> records)
{
    if (table_ == nullptr || records.empty())
        return;
    // The table gets the rows in ascending order without duplicates, whatever the caller passed.
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    table_->removeRows(std::vector<size_t>(records.begin(), records.end()));
    indexes_.clear();
    invalidateOrder();
}

void GridData::setText(uint32_t record, int column, const QString &text)
{
    if (!isBound(column))
        throw std::out_of_range("cell outside the result");
    // Stays in scope until setValue() has returned, so that v may refer to text held in it.
    std::string storage;
    const Value v = parseCellText(text, fieldType(column), columns_[size_t(column)].presentation, &storage);
    setValue(record, column, v);
}

} // namespace tabrix::grid
