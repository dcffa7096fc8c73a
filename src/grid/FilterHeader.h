#pragma once
// The column headers of the result grid: flat look, sort arrows, and a filter
// button per column while column filtering is on. The header only reports what
// the user did (sort click, filter button, context menu); a header dragged
// upward onto the group-by box groups by it, dropped back on the header it
// moves the column.

#include <QHeaderView>

namespace tabrix::grid {

class ResultGridModel;

class FilterHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit FilterHeader(QWidget *parent = nullptr);

    void setGridModel(ResultGridModel *model);
    void setFilterButtonsVisible(bool visible);
    bool filterButtonsVisible() const { return filterButtons_; }
    // The filter button of a model section in header coordinates; empty when none is shown.
    QRect filterButtonRect(int section) const;

    QSize sizeHint() const override;

signals:
    void filterButtonClicked(int dataColumn);
    void sortClicked(int dataColumn);
    void columnMenuRequested(int dataColumn, const QPoint &globalPos);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool onHandle(int x) const;
    int dropVisualIndex(int x) const;
    void startColumnDrag(int section);

    ResultGridModel *model_ = nullptr;
    bool filterButtons_ = false;
    int pressedSection_ = -1;
    QPoint pressPos_;
    bool resizing_ = false;
    int dropMarker_ = -1; // visual index before which a dragged column would land
};

} // namespace tabrix::grid
