#pragma once
// The table view of the result grid: a tree view over the flat rows of
// ResultGridModel with uniform row heights. It paints group rows (expand
// button, column, value and record count) and group footers across the
// columns itself, moves the current cell left and right, expands and collapses
// groups by mouse and keyboard, and shows the whole text of a cut-off cell as
// a hint.

#include <QTreeView>

namespace tabrix::grid {

class FilterHeader;
class ResultGridModel;

class GridView : public QTreeView {
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);

    void setGridModel(ResultGridModel *model);
    ResultGridModel *gridModel() const { return model_; }
    FilterHeader *filterHeader() const { return header_; }

    void setCellHints(bool on) { cellHints_ = on; }
    bool cellHints() const { return cellHints_; }

    // The expand button of the group row `row`, in viewport coordinates.
    QRect expandButtonRect(int row) const;
    // The hint shown for a cell: its whole text when the cell cuts it off, else empty.
    QString hintFor(const QModelIndex &index) const;
    // The left edge of data at `level` (viewport coordinates).
    int levelX(int level) const;

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void drawBranches(QPainter *, const QRect &, const QModelIndex &) const override {}
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void drawRecordRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void drawGroupRow(QPainter *painter, const QRect &rowRect, const QModelIndex &index, bool selected) const;
    void drawGroupFooterRow(QPainter *painter, const QRect &rowRect, const QModelIndex &index) const;
    void fillIndent(QPainter *painter, const QRect &rowRect, int level) const;
    int contentRight() const;
    bool toggleGroupAt(const QModelIndex &index);

    ResultGridModel *model_ = nullptr;
    FilterHeader *header_ = nullptr;
    bool cellHints_ = true;
};

} // namespace tabrix::grid
