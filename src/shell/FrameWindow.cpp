/*
 * Builds a top-level window without a native frame and supplies what that frame would do. The
 * constructor stacks a title bar, a body and a bottom bar from image widgets, then connects their
 * presses to slots that pass a move or size command to sendSystemCommand(), while the caption
 * buttons and double clicks change the window state. Three things lie outside the layouts and are
 * placed by hand: the title's icon and text, the line under the mode bar (through eventFilter())
 * and the caption buttons. Each resize places the buttons again and cuts the rounded outline anew.
 */
#include "shell/FrameWindow.h"

#include "widgets/CaptionButton.h"
#include "widgets/FrameImage.h"
#include "widgets/Theme.h"
#include "widgets/WindowCommands.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tabrix {

QRegion roundWindowRegion(QSize size)
{
    QPainterPath path;
    // Corner ellipses 5 x 6 are radii 2.5 x 3.
    path.addRoundedRect(QRectF(0, 0, size.width(), size.height()), 2.5, 3.0);
    // The polygon is rounded to whole pixels, so the outline is a hard edge without smoothing.
    return QRegion(path.toFillPolygon().toPolygon());
}

// Reports the press and accepts the event, so that it does not go on to the parent widget.
void PressLabel::mousePressEvent(QMouseEvent *event)
{
    emit pressed(event->button());
    event->accept();
}

namespace {

// A plain child widget does not paint its palette's window colour by itself;
// setAutoFillBackground() is what makes the colour visible. The parent owns the panel.
QWidget *coloredPanel(const char *name, QWidget *parent, const QColor &color)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
    return w;
}

// A size of -1 leaves that direction to the layout, while 0 or more fixes it. An arrow cursor is
// not set at all, so the image then shows the cursor of its parent.
FrameImage *image(const char *name, FrameImage::Look look, QWidget *parent, Qt::CursorShape cursor, int fixedWidth = -1,
                  int fixedHeight = -1)
{
    auto *img = new FrameImage(QLatin1String(name), look, parent);
    if (cursor != Qt::ArrowCursor)
        img->setCursor(cursor);
    if (fixedWidth >= 0)
        img->setFixedWidth(fixedWidth);
    if (fixedHeight >= 0)
        img->setFixedHeight(fixedHeight);
    return img;
}

QPixmap drawWindowIcon()
{
    QPixmap pm(22, 22);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A small sheet with a grid, in white and light blue.
    p.setPen(QPen(QColor(0x00, 0x4F, 0x84), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2.5, 2.5, 17, 17), 2, 2);
    p.fillRect(QRectF(3, 3, 16, 4), QColor(0x3C, 0xB0, 0x4A));
    p.setPen(QPen(QColor(0x9C, 0xC8, 0xE4), 1));
    // Grid lines at x 8 and 14, and below at y 11 and 15. The half pixel centres each one pixel
    // line on a pixel, which keeps it sharp under antialiasing.
    for (int x = 8; x <= 14; x += 6)
        p.drawLine(QPointF(x + 0.5, 7), QPointF(x + 0.5, 19));
    for (int y = 11; y <= 15; y += 4)
        p.drawLine(QPointF(3, y + 0.5), QPointF(19, y + 0.5));
    return pm;
}

} // namespace

