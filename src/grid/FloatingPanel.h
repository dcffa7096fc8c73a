#pragma once
// A panel that floats over the grid inside the result panel: rounded flat
// border, light background, a title bar with a bold caption on a gradient and
// a close button at its right end. A press on the title bar moves the panel
// inside its parent.

#include <QWidget>

class QLabel;
class QPushButton;

namespace tabrix::grid {

class FloatingPanel : public QWidget {
    Q_OBJECT
public:
    FloatingPanel(const QString &objectName, const QString &titleObjectName, const QString &caption,
                  const QString &closeObjectName, QWidget *parent);

    QWidget *titleBar() const { return title_; }
    QPushButton *closeButton() const { return close_; }
    static constexpr int kTitleHeight = 30;

signals:
    // A mouse press on the title bar (any button).
    void titlePressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *title_ = nullptr;
    QLabel *caption_ = nullptr;
    QPushButton *close_ = nullptr;
};

// The see-through tinted overlay laid over a page or panel while a floating
// panel above it edits something, so that nothing under it can be clicked.
class TintOverlay : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The small close button of the panels: a cross on a light gradient.
QPushButton *makeCloseButton(const QString &objectName, QWidget *parent);

} // namespace tabrix::grid
