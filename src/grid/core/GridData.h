#pragma once
// The grid's data without any widget: the current result (shared with the
// query that produced it), the columns bound to its fields, the view state
// (filters, sort, grouping, expansion) and what follows from them, prepared
// once per change:
//   - the records the view shows, filtered and in view order;
//   - the group tree (records of a group are contiguous in that order);
//   - footer and group-footer summaries;
//   - the rows of the view (group rows, records, group footers) in order.
// Everything is computed on demand after a change and kept until the next
// change; nothing is computed per cell that is painted.

#include "grid/core/ColumnIndex.h"
#include "grid/core/ColumnSettings.h"
#include "grid/core/Summary.h"
#include "grid/core/ViewState.h"
#include "sheets/ResultTable.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace tabrix::grid {

inline constexpr uint32_t kNoGroup = UINT32_MAX;

struct GroupInfo {
    uint32_t begin = 0; // records [begin, end) in view order
    uint32_t end = 0;
    uint32_t parent = kNoGroup;
    uint32_t childBegin = 0; // child groups [childBegin, childEnd), one level deeper
    uint32_t childEnd = 0;
    uint32_t level = 0;

    uint32_t recordCount() const { return end - begin; }
};

enum class RowKind : uint8_t { Record, Group, GroupFooter };

// One row of the view: a record (ref = row of the result), a group row or a
// group footer (ref = group id); level = depth of the group, or the number of
// group levels for records.
struct ViewRow {
    uint32_t ref = 0;
    RowKind kind = RowKind::Record;
    uint8_t level = 0;
    bool operator==(const ViewRow &) const = default;
};

// A distinct value of a column, by its key in the column's index, and how many
// records hold it.
struct DistinctKey {
    uint32_t key = 0;
    uint32_t count = 0;
};

// A distinct value of a column among the records that the other columns'
// filters let through.
struct DistinctValue {
    FilterValue value;
    QString text; // as the column shows it; empty for blanks
    uint32_t count = 0;
};

class GridData {
public:
    GridData() = default;
    GridData(const GridData &) = delete;
    GridData &operator=(const GridData &) = delete;

    // ---- The result shown (null: no records).
    void setResult(std::shared_ptr<sheets::ResultTable> table);
    const std::shared_ptr<sheets::ResultTable> &result() const { return table_; }
    const sheets::ResultTable *table() const { return table_.get(); }

    // ---- Columns. Removing the columns also drops filters, sort and grouping.
    void clearColumns();
    int addColumn(const QString &caption, int field);
    int columnCount() const { return int(columns_.size()); }
    const ColumnSettings &column(int column) const { return columns_.at(size_t(column)); }
    void setColumn(int column, const ColumnSettings &settings);
    // The bound field's type; ftUnknown when the column's field is not in the result.
    sheets::FieldType fieldType(int column) const;
    bool isBound(int column) const;

    // ---- View state.
    const ViewState &state() const { return state_; }
    void setFilter(int column, ColumnFilter filter); // an empty filter removes it
    void clearFilter(int column);
    void clearFilters();
    bool hasFilter() const { return !state_.filters.empty(); }
    void setSort(int column, bool descending); // column -1: unsorted
    void setGrouping(std::vector<GroupLevel> levels);
    void setGroupFooterMode(GroupFooterMode mode);
    void setAllExpanded(bool expanded);
    void setGroupExpanded(uint32_t group, bool expanded);
    bool isGroupExpanded(uint32_t group);
    int groupedLevelOf(int column) const; // -1 when not grouped

    // ---- What follows from the state (computed on demand).
    const std::vector<uint32_t> &records();
    const std::vector<GroupInfo> &groups();
    // The rows of the view. Without grouping they are the records themselves
    // and no row list is built.
    size_t rowCount();
    ViewRow row(size_t i);
    std::vector<ViewRow> rows();
    // The rows with every group expanded (for export), whatever the expansion.
    std::vector<ViewRow> expandedRows();
    // The group column at a group's level, and the group's record count.
    int groupColumn(uint32_t group);

    SummaryValue footerSummary(int column);
    SummaryValue groupSummary(uint32_t group, int column);
    QString footerText(int column);
    QString groupFooterText(uint32_t group, int column);
    // "部门 : 销售部 (12)"-style text of a group row: caption, value, record count.
    QString groupRowText(uint32_t group);
    // The group's value as its column shows it.
    QString groupValueText(uint32_t group);