FrameWindow::FrameWindow(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form1"));
    // The window is still hidden, so Qt holds the resize event back until it is shown.
    // resizeEvent() uses the caption buttons, which do not exist yet at this point.
    resize(921, 599);
    setFont(theme::interfaceFont(12));

    // Only the body stretches. With the title bar at 36 and the bottom bar at 29, a height of 599
    // leaves it 534.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Title bar.
    titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("rpTop"));
    titleBar->setFixedHeight(36);
    auto *top = new QHBoxLayout(titleBar);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    titleCornerLeft = image("Image2", FrameImage::Look::TitleCornerLeft, titleBar, Qt::SizeFDiagCursor, 4);
    titleInnerLeft = image("Image1", FrameImage::Look::TitleInnerLeft, titleBar, Qt::ArrowCursor, 3);
    titleFill = image("Image3", FrameImage::Look::TitleFill, titleBar, Qt::ArrowCursor);
    titleInnerRight = image("Image5", FrameImage::Look::TitleInnerRight, titleBar, Qt::ArrowCursor, 3);
    titleCornerRight = image("Image4", FrameImage::Look::TitleCornerRight, titleBar, Qt::SizeBDiagCursor, 4);
    // Only titleFill has a stretch factor, so it takes up all the width that the fixed pieces
    // leave.
    for (QWidget *w : {static_cast<QWidget *>(titleCornerLeft), static_cast<QWidget *>(titleInnerLeft),
                       static_cast<QWidget *>(titleFill), static_cast<QWidget *>(titleInnerRight),
                       static_cast<QWidget *>(titleCornerRight)})
        top->addWidget(w, w == titleFill ? 1 : 0);
    iconLabel = new QLabel(titleBar);
    iconLabel->setObjectName(QStringLiteral("Image16"));
    // Placed by hand over the images of the title bar, not in its layout. It must be created after
    // them, since later siblings lie on top.
    iconLabel->setGeometry(8, 6, 22, 22);
    iconLabel->setPixmap(drawWindowIcon());
    setWindowIcon(QIcon(drawWindowIcon()));
    // Presses pass through to the image below. The two left pieces take 4 + 3 = 7 pixels and the
    // icon starts at 8, so it lies over titleFill and the window can be dragged by it.
    iconLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleLabel = new PressLabel(titleBar);
    titleLabel->setObjectName(QStringLiteral("RzLabel1"));
    titleLabel->move(40, 10);
    titleLabel->setFont(theme::interfaceFont(13, true));
    QPalette titlePalette = titleLabel->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    titleLabel->setPalette(titlePalette);
    titleLabel->setAttribute(Qt::WA_TranslucentBackground);
    outer->addWidget(titleBar);

    // Body: edges, left panel, right part.
    bodyPanel = coloredPanel("RzPanel1", this, theme::kBackground);
    auto *body = new QHBoxLayout(bodyPanel);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    leftEdge = image("Image6", FrameImage::Look::EdgeLeft, bodyPanel, Qt::SizeHorCursor, 4);
    rightEdge = image("Image7", FrameImage::Look::EdgeRight, bodyPanel, Qt::SizeHorCursor, 4);
    leftPanel = coloredPanel("RzPanel3", bodyPanel, theme::kBackground);
    // The strip's 6 pixels are part of this width, so leftContent gets 215.
    leftPanel->setFixedWidth(221);
    auto *left = new QHBoxLayout(leftPanel);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    leftContent = new QWidget(leftPanel);
    leftContent->setObjectName(QStringLiteral("leftContent"));
    leftPanelStrip = image("Image13", FrameImage::Look::Separator, leftPanel, Qt::ArrowCursor, 6);
    left->addWidget(leftContent, 1);
    left->addWidget(leftPanelStrip);
    rightPart = coloredPanel("RzPanel4", bodyPanel, theme::kBackground);
    auto *right = new QVBoxLayout(rightPart);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    modeBar = coloredPanel("RzPanel6", rightPart, theme::kBackground);
    modeBar->setFixedHeight(41);
    // Not in a layout: eventFilter() gives it its place and width whenever modeBar is resized.
    modeBarLine = image("Image15", FrameImage::Look::HorizontalLine, modeBar, Qt::ArrowCursor, -1, 3);
    rightContent = new QWidget(rightPart);
    rightContent->setObjectName(QStringLiteral("rightContent"));
    right->addWidget(modeBar);
    right->addWidget(rightContent, 1);
    body->addWidget(leftEdge);
    body->addWidget(leftPanel);
    body->addWidget(rightPart, 1);
    body->addWidget(rightEdge);
    outer->addWidget(bodyPanel, 1);

    // Bottom bar.
    bottomBar = new QWidget(this);
    bottomBar->setObjectName(QStringLiteral("RzPanel2"));
    bottomBar->setFixedHeight(29);
    auto *bottom = new QHBoxLayout(bottomBar);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    bottomCornerLeft = image("Image10", FrameImage::Look::BottomCornerLeft, bottomBar, Qt::SizeBDiagCursor, 4);
    bottomInner = image("Image9", FrameImage::Look::BottomInner, bottomBar, Qt::ArrowCursor, 3);
    bottomFill = image("Image8", FrameImage::Look::BottomFill, bottomBar, Qt::ArrowCursor);
    sizeGrip = image("Image12", FrameImage::Look::BottomGrip, bottomBar, Qt::SizeFDiagCursor, 10);
    bottomCornerRight = image("Image11", FrameImage::Look::BottomCornerRight, bottomBar, Qt::SizeFDiagCursor, 5);
    bottom->addWidget(bottomCornerLeft);
    bottom->addWidget(bottomInner);
    bottom->addWidget(bottomFill, 1);
    bottom->addWidget(sizeGrip);
    bottom->addWidget(bottomCornerRight);
    outer->addWidget(bottomBar);

    // Caption buttons lie on the window itself, above the title bar.
    minimizeButton =
        new CaptionButton(QStringLiteral("RzBmpButton3"), CaptionButton::Glyph::Minimize, QSize(27, 20), this);
    maximizeButton =
        new CaptionButton(QStringLiteral("RzBmpButton2"), CaptionButton::Glyph::Maximize, QSize(26, 20), this);
    closeButton = new CaptionButton(QStringLiteral("RzBmpButton1"), CaptionButton::Glyph::Close, QSize(40, 20), this);

    // A press starts the move at once, without waiting for the mouse to travel.
    connect(titleFill, &FrameImage::pressed, this, &FrameWindow::startMove);
    connect(titleFill, &FrameImage::doubleClicked, this, &FrameWindow::toggleMaximized);
    // The strip beside the left panel and the line under the mode bar act as the title.
    for (FrameImage *titleLike : {leftPanelStrip, modeBarLine}) {
        connect(titleLike, &FrameImage::pressed, this, &FrameWindow::startMove);
        connect(titleLike, &FrameImage::doubleClicked, this, &FrameWindow::toggleMaximized);
    }
    connect(leftEdge, &FrameImage::pressed, this, &FrameWindow::sizeFromLeft);
    connect(rightEdge, &FrameImage::pressed, this, &FrameWindow::sizeFromRight);
    connect(titleCornerLeft, &FrameImage::pressed, this, &FrameWindow::sizeFromTopLeft);
    connect(titleCornerRight, &FrameImage::pressed, this, &FrameWindow::sizeFromTopRight);
    connect(bottomCornerLeft, &FrameImage::pressed, this, &FrameWindow::sizeFromBottomLeft);
    // The grip and the corner beside it do the same, which gives a handle 10 + 5 = 15 pixels wide.
    connect(sizeGrip, &FrameImage::pressed, this, &FrameWindow::sizeFromBottomRight);
    connect(bottomCornerRight, &FrameImage::pressed, this, &FrameWindow::sizeFromBottomRight);
    connect(minimizeButton, &QAbstractButton::clicked, this, &FrameWindow::minimizeWindow);
    connect(maximizeButton, &QAbstractButton::clicked, this, &FrameWindow::maximizeOrRestore);
    connect(closeButton, &QAbstractButton::clicked, this, &FrameWindow::closeWindow);

    // Installed once modeBarLine exists, because the filter uses it without a test.
    modeBar->installEventFilter(this);
    // Called directly here, as no resize event has arrived yet; the outer layout has no place for
    // the buttons.
    placeCaptionButtons();
    applyRoundRegion();
}

