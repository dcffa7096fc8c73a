#include "grid/ResultPanel.h"

#include "grid/GridStyle.h"
#include "grid/OptionsPanel.h"
#include "grid/ResultGrid.h"
#include "grid/SummaryPanel.h"
#include "widgets/FrameImage.h"
#include "widgets/Theme.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace tabrix::grid {

// ---------------------------------------------------------------- tool-bar buttons

FlatButton::FlatButton(const QString &objectName, const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    setObjectName(objectName);
    setFlat(true);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFont(theme::interfaceFont(12));
}

void FlatButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool hot = underMouse() && isEnabled();
    if (isDown() || hot)
        style::paintButtonFace(&p, rect(), isDown() ? QColor(0xC6, 0xE6, 0xF8) : QColor(Qt::white),
                               isDown() ? QColor(0xA8, 0xD4, 0xF0) : QColor(0xC6, 0xE6, 0xF8), theme::kPanelBorder);
    p.setPen(isEnabled() ? theme::kDarkBlueText : QColor(0x9A, 0xA8, 0xB2));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}

namespace {

// The panel's close button "✕" on the blue title bar: a white face with a dark
// glyph (contrast about 7:1), red with a white glyph under the mouse (about
// 5.7:1), so that the way back to the merge steps is plain to see.
class TitleCloseButton : public QPushButton {
public:
    TitleCloseButton(const QString &objectName, QWidget *parent) : QPushButton(QStringLiteral("✕"), parent)
    {
        setObjectName(objectName);
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setFont(theme::interfaceFont(12, true));
    }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        QPushButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QPushButton::leaveEvent(event);
        update();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool hot = underMouse() && isEnabled();
        const QColor face = isDown() ? kClosePressed : hot ? kCloseHot : QColor(Qt::white);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(hot || isDown() ? face.darker(115) : QColor(Qt::white));
        p.setBrush(face);
        p.drawRoundedRect(r, 3, 3);
        p.setPen(hot || isDown() ? QColor(Qt::white) : theme::kDarkBlueText);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    static inline const QColor kCloseHot{0xC4, 0x2B, 0x1C};
    static inline const QColor kClosePressed{0xA5, 0x22, 0x16};
};

} // namespace

// ---------------------------------------------------------------- the panel

ResultPanel::ResultPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("rzpnl_kz_cxgrid"));
    setFont(theme::interfaceFont(12));

    // Title bar.
    rzpnl_kz4 = new QWidget(this);
    rzpnl_kz4->setObjectName(QStringLiteral("rzpnl_kz4"));
    topLeftCorner = new FrameImage(QStringLiteral("img9"), FrameImage::Look::TitleCornerLeft, rzpnl_kz4);
    topLeftCorner->setCursor(Qt::SizeFDiagCursor);
    titleInnerLeft = new FrameImage(QStringLiteral("img8"), FrameImage::Look::TitleInnerLeft, rzpnl_kz4);
    captionArea = new FrameImage(QStringLiteral("img10"), FrameImage::Look::TitleFill, rzpnl_kz4);
    titleInnerRight = new FrameImage(QStringLiteral("img12"), FrameImage::Look::TitleInnerRight, rzpnl_kz4);
    topRightCorner = new FrameImage(QStringLiteral("img11"), FrameImage::Look::TitleCornerRight, rzpnl_kz4);
    topRightCorner->setCursor(Qt::SizeBDiagCursor);
    lbl_fieldname2 = new QLabel(QStringLiteral("合并表格操作区"), rzpnl_kz4);
    lbl_fieldname2->setObjectName(QStringLiteral("lbl_fieldname2"));
    lbl_fieldname2->setFont(theme::interfaceFont(13, true));
    lbl_fieldname2->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette white = lbl_fieldname2->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    lbl_fieldname2->setPalette(white);
    lbl_fieldname2->move(16, 10);
    lbl_fieldname2->adjustSize();
    btn_cxGrid_close = new TitleCloseButton(QStringLiteral("btn_cxGrid_close"), rzpnl_kz4);
    btn_cxGrid_close->setToolTip(QStringLiteral("关闭"));
    btn_cxGrid_close->setAccessibleName(QStringLiteral("关闭结果面板"));
    btn_cxGrid_close->resize(22, 20);
    btn_cxGrid_close->hide();

    // Body: edges, tool bar, grid.
    rzpnl_kz_zk = new QWidget(this);
    rzpnl_kz_zk->setObjectName(QStringLiteral("rzpnl_kz_zk"));
    leftEdge = new FrameImage(QStringLiteral("img6"), FrameImage::Look::EdgeLeft, rzpnl_kz_zk);
    leftEdge->setCursor(Qt::SizeHorCursor);
    rightEdge = new FrameImage(QStringLiteral("img7"), FrameImage::Look::EdgeRight, rzpnl_kz_zk);
    rightEdge->setCursor(Qt::SizeHorCursor);
    rzpnl_kz5 = new QWidget(rzpnl_kz_zk);
    rzpnl_kz5->setObjectName(QStringLiteral("rzpnl_kz5"));
    img_cx = new FrameImage(QStringLiteral("img_cx"), FrameImage::Look::ToolBar, rzpnl_kz5);
    btn_option = new FlatButton(QStringLiteral("btn_option"), QStringLiteral("显示控制"), rzpnl_kz5);
    btn_option->setGeometry(4, 4, 85, 24);
    btn_gen_sum = new FlatButton(QStringLiteral("btn_gen_sum"), QStringLiteral("生成统计"), rzpnl_kz5);
    btn_gen_sum->setGeometry(92, 4, 85, 24);
    btn_sum_option = new FlatButton(QStringLiteral("btn_sum_option"), QStringLiteral("统计控制"), rzpnl_kz5);
    btn_sum_option->setGeometry(180, 4, 85, 24);
    btn_export = new FlatButton(QStringLiteral("btn_export"), QStringLiteral("导出到Excel"), rzpnl_kz5);
    btn_export->setGeometry(270, 4, 105, 24);
    rzchckbx_zd_zk = makeCheckBox(QStringLiteral("rzchckbx_zd_zk"), QStringLiteral("展开/折叠"), rzpnl_kz5);
    rzchckbx_zd_zk->move(634, 6);
    cxGrid1 = new ResultGrid(rzpnl_kz_zk);

    // Bottom bar.
    rzpnl_kz3 = new QWidget(this);
    rzpnl_kz3->setObjectName(QStringLiteral("rzpnl_kz3"));
    bottomLeftCorner = new FrameImage(QStringLiteral("img1"), FrameImage::Look::BottomCornerLeft, rzpnl_kz3);
    bottomLeftCorner->setCursor(Qt::SizeBDiagCursor);
    bottomInner = new FrameImage(QStringLiteral("img3"), FrameImage::Look::BottomInner, rzpnl_kz3);
    bottomFill = new FrameImage(QStringLiteral("img2"), FrameImage::Look::BottomFill, rzpnl_kz3);
    sizeGrip = new FrameImage(QStringLiteral("img5"), FrameImage::Look::BottomGrip, rzpnl_kz3);
    sizeGrip->setCursor(Qt::SizeFDiagCursor);
    bottomRightCorner = new FrameImage(QStringLiteral("img4"), FrameImage::Look::BottomCornerRight, rzpnl_kz3);
    bottomRightCorner->setCursor(Qt::SizeFDiagCursor);
    // The corner grip only shows; presses reach the images below it.
    img_rightfot = new FrameImage(QStringLiteral("img_rightfot"), FrameImage::Look::BottomGrip, this);
    img_rightfot->setCursor(Qt::SizeFDiagCursor);
    img_rightfot->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Floating panels over the grid.
    rzpnl_kz = new OptionsPanel(this);
    rzpnl_sum_kz = new SummaryPanel(this);

    resize(744, 526);
    layoutChildren();
}

