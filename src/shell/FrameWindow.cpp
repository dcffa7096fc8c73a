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
    return QRegion(path.toFillPolygon().toPolygon());
}

void PressLabel::mousePressEvent(QMouseEvent *event)
{
    emit pressed(event->button());
    event->accept();
}

namespace {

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

FrameImage *image(const char *name, FrameImage::Look look, QWidget *parent, Qt::CursorShape cursor,
                  int fixedWidth = -1, int fixedHeight = -1)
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
    for (int x = 8; x <= 14; x += 6)
        p.drawLine(QPointF(x + 0.5, 7), QPointF(x + 0.5, 19));
    for (int y = 11; y <= 15; y += 4)
        p.drawLine(QPointF(3, y + 0.5), QPointF(19, y + 0.5));
    return pm;
}

} // namespace

TForm1::TForm1(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form1"));
    resize(921, 599);
    setFont(theme::interfaceFont(12));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Title bar.
    rpTop = new QWidget(this);
    rpTop->setObjectName(QStringLiteral("rpTop"));
    rpTop->setFixedHeight(36);
    auto *top = new QHBoxLayout(rpTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    Image2 = image("Image2", FrameImage::Look::TitleCornerLeft, rpTop, Qt::SizeFDiagCursor, 4);
    Image1 = image("Image1", FrameImage::Look::TitleInnerLeft, rpTop, Qt::ArrowCursor, 3);
    Image3 = image("Image3", FrameImage::Look::TitleFill, rpTop, Qt::ArrowCursor);
    Image5 = image("Image5", FrameImage::Look::TitleInnerRight, rpTop, Qt::ArrowCursor, 3);
    Image4 = image("Image4", FrameImage::Look::TitleCornerRight, rpTop, Qt::SizeBDiagCursor, 4);
    for (QWidget *w : {static_cast<QWidget *>(Image2), static_cast<QWidget *>(Image1), static_cast<QWidget *>(Image3),
                       static_cast<QWidget *>(Image5), static_cast<QWidget *>(Image4)})
        top->addWidget(w, w == Image3 ? 1 : 0);
    Image16 = new QLabel(rpTop);
    Image16->setObjectName(QStringLiteral("Image16"));
    Image16->setGeometry(8, 6, 22, 22);
    Image16->setPixmap(drawWindowIcon());
    setWindowIcon(QIcon(drawWindowIcon()));
    Image16->setAttribute(Qt::WA_TransparentForMouseEvents);
    RzLabel1 = new PressLabel(rpTop);
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    RzLabel1->move(40, 10);
    RzLabel1->setFont(theme::interfaceFont(13, true));
    QPalette titlePalette = RzLabel1->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    RzLabel1->setPalette(titlePalette);
    RzLabel1->setAttribute(Qt::WA_TranslucentBackground);
    outer->addWidget(rpTop);

    // Body: edges, left panel, right part.
    RzPanel1 = coloredPanel("RzPanel1", this, theme::kBackground);
    auto *body = new QHBoxLayout(RzPanel1);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    Image6 = image("Image6", FrameImage::Look::EdgeLeft, RzPanel1, Qt::SizeHorCursor, 4);
    Image7 = image("Image7", FrameImage::Look::EdgeRight, RzPanel1, Qt::SizeHorCursor, 4);
    RzPanel3 = coloredPanel("RzPanel3", RzPanel1, theme::kBackground);
    RzPanel3->setFixedWidth(221);
    auto *left = new QHBoxLayout(RzPanel3);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    leftContent = new QWidget(RzPanel3);
    leftContent->setObjectName(QStringLiteral("leftContent"));
    Image13 = image("Image13", FrameImage::Look::Separator, RzPanel3, Qt::ArrowCursor, 6);
    left->addWidget(leftContent, 1);
    left->addWidget(Image13);
    RzPanel4 = coloredPanel("RzPanel4", RzPanel1, theme::kBackground);
    auto *right = new QVBoxLayout(RzPanel4);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    RzPanel6 = coloredPanel("RzPanel6", RzPanel4, theme::kBackground);
    RzPanel6->setFixedHeight(41);
    Image15 = image("Image15", FrameImage::Look::HorizontalLine, RzPanel6, Qt::ArrowCursor, -1, 3);
    rightContent = new QWidget(RzPanel4);
    rightContent->setObjectName(QStringLiteral("rightContent"));
    right->addWidget(RzPanel6);
    right->addWidget(rightContent, 1);
    body->addWidget(Image6);
    body->addWidget(RzPanel3);
    body->addWidget(RzPanel4, 1);
    body->addWidget(Image7);
    outer->addWidget(RzPanel1, 1);

    // Bottom bar.
    RzPanel2 = new QWidget(this);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    RzPanel2->setFixedHeight(29);
    auto *bottom = new QHBoxLayout(RzPanel2);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    Image10 = image("Image10", FrameImage::Look::BottomCornerLeft, RzPanel2, Qt::SizeBDiagCursor, 4);
    Image9 = image("Image9", FrameImage::Look::BottomInner, RzPanel2, Qt::ArrowCursor, 3);
    Image8 = image("Image8", FrameImage::Look::BottomFill, RzPanel2, Qt::ArrowCursor);
    Image12 = image("Image12", FrameImage::Look::BottomGrip, RzPanel2, Qt::SizeFDiagCursor, 10);
    Image11 = image("Image11", FrameImage::Look::BottomCornerRight, RzPanel2, Qt::SizeFDiagCursor, 5);
    bottom->addWidget(Image10);
    bottom->addWidget(Image9);
    bottom->addWidget(Image8, 1);
    bottom->addWidget(Image12);
    bottom->addWidget(Image11);
    outer->addWidget(RzPanel2);

    // Caption buttons lie on the window itself, above the title bar.
    RzBmpButton3 = new CaptionButton(QStringLiteral("RzBmpButton3"), CaptionButton::Glyph::Minimize, QSize(27, 20), this);
    RzBmpButton2 = new CaptionButton(QStringLiteral("RzBmpButton2"), CaptionButton::Glyph::Maximize, QSize(26, 20), this);
    RzBmpButton1 = new CaptionButton(QStringLiteral("RzBmpButton1"), CaptionButton::Glyph::Close, QSize(40, 20), this);

    connect(Image3, &FrameImage::pressed, this, &TForm1::Image3MouseDown);
    connect(Image3, &FrameImage::doubleClicked, this, &TForm1::Image3DblClick);
    // The strip beside the left panel and the line under the mode bar act as the title.
    for (FrameImage *titleLike : {Image13, Image15}) {
        connect(titleLike, &FrameImage::pressed, this, &TForm1::Image3MouseDown);
        connect(titleLike, &FrameImage::doubleClicked, this, &TForm1::Image3DblClick);
    }
    connect(Image6, &FrameImage::pressed, this, &TForm1::Image6MouseDown);
    connect(Image7, &FrameImage::pressed, this, &TForm1::Image7MouseDown);
    connect(Image2, &FrameImage::pressed, this, &TForm1::Image2MouseDown);
    connect(Image4, &FrameImage::pressed, this, &TForm1::Image4MouseDown);
    connect(Image10, &FrameImage::pressed, this, &TForm1::Image10MouseDown);
    connect(Image12, &FrameImage::pressed, this, &TForm1::Image12MouseDown);
    connect(Image11, &FrameImage::pressed, this, &TForm1::Image12MouseDown);
    connect(RzBmpButton3, &QAbstractButton::clicked, this, &TForm1::RzBmpButton3Click);
    connect(RzBmpButton2, &QAbstractButton::clicked, this, &TForm1::RzBmpButton2Click);
    connect(RzBmpButton1, &QAbstractButton::clicked, this, &TForm1::RzBmpButton1Click);

    RzPanel6->installEventFilter(this);
    placeCaptionButtons();
    ApplyRoundRegion();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RzPanel6 && event->type() == QEvent::Resize)
        Image15->setGeometry(0, RzPanel6->height() - 3, RzPanel6->width(), 3);
    return QWidget::eventFilter(watched, event);
}

