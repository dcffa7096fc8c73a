/*
 * Builds the frame around the result grid as a tree of child widgets and places them by arithmetic
 * instead of Qt layouts. The constructor creates the title bar, the body, the bottom bar and the
 * floating panels, and ends with a first layoutChildren(); later resizes run the same function, so
 * the final positions come from one place. There the bars keep fixed heights, the body takes what
 * is left, and overlapping parts are raised again in a set order. The two button classes paint
 * themselves from the current mouse and enabled state.
 */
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
    // Makes Qt repaint the button when the mouse enters or leaves, which paintEvent() relies on
    // for its hover face.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was; paintEvent() draws no focus mark either.
    setFocusPolicy(Qt::NoFocus);
    setFont(theme::interfaceFont(12));
}

// Replaces the whole button drawing. At rest no face is painted, so the text stands directly on
// the tool bar's background.
void FlatButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A disabled button can still be under the mouse, so isEnabled() is needed to keep it from
    // lighting up.
    const bool hot = underMouse() && isEnabled();
    // Pressed takes precedence over hover and is a step darker: its first colour is the second one
    // of the hover pair.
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
        // paintEvent() reads underMouse() afresh, so a repaint is all it takes to switch to the
        // red face.
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QPushButton::leaveEvent(event);
        // update() only schedules the repaint; by the time it runs, underMouse() is false and the
        // white face returns.
        update();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool hot = underMouse() && isEnabled();
        const QColor face = isDown() ? kClosePressed : hot ? kCloseHot : QColor(Qt::white);
        // The half-pixel inset centres the one-pixel outline on whole pixels inside the widget: a
        // 22 x 20 button gives a rectangle from (0.5, 0.5) to (21.5, 19.5), so no side is blurred
        // or cut off.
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
    panelTitleBar = new QWidget(this);
    panelTitleBar->setObjectName(QStringLiteral("rzpnl_kz4"));
    topLeftCorner = new FrameImage(QStringLiteral("img9"), FrameImage::Look::TitleCornerLeft, panelTitleBar);
    topLeftCorner->setCursor(Qt::SizeFDiagCursor);
    titleInnerLeft = new FrameImage(QStringLiteral("img8"), FrameImage::Look::TitleInnerLeft, panelTitleBar);
    captionArea = new FrameImage(QStringLiteral("img10"), FrameImage::Look::TitleFill, panelTitleBar);
    titleInnerRight = new FrameImage(QStringLiteral("img12"), FrameImage::Look::TitleInnerRight, panelTitleBar);
    topRightCorner = new FrameImage(QStringLiteral("img11"), FrameImage::Look::TitleCornerRight, panelTitleBar);
    topRightCorner->setCursor(Qt::SizeBDiagCursor);
    panelTitle = new QLabel(QStringLiteral("合并表格操作区"), panelTitleBar);
    panelTitle->setObjectName(QStringLiteral("lbl_fieldname2"));
    panelTitle->setFont(theme::interfaceFont(13, true));
    // Presses on the caption text pass to the caption image beneath it, so the text leaves no dead
    // spot in the title bar.
    panelTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette white = panelTitle->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    panelTitle->setPalette(white);
    panelTitle->move(16, 10);
    panelTitle->adjustSize();
    closeResultButton = new TitleCloseButton(QStringLiteral("btn_cxGrid_close"), panelTitleBar);
    closeResultButton->setToolTip(QStringLiteral("关闭"));
    closeResultButton->setAccessibleName(QStringLiteral("关闭结果面板"));
    closeResultButton->resize(22, 20);
    // Hidden explicitly, so showing the panel does not bring the button up; it takes a show() on
    // the button itself. layoutChildren() places it all the same.
    closeResultButton->hide();

    // Body: edges, tool bar, grid.
    panelBody = new QWidget(this);
    panelBody->setObjectName(QStringLiteral("rzpnl_kz_zk"));
    leftEdge = new FrameImage(QStringLiteral("img6"), FrameImage::Look::EdgeLeft, panelBody);
    leftEdge->setCursor(Qt::SizeHorCursor);
    rightEdge = new FrameImage(QStringLiteral("img7"), FrameImage::Look::EdgeRight, panelBody);
    rightEdge->setCursor(Qt::SizeHorCursor);
    toolBar = new QWidget(panelBody);
    toolBar->setObjectName(QStringLiteral("rzpnl_kz5"));
    toolBarBackground = new FrameImage(QStringLiteral("img_cx"), FrameImage::Look::ToolBar, toolBar);
    displayOptionsButton = new FlatButton(QStringLiteral("btn_option"), QStringLiteral("显示控制"), toolBar);
    // The four buttons have fixed places and end at x 89, 177, 265 and 375. layoutChildren() keeps
    // the check box at 380 or further right, clear of the last one.
    displayOptionsButton->setGeometry(4, 4, 85, 24);
    generateSummariesButton = new FlatButton(QStringLiteral("btn_gen_sum"), QStringLiteral("生成统计"), toolBar);
    generateSummariesButton->setGeometry(92, 4, 85, 24);
    summaryPanelButton = new FlatButton(QStringLiteral("btn_sum_option"), QStringLiteral("统计控制"), toolBar);
    summaryPanelButton->setGeometry(180, 4, 85, 24);
    exportButton = new FlatButton(QStringLiteral("btn_export"), QStringLiteral("导出到Excel"), toolBar);
    exportButton->setGeometry(270, 4, 105, 24);
    expandGroupsBox = makeCheckBox(QStringLiteral("rzchckbx_zd_zk"), QStringLiteral("展开/折叠"), toolBar);
    // A starting place only: layoutChildren() moves the box again at the end of the constructor,
    // to the same x of 634 at the starting width.
    expandGroupsBox->move(634, 6);
    resultGrid = new ResultGrid(panelBody);

    // Bottom bar.
    panelBottomBar = new QWidget(this);
    panelBottomBar->setObjectName(QStringLiteral("rzpnl_kz3"));
    bottomLeftCorner = new FrameImage(QStringLiteral("img1"), FrameImage::Look::BottomCornerLeft, panelBottomBar);
    bottomLeftCorner->setCursor(Qt::SizeBDiagCursor);
    bottomInner = new FrameImage(QStringLiteral("img3"), FrameImage::Look::BottomInner, panelBottomBar);
    bottomFill = new FrameImage(QStringLiteral("img2"), FrameImage::Look::BottomFill, panelBottomBar);
    sizeGrip = new FrameImage(QStringLiteral("img5"), FrameImage::Look::BottomGrip, panelBottomBar);
    sizeGrip->setCursor(Qt::SizeFDiagCursor);
    bottomRightCorner = new FrameImage(QStringLiteral("img4"), FrameImage::Look::BottomCornerRight, panelBottomBar);
    bottomRightCorner->setCursor(Qt::SizeFDiagCursor);
    // The corner grip only shows; presses reach the images below it.
    bottomGrip = new FrameImage(QStringLiteral("img_rightfot"), FrameImage::Look::BottomGrip, this);
    bottomGrip->setCursor(Qt::SizeFDiagCursor);
    bottomGrip->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Floating panels over the grid.
    optionsPanel = new OptionsPanel(this);
    // Later children lie above earlier ones, so this panel covers the options panel where they
    // overlap.
    summaryPanel = new SummaryPanel(this);

    resize(744, 526);
    // Needed although resize() came just before: Qt holds back the resize event of a widget that
    // is not shown yet, and the children would have no proper geometry until then.
    layoutChildren();
}