    // ---- Cells.
    sheets::Value value(uint32_t record, int column) const;
    QString displayText(uint32_t record, int column) const;
    QString editText(uint32_t record, int column) const;
    bool rightAligned(uint32_t record, int column) const;
    // Writes a cell of the result; summaries follow, and the order when the
    // column is filtered, sorted or grouped. Throws std::out_of_range for an
    // unbound column or a record outside the result.
    void setValue(uint32_t record, int column, const sheets::Value &value);
    // Parses `text` for the column's field (see parseCellText) and writes it.
    // Throws ConvertError when the text does not fit the field.
    void setText(uint32_t record, int column, const QString &text);
    // Appends a record of blanks to the result; returns its row in the result.
    uint32_t appendRecord();
    // Removes records (rows of the result, in any order) from the result; the
    // rows after them move up.
    void removeRecords(std::vector<uint32_t> records);
    // Whether an edit of this column may move records (it is filtered, sorted or grouped).
    bool affectsOrder(int column) const;
    // Whether the order changed since it was last computed.
    bool orderPending() const { return orderDirty_; }

    // ---- Filters.
    // The values of a bound column among the records that the other columns'
    // filters let through, in the column's order (blanks first).
    std::vector<DistinctKey> distinctKeys(int column);
    // A key's value, and its text as the column shows it (empty for blanks).
    FilterValue keyValue(int column, uint32_t key);
    QString keyText(int column, uint32_t key);
    // Per key of the column's index: whether the column's own filter lets it through.
    std::vector<char> passingKeys(int column);
    // distinctKeys with the values and texts filled in.
    std::vector<DistinctValue> distinctValues(int column);
    // The active filter as text: "部门 = 销售部 或 财务部 且 性别 = 女"; empty without one.
    QString filterText() const;
    QString filterValueText(int column, const FilterValue &value) const;

    // The index of a bound column's field (built on first use, kept until the field changes).
    const ColumnIndex &index(int column);

    // ---- Expansion of single groups without publishing the rows at once, so
    // that a model can announce the inserted or removed rows first.
    std::vector<ViewRow> rowsWithGroupExpanded(uint32_t group, bool expanded);
    void adoptRows(std::vector<ViewRow> rows);

private:
    // filterChanged: the set of records may change, not only their order.
    void invalidateOrder(bool filterChanged = true);
    void invalidateSummaries();
    void invalidateIndex(int field);
    // The filters of all columns but `exceptColumn`, by key; nothingPasses when
    // a filter on an unbound column lets no record through.
    struct ActiveFilter {
        const uint32_t *keys;
        std::vector<char> allowed; // per key
    };
    std::vector<ActiveFilter> activeFilters(int exceptColumn, bool *nothingPasses);
    static bool passes(const std::vector<ActiveFilter> &filters, size_t row);
    void applyFilters();
    void ensureOrder();
    void ensureFooter();
    void ensureGroupSummaries();
    std::vector<SummaryValue> groupSummariesOf(int column);
    void ensureLayout();
    std::vector<ViewRow> buildRows(bool forceExpanded);
    bool grouped() const { return !state_.groups.empty(); }
    std::string groupPathKey(uint32_t group);
    const std::vector<uint32_t> *keysOf(int column);
    uint32_t distinctOf(int column);
    const ColumnIndex &fieldIndex(int field);
    std::vector<char> allowedKeys(int column, const ColumnFilter &filter);

    std::shared_ptr<sheets::ResultTable> table_;
    std::vector<ColumnSettings> columns_;
    ViewState state_;
    std::vector<std::unique_ptr<ColumnIndex>> indexes_; // per field

    bool filterDirty_ = true;
    bool orderDirty_ = true;
    bool footerDirty_ = true;
    bool groupSummariesDirty_ = true;
    bool layoutDirty_ = true;
    std::vector<uint32_t> filtered_; // the records that pass the filters, in result order
    std::vector<uint32_t> records_;  // the same in view order
    std::vector<GroupInfo> groups_;
    std::vector<SummaryValue> footer_;                      // per column
    std::vector<std::vector<SummaryValue>> groupSummaries_; // per column, per group
    std::vector<ViewRow> rows_;                             // grouped views only
    std::vector<uint32_t> scratch_;                         // sort buffer, kept to spare allocations
    std::vector<uint32_t> groupOf_;                         // innermost group of each record (group summaries)
    IndexScratch indexScratch_;
};

} // namespace tabrix::grid
