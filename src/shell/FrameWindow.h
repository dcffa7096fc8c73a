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

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);

    // Frame parts, named as in the window layout.
    QWidget *rpTop = nullptr;   // title bar (36 high)
    FrameImage *Image2 = nullptr;
    FrameImage *Image1 = nullptr;
    FrameImage *Image3 = nullptr;
    FrameImage *Image5 = nullptr;
    FrameImage *Image4 = nullptr;
    QLabel *Image16 = nullptr;  // window icon
    PressLabel *RzLabel1 = nullptr; // title text
    QWidget *RzPanel1 = nullptr; // body
    FrameImage *Image6 = nullptr;
    FrameImage *Image7 = nullptr;
    QWidget *RzPanel3 = nullptr; // left panel (221 wide)
    QWidget *leftContent = nullptr; // RzPanel3 without its right strip
    FrameImage *Image13 = nullptr;
    QWidget *RzPanel4 = nullptr; // right part of the body
    QWidget *RzPanel6 = nullptr; // top bar of the right part (41 high)
    FrameImage *Image15 = nullptr;
    QWidget *rightContent = nullptr; // RzPanel4 below the top bar
    QWidget *RzPanel2 = nullptr; // bottom bar (29 high)
    FrameImage *Image10 = nullptr;
    FrameImage *Image9 = nullptr;
    FrameImage *Image8 = nullptr;
    FrameImage *Image12 = nullptr;
    FrameImage *Image11 = nullptr;
    CaptionButton *RzBmpButton3 = nullptr; // minimise
    CaptionButton *RzBmpButton2 = nullptr; // maximise or restore
    CaptionButton *RzBmpButton1 = nullptr; // close

public slots:
    void ApplyRoundRegion();
    void Image3MouseDown();
    void Image3DblClick();
    void RzBmpButton2Click();
    void RzBmpButton3Click();
    void RzBmpButton1Click();
    void Image6MouseDown();
    void Image7MouseDown();
    void Image2MouseDown();
    void Image4MouseDown();
    void Image10MouseDown();
    void Image12MouseDown();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeCaptionButtons();
};

} // namespace tabrix
