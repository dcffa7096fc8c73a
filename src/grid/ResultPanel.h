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

namespace tabrix::grid {

class OptionsPanel;
class ResultGrid;
class SummaryPanel;

// One image of the frame: paints its part of the frame and reports presses
// and double clicks with any mouse button.
class FramePiece : public QWidget {
    Q_OBJECT
public:
    enum Look { Title, TitleEdge, Edge, Bottom, BottomEdge, Grip, ToolBar };
    FramePiece(const QString &objectName, Look look, QWidget *parent);

signals:
    void pressed();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    Look look_;
};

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
    FramePiece *img9 = nullptr;  // top-left corner
    FramePiece *img8 = nullptr;
    FramePiece *img10 = nullptr; // the caption area
    FramePiece *img12 = nullptr;
    FramePiece *img11 = nullptr; // top-right corner
    QLabel *lbl_fieldname2 = nullptr;
    QPushButton *btn_cxGrid_close = nullptr;
    // Body rzpnl_kz_zk: edges, tool bar and grid.
    QWidget *rzpnl_kz_zk = nullptr;
    FramePiece *img6 = nullptr; // left edge
    FramePiece *img7 = nullptr; // right edge
    QWidget *rzpnl_kz5 = nullptr;
    FramePiece *img_cx = nullptr;
    FlatButton *btn_option = nullptr;
    FlatButton *btn_gen_sum = nullptr;
    FlatButton *btn_sum_option = nullptr;
    FlatButton *btn_export = nullptr;
    QCheckBox *rzchckbx_zd_zk = nullptr;
    ResultGrid *cxGrid1 = nullptr;
    // Bottom bar rzpnl_kz3 and its images.
    QWidget *rzpnl_kz3 = nullptr;
    FramePiece *img1 = nullptr; // bottom-left corner
    FramePiece *img3 = nullptr;
    FramePiece *img2 = nullptr;
    FramePiece *img5 = nullptr; // sizing grip of the panel
    FramePiece *img4 = nullptr; // bottom-right corner
    FramePiece *img_rightfot = nullptr;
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