void ResultPanel::resizeEvent(QResizeEvent *)
{
    layoutChildren();
}

void ResultPanel::layoutChildren()
{
    const int w = width();
    const int h = height();
    rzpnl_kz4->setGeometry(0, 0, w, kTitleHeight);
    topLeftCorner->setGeometry(0, 0, 4, kTitleHeight);
    titleInnerLeft->setGeometry(4, 0, 3, kTitleHeight);
    captionArea->setGeometry(7, 0, std::max(0, w - 14), kTitleHeight);
    titleInnerRight->setGeometry(w - 7, 0, 3, kTitleHeight);
    topRightCorner->setGeometry(w - 4, 0, 4, kTitleHeight);
    btn_cxGrid_close->move(w - btn_cxGrid_close->width() - 10, 6);
    lbl_fieldname2->raise();
    btn_cxGrid_close->raise();

    const int bodyHeight = std::max(0, h - kTitleHeight - kBottomHeight);
    rzpnl_kz_zk->setGeometry(0, kTitleHeight, w, bodyHeight);
    leftEdge->setGeometry(0, 0, kEdgeWidth, bodyHeight);
    rightEdge->setGeometry(w - kEdgeWidth, 0, kEdgeWidth, bodyHeight);
    const int inner = std::max(0, w - 2 * kEdgeWidth);
    rzpnl_kz5->setGeometry(kEdgeWidth, 0, inner, kToolBarHeight);
    img_cx->setGeometry(0, 0, inner, kToolBarHeight);
    // "展开/折叠" keeps its distance from the right end (634 in the 736 wide tool bar).
    rzchckbx_zd_zk->move(std::max(380, inner - (736 - 634)), (kToolBarHeight - rzchckbx_zd_zk->height()) / 2);
    cxGrid1->setGeometry(kEdgeWidth, kToolBarHeight, inner, std::max(0, bodyHeight - kToolBarHeight));

    rzpnl_kz3->setGeometry(0, h - kBottomHeight, w, kBottomHeight);
    bottomLeftCorner->setGeometry(0, 0, 4, kBottomHeight);
    bottomInner->setGeometry(4, 0, 3, kBottomHeight);
    bottomFill->setGeometry(7, 0, std::max(0, w - 7 - 15), kBottomHeight);
    sizeGrip->setGeometry(w - 15, 0, 10, kBottomHeight);
    bottomRightCorner->setGeometry(w - 5, 0, 5, kBottomHeight);
    img_rightfot->setGeometry(w - 10, h - kBottomHeight, 10, kBottomHeight);
    img_rightfot->raise();
    rzpnl_kz->raise();
    rzpnl_sum_kz->raise();
}

void ResultPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), style::kFrame);
}

} // namespace tabrix::grid
