#pragma once
// The table view of the result grid: an item view over the flat rows of
// ResultGridModel with one fixed row height, so that placing, scrolling and
// hit-testing rows cost the same for ten rows and for ten million (no per-row
// layout). It paints group rows (expand button, column, value and record
// count) and group footers across the columns itself and records through the
// delegate; moves the current cell with the keys; expands and collapses groups
// by mouse and keyboard; and shows the whole text of a cut-off cell as a hint.
// The column headers (FilterHeader) sit above the rows and scroll with them.

#include <QAbstractItemView>

#include <vector>

namespace tabrix::grid {

class FilterHeader;
class ResultGridModel;

class GridView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);

    void setGridModel(ResultGridModel *model);
    ResultGridModel *gridModel() const { return model_; }
    FilterHeader *filterHeader() const { return header_; }

    // The expand button of the group row `row`, in viewport coordinates.
    QRect expandButtonRect(int row) const;
    // The hint shown for a cell: its whole text when the cell cuts it off, else empty.
    QString hintFor(const QModelIndex &index) const;
    // The left edge of data at `level` (viewport coordinates).
    int levelX(int level) const;
    int rowHeight() const;
    // The rectangle of a whole row in viewport coordinates.
    QRect rowRect(int row) const;

    // Insert: appends a record of blanks and starts editing it.
    void insertRecord();
    // Ctrl+Delete: removes the selected records (or the current one) after asking "删除记录吗?".
    void deleteSelectedRecords();
    // Ctrl+C: the selected records (or the current one) as the view shows them,
    // cells separated by tabs and records by line breaks (pastes into a spreadsheet).
    QString selectedRecordsText() const;
    // The selected rows in order, or the current row when none is selected.
    std::vector<int> selectedRows() const;

    // ---- QAbstractItemView
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void setModel(QAbstractItemModel *model) override;
    int sizeHintForRow(int row) const override;
    void doItemsLayout() override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void drawRecordRow(QPainter *painter, const QRect &rowRect, int row) const;
    void drawGroupRow(QPainter *painter, const QRect &rowRect, const QModelIndex &index, bool selected) const;
    void drawGroupFooterRow(QPainter *painter, const QRect &rowRect, const QModelIndex &index) const;
    void fillIndent(QPainter *painter, const QRect &rowRect, int level) const;
    int contentRight() const;
    int firstDataColumn() const;
    bool toggleGroupAt(const QModelIndex &index);

    ResultGridModel *model_ = nullptr;
    FilterHeader *header_ = nullptr;
};

} // namespace tabrix::grid
