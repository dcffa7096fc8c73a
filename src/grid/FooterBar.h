#pragma once
// The footer row under the columns: each column's footer summary in its
// pattern and alignment, kept in line with the header while columns are
// resized, moved or scrolled.

#include <QWidget>

namespace tabrix::grid {

class GridView;

class FooterBar : public QWidget {
    Q_OBJECT
public:
    explicit FooterBar(GridView *view, QWidget *parent = nullptr);

    // The text under a data column, and the rectangle it is painted in.
    QString text(int column) const;
    QRect cellRect(int column) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    GridView *view_;
};

} // namespace tabrix::grid
