#pragma once
// The result panel rzpnl_kz_cxgrid: the frame around the result grid, all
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

    // Title bar rzpnl_kz4 and its images.
    QWidget *rzpnl_kz4 = nullptr;
    FrameImage *topLeftCorner = nullptr; // top-left corner
    FrameImage *titleInnerLeft = nullptr;
    FrameImage *captionArea = nullptr; // the caption area
    FrameImage *titleInnerRight = nullptr;
    FrameImage *topRightCorner = nullptr; // top-right corner
    QLabel *lbl_fieldname2 = nullptr;
    QPushButton *btn_cxGrid_close = nullptr;
    // Body rzpnl_kz_zk: edges, tool bar and grid.
    QWidget *rzpnl_kz_zk = nullptr;
    FrameImage *leftEdge = nullptr;  // left edge
    FrameImage *rightEdge = nullptr; // right edge
    QWidget *rzpnl_kz5 = nullptr;
    FrameImage *img_cx = nullptr;
    FlatButton *btn_option = nullptr;
    FlatButton *btn_gen_sum = nullptr;
    FlatButton *btn_sum_option = nullptr;
    FlatButton *btn_export = nullptr;
    QCheckBox *rzchckbx_zd_zk = nullptr;
    ResultGrid *cxGrid1 = nullptr;
    // Bottom bar rzpnl_kz3 and its images.
    QWidget *rzpnl_kz3 = nullptr;
    FrameImage *bottomLeftCorner = nullptr; // bottom-left corner
    FrameImage *bottomInner = nullptr;
    FrameImage *bottomFill = nullptr;
    FrameImage *sizeGrip = nullptr;          // sizing grip of the panel
    FrameImage *bottomRightCorner = nullptr; // bottom-right corner
    FrameImage *img_rightfot = nullptr;
    // Floating panels.
    OptionsPanel *rzpnl_kz = nullptr;
    SummaryPanel *rzpnl_sum_kz = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutChildren();
};

} // namespace tabrix::grid
