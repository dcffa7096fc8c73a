#pragma once
// The base window of the main program: no system border or caption; its own
// title bar, edges and corner grips drawn by code, caption buttons, and rounded
// corners renewed after every change of size. Moving and sizing are handed to
// the window system from the grips.

#include <QLabel>
#include <QRegion>
#include <QWidget>

namespace tabrix {

class CaptionButton;
class FrameImage;

// The rounded window shape: a rounded rectangle from (0, 0) to (width + 1,
// height + 1) exclusive, with corner ellipses 5 wide and 6 high.
QRegion roundWindowRegion(QSize size);

// A label that reports mouse presses (any button).
class PressLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void pressed(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

class FrameWindow : public QWidget {
    Q_OBJECT
public:
    explicit FrameWindow(QWidget *parent = nullptr);

    // Frame parts. Each keeps its name in the window layout as its object name
    // (the table of control names in ARCHITECTURE.md).
    QWidget *titleBar = nullptr; // title bar (36 high)
    FrameImage *titleCornerLeft = nullptr;
    FrameImage *titleInnerLeft = nullptr;
    FrameImage *titleFill = nullptr;
    FrameImage *titleInnerRight = nullptr;
    FrameImage *titleCornerRight = nullptr;
    QLabel *iconLabel = nullptr;      // window icon
    PressLabel *titleLabel = nullptr; // title text
    QWidget *bodyPanel = nullptr;     // body
    FrameImage *leftEdge = nullptr;
    FrameImage *rightEdge = nullptr;
    QWidget *leftPanel = nullptr;   // left panel (221 wide)
    QWidget *leftContent = nullptr; // leftPanel without its right strip
    FrameImage *leftPanelStrip = nullptr;
    QWidget *rightPart = nullptr; // right part of the body
    QWidget *modeBar = nullptr;   // top bar of the right part (41 high)
    FrameImage *modeBarLine = nullptr;
    QWidget *rightContent = nullptr; // rightPart below the top bar
    QWidget *bottomBar = nullptr;    // bottom bar (29 high)
    FrameImage *bottomCornerLeft = nullptr;
    FrameImage *bottomInner = nullptr;
    FrameImage *bottomFill = nullptr;
    FrameImage *sizeGrip = nullptr;
    FrameImage *bottomCornerRight = nullptr;
    CaptionButton *minimizeButton = nullptr; // minimise
    CaptionButton *maximizeButton = nullptr; // maximise or restore
    CaptionButton *closeButton = nullptr;    // close

public slots:
    void applyRoundRegion();
    void startMove();
    void toggleMaximized();
    void maximizeOrRestore();
    void minimizeWindow();
    void closeWindow();
    void sizeFromLeft();
    void sizeFromRight();
    void sizeFromTopLeft();
    void sizeFromTopRight();
    void sizeFromBottomLeft();
    void sizeFromBottomRight();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeCaptionButtons();
};

} // namespace tabrix
