#pragma once
// The filter panel at the top of the view: the active filter as text and a
// button that clears it.

#include <QWidget>

class QToolButton;

namespace tabrix::grid {

class FilterPanel : public QWidget {
    Q_OBJECT
public:
    explicit FilterPanel(QWidget *parent = nullptr);

    // The filter text; empty when no filter is set.
    void setFilterText(const QString &text);
    const QString &filterText() const { return text_; }
    QToolButton *clearButton() const { return clear_; }

    QSize sizeHint() const override;

    static QString noFilterText();

signals:
    void clearRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString text_;
    QToolButton *clear_ = nullptr;
};

} // namespace tabrix::grid
