#pragma once
// The group-by box above the column headers. Column headers dragged into it
// group the view by that column, at the place where they are dropped (several
// levels). Each grouped column shows as a chip: a click flips the order of its
// groups, its cross removes the grouping, dragging it within the box changes
// the levels and dragging it out of the box removes it.

#include <QWidget>

namespace tabrix::grid {

class ResultGridModel;

class GroupByBox : public QWidget {
    Q_OBJECT
public:
    explicit GroupByBox(QWidget *parent = nullptr);

    void setGridModel(ResultGridModel *model);

    // The chip of a group level, and its remove cross.
    QRect chipRect(int level) const;
    QRect removeRect(int level) const;
    // Groups by `column` at the level a drop at `x` means.
    void dropColumnAt(int column, int x);
    // The level a drop at `x` would take.
    int levelAt(int x) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static QString emptyText();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QString chipText(int level) const;
    int chipAt(const QPoint &pos) const;
    void startChipDrag(int level);

    ResultGridModel *model_ = nullptr;
    int pressedChip_ = -1;
    QPoint pressPos_;
    int dropMarker_ = -1; // level before which a drop would land
};

} // namespace tabrix::grid