void TForm1::placeCaptionButtons()
{
    // Close at the right end, maximise and minimise to its left, hanging from the top.
    int x = width() - 6;
    for (CaptionButton *b : {RzBmpButton1, RzBmpButton2, RzBmpButton3}) {
        x -= b->width();
        b->move(x, 0);
        b->raise();
    }
}

void TForm1::ApplyRoundRegion()
{
    setMask(roundWindowRegion(size()));
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCaptionButtons();
    ApplyRoundRegion();
}

void TForm1::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        RzBmpButton2->setGlyph(windowState() & Qt::WindowMaximized ? CaptionButton::Glyph::Restore
                                                                   : CaptionButton::Glyph::Maximize);
    }
    QWidget::changeEvent(event);
}

void TForm1::Image3MouseDown()
{
    sendSystemCommand(this, ScMove);
}

void TForm1::Image3DblClick()
{
    const Qt::WindowStates sizeStates = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
    if ((windowState() & sizeStates) == 0)
        showMaximized();
    else
        showNormal();
}

void TForm1::RzBmpButton2Click()
{
    Image3DblClick();
}

void TForm1::RzBmpButton3Click()
{
    showMinimized();
}

void TForm1::RzBmpButton1Click()
{
    close();
}

void TForm1::Image6MouseDown()
{
    sendSystemCommand(this, ScSizeLeft);
}

void TForm1::Image7MouseDown()
{
    sendSystemCommand(this, ScSizeRight);
}

void TForm1::Image2MouseDown()
{
    sendSystemCommand(this, ScSizeTopLeft);
}

void TForm1::Image4MouseDown()
{
    sendSystemCommand(this, ScSizeTopRight);
}

void TForm1::Image10MouseDown()
{
    sendSystemCommand(this, ScSizeBottomLeft);
}

void TForm1::Image12MouseDown()
{
    sendSystemCommand(this, ScSizeBottomRight);
}

} // namespace tabrix