bool FrameWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Keeps the line on the bottom 3 pixels, at y 38 for the height of 41. The event is not
    // consumed, so modeBar still handles its own resize.
    if (watched == modeBar && event->type() == QEvent::Resize)
        modeBarLine->setGeometry(0, modeBar->height() - 3, modeBar->width(), 3);
    return QWidget::eventFilter(watched, event);
}

void FrameWindow::placeCaptionButtons()
{
    // Close at the right end, maximise and minimise to its left, hanging from the top.
    int x = width() - 6;
    // Works from right to left, so the order of this list is the order on screen. At a width of
    // 921, x starts at 915, and widths of 40, 26 and 27 give 875, 849 and 822. raise() keeps the
    // buttons above the title bar, which would otherwise be able to cover them.
    for (CaptionButton *b : {closeButton, maximizeButton, minimizeButton}) {
        x -= b->width();
        b->move(x, 0);
        b->raise();
    }
}

void FrameWindow::applyRoundRegion()
{
    // The mask is a fixed area in pixels. Without a new one after each resize, a window that has
    // grown would stay cut to its old size.
    setMask(roundWindowRegion(size()));
}

void FrameWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCaptionButtons();
    applyRoundRegion();
}

void FrameWindow::changeEvent(QEvent *event)
{
    // The glyph follows the state the window really has, so it is also right when the system or a
    // double click changed it. The type test matters during construction too: setFont() can send a
    // change event before maximizeButton exists.
    if (event->type() == QEvent::WindowStateChange) {
        maximizeButton->setGlyph(windowState() & Qt::WindowMaximized ? CaptionButton::Glyph::Restore
                                                                     : CaptionButton::Glyph::Maximize);
    }
    QWidget::changeEvent(event);
}

void FrameWindow::startMove()
{
    // No mouse position is tracked here; the drag is left to the system command, as in the
    // sizeFrom slots below.
    sendSystemCommand(this, ScMove);
}

void FrameWindow::toggleMaximized()
{
    const Qt::WindowStates sizeStates = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
    // The mask leaves out Qt::WindowActive, which an active window may also carry; compared
    // unmasked, such a window would not count as normal. A maximised, minimised or full screen
    // window goes back to normal.
    if ((windowState() & sizeStates) == 0)
        showMaximized();
    else
        showNormal();
}

void FrameWindow::maximizeOrRestore()
{
    toggleMaximized();
}

void FrameWindow::minimizeWindow()
{
    showMinimized();
}

void FrameWindow::closeWindow()
{
    // close() sends a close event first, so a handler of that event can still refuse.
    close();
}

void FrameWindow::sizeFromLeft()
{
    // Each of these slots differs only in its constant, which must match the edge or corner
    // connected to it in the constructor; otherwise the wrong side would follow the mouse.
    sendSystemCommand(this, ScSizeLeft);
}

void FrameWindow::sizeFromRight()
{
    sendSystemCommand(this, ScSizeRight);
}

void FrameWindow::sizeFromTopLeft()
{
    sendSystemCommand(this, ScSizeTopLeft);
}

void FrameWindow::sizeFromTopRight()
{
    sendSystemCommand(this, ScSizeTopRight);
}

void FrameWindow::sizeFromBottomLeft()
{
    sendSystemCommand(this, ScSizeBottomLeft);
}

void FrameWindow::sizeFromBottomRight()
{
    sendSystemCommand(this, ScSizeBottomRight);
}

} // namespace tabrix
