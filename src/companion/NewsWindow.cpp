#include "companion/NewsWindow.h"

#include "companion/PageGuards.h"
#include "companion/Placement.h"
#include "companion/WindowParts.h"

#include "widgets/CaptionButton.h"
#include "widgets/Theme.h"
#include "widgets/WindowCommands.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QWebEngineView>
#include <QWindow>

namespace tabrix::companion {

namespace {

const QColor kDarkBorder(0x00, 0x40, 0x80);
const QColor kPageBorder(0x7E, 0xCF, 0xF1);
const QColor kLightBlueTop(0xEE, 0xF7, 0xFE);
const QColor kLightBlueMiddle(0xD7, 0xEC, 0xFB);
const QColor kLightBlueBottom(0xBF, 0xE0, 0xF7);

// Rounded corners: the region spans (0, 0) to (width + 1, height + 2) with
// corner ellipses 5 wide and 6 high.
QRegion roundedRegion(QSize size)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, size.width() + 1, size.height() + 2), 2.5, 3.0);
    return QRegion(path.toFillPolygon().toPolygon());
}

} // namespace

NewsWindow::NewsWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Form1"));
    setFixedSize(kClientSize);
    setFont(theme::interfaceFont(12));
    buildControls();
    setMask(roundedRegion(kClientSize));
}

void NewsWindow::buildControls()
{
    const int width = kClientSize.width();

    // Title bar.
    titleBar = new GradientPanel(QStringLiteral("RzPanel4"), kDarkBorder, kDarkBorder, this);
    titleBar->setGeometry(0, 0, width, 31);
    titleBar->setBorder(kDarkBorder, Qt::RightEdge);
    titleImage = new TitleImage(titleBar);
    titleImage->setGeometry(0, 0, width - 1, 31); // inside the panel's right border
    titleImage->installEventFilter(this);

    captionLabel = new QLabel(titleBar);
    captionLabel->setObjectName(QStringLiteral("Form_Caption"));
    captionLabel->setGeometry(8, 8, 185, 13);
    captionLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    captionLabel->setFont(theme::interfaceFont(12, true));
    captionLabel->installEventFilter(this);

    minimizeButton =
        new CaptionButton(QStringLiteral("RzBmpButton2"), CaptionButton::Glyph::Minimize, QSize(26, 18), titleBar);
    minimizeButton->move(535, 0);
    connect(minimizeButton, &QAbstractButton::clicked, this, &NewsWindow::minimizeWindow);
    closeButton =
        new CaptionButton(QStringLiteral("RzBmpButton1"), CaptionButton::Glyph::Close, QSize(38, 18), titleBar);
    closeButton->move(560, 0);
    connect(closeButton, &QAbstractButton::clicked, this, &NewsWindow::closeWindow);

    // Bands under the title bar.
    const Qt::Edges sides = Qt::LeftEdge | Qt::RightEdge;
    rpTop = new GradientPanel(QStringLiteral("rpTop"), kLightBlueTop, kLightBlueTop, this);
    rpTop->setGeometry(0, 31, width, 1);
    rpTop->setBorder(kDarkBorder, sides);
    rzTopMain = new GradientPanel(QStringLiteral("rzTopMain"), kLightBlueTop, kLightBlueMiddle, this);
    rzTopMain->setGeometry(0, 32, width, 6);
    rzTopMain->setBorder(kDarkBorder, sides);
    upperBand = new GradientPanel(QStringLiteral("RzPanel1"), kLightBlueMiddle, kLightBlueTop, this);
    upperBand->setGeometry(0, 38, width, 23);
    upperBand->setBorder(kDarkBorder, sides);

    // The body with the page.
    const int bodyTop = 61;
    const int bodyHeight = kClientSize.height() - bodyTop;
    bodyPanel = new GradientPanel(QStringLiteral("RzPanel2"), kLightBlueTop, kLightBlueBottom, this);
    bodyPanel->setGeometry(0, bodyTop, width, bodyHeight);
    bodyPanel->setBorder(kDarkBorder, sides | Qt::BottomEdge);

    pageFrame = new GradientPanel(QStringLiteral("RzPanel3"), Qt::white, Qt::white, bodyPanel);
    pageFrame->setGeometry(7, 8, 585, 318);
    pageFrame->setBorder(kPageBorder, Qt::LeftEdge | Qt::RightEdge | Qt::TopEdge | Qt::BottomEdge);

    wb = new QWebEngineView(pageFrame);
    wb->setObjectName(QStringLiteral("wb"));
    wb->setGeometry(1, 1, 585 - 2, 318 - 2);
    wb->setContextMenuPolicy(Qt::NoContextMenu);
    connect(wb, &QWebEngineView::loadFinished, this, &NewsWindow::stylePage);
    // ApplicationEvents1: the right-click filter for the page.
    auto *filter = new RightClickFilter(wb, this);
    filter->setObjectName(QStringLiteral("ApplicationEvents1"));
    qApp->installEventFilter(filter);

    // Inside the body's left, right and bottom border.
    rpBottom = new GradientPanel(QStringLiteral("rpBottom"), kLightBlueMiddle, kLightBlueBottom, bodyPanel);
    rpBottom->setGeometry(1, bodyHeight - 1 - 28, width - 2, 28);
}

void NewsWindow::setSoftName(const QString &softName)
{
    captionLabel->setText(softName);
    setWindowTitle(softName);
}

void NewsWindow::navigate(const QUrl &address)
{
    wb->load(address);
}

void NewsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!placed_) {
        placed_ = true;
        placeAboveTaskBar();
    }
}

void NewsWindow::placeAboveTaskBar()
{
    QScreen *current = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (current != nullptr)
        move(positionAboveTaskBar(current->availableGeometry(), frameGeometry().size()));
}

void NewsWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

void NewsWindow::minimizeWindow()
{
    showMinimized();
}

void NewsWindow::closeWindow()
{
    close();
}

void NewsWindow::stylePage(bool ok)
{
    // loadFinished comes once the main document and all its frames are complete.
    if (ok)
        applyPageStyle(wb, [this] { emit pageStyled(); });
}

// ---------------------------------------------------------------- moving

// A press with any button on the title image or the caption label hands the
// window to the window system's move (our own tracking where it has none).
void NewsWindow::startMove()
{
    sendSystemCommand(this, ScMove);
}

void NewsWindow::startMoveFromCaption()
{
    sendSystemCommand(this, ScMove);
}

bool NewsWindow::eventFilter(QObject *watched, QEvent *event)
{
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (press && watched == titleImage) {
        startMove();
        return true;
    }
    if (press && watched == captionLabel) {
        startMoveFromCaption();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tabrix::companion