void ResultPanel::resizeEvent(QResizeEvent *)
{
    layoutChildren();
}

void ResultPanel::layoutChildren()
{
    // Uses the children without null checks, so it may run only once the constructor has made them
    // all.
    const int w = width();
    const int h = height();
    panelTitleBar->setGeometry(0, 0, w, kTitleHeight);
    topLeftCorner->setGeometry(0, 0, 4, kTitleHeight);
    titleInnerLeft->setGeometry(4, 0, 3, kTitleHeight);
    // The fill takes the width between the two 7 pixel ends: at 744 the parts are 4 + 3 + 730 + 3
    // + 4. Below 14 the width is held at 0 rather than turning negative.
    captionArea->setGeometry(7, 0, std::max(0, w - 14), kTitleHeight);
    titleInnerRight->setGeometry(w - 7, 0, 3, kTitleHeight);
    topRightCorner->setGeometry(w - 4, 0, 4, kTitleHeight);
    closeResultButton->move(w - closeResultButton->width() - 10, 6);
    // The caption and the close button lie over the caption image and must stay in front of it.
    panelTitle->raise();
    closeResultButton->raise();

    // At the starting height of 526 this is 526 - 36 - 29 = 461, of which the grid gets 430 below
    // the tool bar.
    const int bodyHeight = std::max(0, h - kTitleHeight - kBottomHeight);
    panelBody->setGeometry(0, kTitleHeight, w, bodyHeight);
    leftEdge->setGeometry(0, 0, kEdgeWidth, bodyHeight);
    rightEdge->setGeometry(w - kEdgeWidth, 0, kEdgeWidth, bodyHeight);
    const int inner = std::max(0, w - 2 * kEdgeWidth);
    toolBar->setGeometry(kEdgeWidth, 0, inner, kToolBarHeight);
    toolBarBackground->setGeometry(0, 0, inner, kToolBarHeight);
    // "展开/折叠" keeps its distance from the right end (634 in the 736 wide tool bar).
    expandGroupsBox->move(std::max(380, inner - (736 - 634)), (kToolBarHeight - expandGroupsBox->height()) / 2);
    resultGrid->setGeometry(kEdgeWidth, kToolBarHeight, inner, std::max(0, bodyHeight - kToolBarHeight));

    panelBottomBar->setGeometry(0, h - kBottomHeight, w, kBottomHeight);
    bottomLeftCorner->setGeometry(0, 0, 4, kBottomHeight);
    bottomInner->setGeometry(4, 0, 3, kBottomHeight);
    // The 15 on the right are the 10 of the sizing grip and the 5 of the corner: at 744 the fill
    // ends at 729, the grip at 739 and the corner at 744.
    bottomFill->setGeometry(7, 0, std::max(0, w - 7 - 15), kBottomHeight);
    sizeGrip->setGeometry(w - 15, 0, 10, kBottomHeight);
    bottomRightCorner->setGeometry(w - 5, 0, 5, kBottomHeight);
    // A child of the panel and not of the bottom bar, so its y counts from the panel's top. It
    // overlaps the corner and half of the sizing grip.
    bottomGrip->setGeometry(w - 10, h - kBottomHeight, 10, kBottomHeight);
    bottomGrip->raise();
    optionsPanel->raise();
    // Raised last, so each resize puts the summary panel above the options panel, whichever was in
    // front before.
    summaryPanel->raise();
}

void ResultPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), style::kFrame);
}

} // namespace tabrix::grid
