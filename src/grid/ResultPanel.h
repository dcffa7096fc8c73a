#pragma once
// The result panel resultPanel: the frame around the result grid, all
// drawn by code. Top to bottom: the title bar (corner and caption images, the
// caption "合并表格操作区", the close button), the tool bar (display options,
// summaries, export, expand/collapse), the grid between the left and right
// edges, and the bottom bar with its sizing grips. The floating options and
// summary panels are children of this panel. The panel only reports presses;
// ResultPage handles them.

#include <QPushButton>
#include <QWidget>

class QCheckBox;
class QLabel;

namespace tabrix {
class FrameImage;
}

namespace tabrix::grid {

class OptionsPanel;
class ResultGrid;
class SummaryPanel;

// A flat tool-bar button that lights up under the mouse.
class FlatButton : public QPushButton {
    Q_OBJECT
public:
    FlatButton(const QString &objectName, const QString &text, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class ResultPanel : public QWidget {
    Q_OBJECT
public:
    explicit ResultPanel(QWidget *parent);

    static constexpr int kTitleHeight = 36;
    static constexpr int kToolBarHeight = 31;
    static constexpr int kBottomHeight = 29;
    static constexpr int kEdgeWidth = 4;

    // Title bar panelTitleBar and its images.
    QWidget *panelTitleBar = nullptr;
    FrameImage *topLeftCorner = nullptr; // top-left corner
    FrameImage *titleInnerLeft = nullptr;
    FrameImage *captionArea = nullptr; // the caption area
    FrameImage *titleInnerRight = nullptr;
    FrameImage *topRightCorner = nullptr; // top-right corner
    QLabel *panelTitle = nullptr;
    QPushButton *closeResultButton = nullptr;
    // Body panelBody: edges, tool bar and grid.
    QWidget *panelBody = nullptr;
    FrameImage *leftEdge = nullptr;  // left edge
    FrameImage *rightEdge = nullptr; // right edge
    QWidget *toolBar = nullptr;
    FrameImage *toolBarBackground = nullptr;
    FlatButton *displayOptionsButton = nullptr;
    FlatButton *generateSummariesButton = nullptr;
    FlatButton *summaryPanelButton = nullptr;
    FlatButton *exportButton = nullptr;
    QCheckBox *expandGroupsBox = nullptr;
    ResultGrid *resultGrid = nullptr;
    // Bottom bar panelBottomBar and its images.
    QWidget *panelBottomBar = nullptr;
    FrameImage *bottomLeftCorner = nullptr; // bottom-left corner
    FrameImage *bottomInner = nullptr;
    FrameImage *bottomFill = nullptr;
    FrameImage *sizeGrip = nullptr;          // sizing grip of the panel
    FrameImage *bottomRightCorner = nullptr; // bottom-right corner
    FrameImage *bottomGrip = nullptr;
    // Floating panels.
    OptionsPanel *optionsPanel = nullptr;
    SummaryPanel *summaryPanel = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutChildren();
};

} // namespace tabrix::grid
