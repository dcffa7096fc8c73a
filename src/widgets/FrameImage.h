#pragma once

#include <QWidget>

namespace tabrix {

// One image of a window or panel frame: a strip of the title bar, an edge, a
// corner grip, a line, a tool-bar background. Drawn by code in the frame's
// colours; reports presses (any mouse button) and double clicks so the owner
// can hand the mouse to the window system.
class FrameImage : public QWidget {
    Q_OBJECT
public:
    enum class Look {
        TitleCornerLeft, // outer end of the title bar, left
        TitleInnerLeft,  // inner strip next to it
        TitleFill,       // body of the title bar
        TitleInnerRight,
        TitleCornerRight,
        EdgeLeft, // side edges of the body
        EdgeRight,
        Separator,        // vertical strip between the left panel and the rest
        HorizontalLine,   // line under the mode bar
        BottomCornerLeft, // bottom bar pieces
        BottomInner,
        BottomFill,
        BottomGrip, // dotted sizing grip
        BottomCornerRight,
        ToolBar, // background of a tool bar under a title bar
    };

    FrameImage(const QString &objectName, Look look, QWidget *parent);
    Look look() const { return look_; }

signals:
    void pressed(Qt::MouseButton button);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    Look look_;
};

} // namespace tabrix
