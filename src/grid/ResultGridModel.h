#pragma once
// The item model of the result grid: a flat list of view rows (group rows,
// records, group footers) over GridData. Model column 0 is the indent column
// in front of the data columns (its width grows with the group levels); data
// column c is model column c + 1.
//
// Every change of the view state goes through this model, which announces it
// to the views: a reset when rows come and go in bulk (filter, sort, grouping,
// all groups expanded or collapsed), row insertion or removal when one group
// is expanded or collapsed, and dataChanged for the edited row after an edit
// that moves nothing. Changes that touch every row of a column (its
// presentation) or the footers of every group come as columnsChanged and
// summariesChanged, on which the views repaint what they show: announcing a
// million rows one by one would cost more than the change itself.

#include "grid/core/GridData.h"

#include <QAbstractItemModel>

namespace tabrix::grid {

class ResultGridModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        RowKindRole = Qt::UserRole + 1, // RowKind as int
        LevelRole,                      // group depth, or the number of group levels for records
        RecordRole,                     // row of the result (records)
        GroupRole,                      // group id (group rows and group footers)
        ExpandedRole,                   // group rows: expanded
        GroupCaptionRole,               // group rows: caption of the grouped column
        GroupValueRole,                 // group rows: value text ("(空白)" for blanks)
        GroupCountRole,                 // group rows: number of records
    };
    static constexpr int kIndentColumn = 0;
    static int modelColumn(int dataColumn) { return dataColumn + 1; }
    static int dataColumn(int modelColumn) { return modelColumn - 1; }

    explicit ResultGridModel(QObject *parent = nullptr);

    // The data behind the model, for reading. Change it through the functions below.
    GridData &core() const { return core_; }

    // ---- Source and columns.
    void setResult(std::shared_ptr<sheets::ResultTable> table);
    void clearColumns();
    int addColumn(const QString &caption, int field);
    // Several columns (caption, field) at once.
    void addColumns(const std::vector<std::pair<QString, int>> &columns);
    void setColumn(int column, const ColumnSettings &settings);
    // Several columns' settings at once (column, settings).
    void setColumns(const std::vector<std::pair<int, ColumnSettings>> &changes);

    // ---- View state.
    void setFilter(int column, ColumnFilter filter);
    void clearFilters();
    void setSort(int column, bool descending);
    // Header click: an unsorted column sorts ascending, the sorted one flips;
    // a grouped column flips the order of its groups.
    void toggleSort(int column);
    void setGrouping(std::vector<GroupLevel> levels);
    // Groups by `column` at `level` (appended for -1); moves it there when it is grouped already.
    void groupBy(int column, int level = -1);
    void ungroup(int column);
    void setGroupFooterMode(GroupFooterMode mode);
    void setAllExpanded(bool expanded);
    // Expands or collapses the group shown in `row`; false when the row is no group row.
    bool setRowExpanded(int row, bool expanded);

    // ---- Rows.
    ViewRow viewRow(int row) const;
    int groupLevels() const { return int(core_.state().groups.size()); }
    // The row showing `record`, -1 when it is hidden (filtered or in a collapsed group).
    int rowOfRecord(uint32_t record) const;

    // Appends a record of blanks to the result; returns the row showing it
    // (-1 when the view hides it, e.g. under a filter).
    int appendRecord();
    // Removes the records shown in `rows` from the result (other rows are
    // ignored); returns how many were removed.
    int removeRecordRows(const std::vector<int> &rows);

    // Writes the text typed into a record's cell; throws ConvertError (text
    // not valid for the field) or std::out_of_range (no such cell).
    void setCellText(int row, int dataColumn, const QString &text);

    // ---- QAbstractItemModel.
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // The footer or group-footer summaries may have changed (repaint footers and group footers).
    void summariesChanged();
    // Filters, sort or grouping changed.
    void viewStateChanged();
    // Columns were added, removed or changed their settings (repaint their cells).
    void columnsChanged();

private:
    template <typename Change>
    void resetWith(Change &&change);

    mutable GridData core_;
};

} // namespace tabrix::grid
