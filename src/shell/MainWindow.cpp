/*
 * Builds the main window inside the frame's empty areas and switches it between three working
 * modes. The constructor makes the parts in a fixed order, since later ones use pointers set by
 * earlier ones. The page objects share context_, into which the window also puts itself as status
 * line and wait indicator. A mode switch sets the button, the page and the caption, and docks or
 * hides the one result panel that the modes share. The first show centres the window and completes
 * its title; closing or destroying it releases the spreadsheet application.
 */
#include "shell/MainWindow.h"

#include "catalogue/CataloguePage.h"
#include "common/IniFile.h"
#include "common/Platform.h"
#include "grid/ResultPage.h"
#include "grid/ResultPanel.h"
#include "hmerge/HMergePage.h"
#include "vmerge/IrregularMergePage.h"
#include "vmerge/VerticalMergePage.h"
#include "widgets/Anchors.h"
#include "widgets/FrameImage.h"
#include "widgets/GradientButton.h"
#include "widgets/PageControl.h"
#include "widgets/Theme.h"
#include "widgets/WaitPanel.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace tabrix {

const QString MainWindow::kCompanionArgument = QStringLiteral("qw_ogzn_mstqrf");

namespace {

// Window coordinates: 231 lies 10 beyond the left panel's width of 221, and 85 is the title bar's
// 36 plus the mode bar's 41 plus 8. At the starting size of 985 x 648 this leaves 10 free at the
// right (985 - 231 - 744) and 37 at the bottom (648 - 85 - 526), enough for the 29-high bottom
// bar.
constexpr QPoint kResultPanelDock(231, 85);
constexpr QSize kResultPanelDockSize(744, 526);

const QString kModeFind = QStringLiteral("查询汇总");
const QString kModeHorizontal = QStringLiteral("横向合并");
const QString kModeVertical = QStringLiteral("纵向合并");

QString modeCaptionText(const QString &mode, int trailingBlanks)
{
    return QStringLiteral(" 当前操作类型 > ") + mode + QString(trailingBlanks, QLatin1Char(' '));
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : FrameWindow(parent)
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Tabrix"));
    // The dock rectangle is laid out for this size, so the window must have it before
    // buildFloatingPanels places and anchors the result panel.
    resize(985, 648);

    // Created first because buildFloatingPanels connects to its signal. Likewise buildPages and
    // buildFloatingPanels must run before buildMergePages, which uses the mode pages and
    // dereferences results_.
    catalogue_ = new CataloguePage(context_, leftContent);
    buildModeBar();
    buildPages();
    buildStatusBar();
    buildFloatingPanels();
    buildMergePages(); // the merges show their results in the result panel

    connect(titleLabel, &PressLabel::pressed, this, &FrameWindow::startMove);
    startCompanion();
}

MainWindow::~MainWindow()
{
    // Covers a window destroyed without a close; after a close the call does nothing. It runs here
    // in the body, before the base class deletes child objects.
    releaseSpreadsheetApplication();
}

void MainWindow::buildModeBar()
{
    auto makeModeButton = [this](const char *name, const QString &mode, int left) {
        auto *b = new GradientButton(QStringLiteral("  ") + mode, modeBar);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(left, 3, 105, 33);
        b->setCheckable(true);
        modeGroup_->addButton(b);
        return b;
    };
    // Must exist before the first makeModeButton call, which adds the new button to it.
    modeGroup_ = new QButtonGroup(this);
    // Checking one button unchecks the others, so each mode slot sets just its own.
    modeGroup_->setExclusive(true);
    queryModeButton = makeModeButton("RzBmpButton6", kModeFind, 9);
    horizontalModeButton = makeModeButton("RzBmpButton4", kModeHorizontal, 120);
    verticalModeButton = makeModeButton("RzBmpButton5", kModeVertical, 232);
    queryModeButton->setChecked(true);
    // setChecked does not emit clicked, so the slots can check their button without calling
    // themselves again.
    connect(queryModeButton, &QAbstractButton::clicked, this, &MainWindow::showQueryMode);
    connect(horizontalModeButton, &QAbstractButton::clicked, this, &MainWindow::showHorizontalMergeMode);
    connect(verticalModeButton, &QAbstractButton::clicked, this, &MainWindow::showVerticalMergeMode);

    modeCaption = new QLabel(modeCaptionText(kModeFind, 2), modeBar);
    modeCaption->setObjectName(QStringLiteral("RzPanel6Caption"));
    modeCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = theme::interfaceFont(13, true);
    modeCaption->setFont(font);
    theme::setTextColor(modeCaption, theme::kDarkBlueText);
    auto *bar = new QHBoxLayout(modeBar);
    // The last mode button ends at 232 + 105 = 337, so a left margin of 345 keeps the caption 8
    // clear of it.
    bar->setContentsMargins(345, 0, 10, 3);
    bar->addWidget(modeCaption);
}

void MainWindow::buildPages()
{
    auto *layout = new QVBoxLayout(rightContent);
    layout->setContentsMargins(0, 0, 0, 0);
    modePages = new PageControl(QStringLiteral("RzPageControl1"), rightContent);
    layout->addWidget(modePages);
    queryModePage = modePages->addPage(QStringLiteral("tsFind"), kModeFind);
    horizontalModePage = modePages->addPage(QStringLiteral("tsHX"), kModeHorizontal);
    verticalModePage = modePages->addPage(QStringLiteral("tsZx"), kModeVertical);
}

void MainWindow::buildMergePages()
{
    horizontalMerge_ = new hmerge::HMergePage(context_, horizontalModePage, *results_, this);
    joinStepPages = horizontalMerge_->joinStepPages;
    outerStatementLog = horizontalMerge_->outerStatementLog;
    verticalMerge_ = new vmerge::VerticalMergePage(context_, *results_, verticalModePage, this);
    verticalMergePages = verticalMerge_->pageControl();
}

void MainWindow::buildStatusBar()
{
    statusLabel = new QLabel(QStringLiteral("表头字段"), bottomBar);
    statusLabel->setObjectName(QStringLiteral("rlbInfo"));
    statusLabel->setGeometry(14, 6, 900, 18);
    statusLabel->setFont(theme::interfaceFont(12));
    theme::setTextColor(statusLabel, QColor(0xF4, 0xFA, 0xFE));
    statusLabel->setAttribute(Qt::WA_TranslucentBackground);
    statusLabel->raise();
    // Set once statusLabel exists, because showStatus and withdrawStatus use the label without a
    // null check.
    context_.statusLine = this;
}

void MainWindow::buildFloatingPanels()
{
    results_ = new grid::ResultPage(context_, this);
    resultPanel = results_->resultPanel();
    closeResultButton = results_->closeButton();
    resultPanel->setGeometry(QRect(kResultPanelDock, kResultPanelDockSize));
    // The panel is placed in window coordinates over the frame's own areas, so it has to be above
    // them in the stacking order.
    resultPanel->raise();
    anchorToAllSides(resultPanel);
    connect(catalogue_, &CataloguePage::treeDoubleClicked, results_, &grid::ResultPage::openPressedWorksheet);
    connectResultPanelFrame();

    waitingPanel = new WaitPanel(QStringLiteral("rzpnl_loading"), QStringLiteral("正在生成数据,请稍候..."), this);
    // Comes after the panel is created, for showWaiting and hideWaiting dereference waitingPanel
    // directly.
    context_.waitIndicator = this;
}

void MainWindow::connectResultPanelFrame()
{
    // The result panel's corners size the main window, and a double click on
    // its caption maximises or restores it, as the frame's own corners and title do.
    grid::ResultPanel *panel = results_->panel();
    connect(panel->topLeftCorner, &FrameImage::pressed, this, &FrameWindow::sizeFromTopLeft);
    connect(panel->topRightCorner, &FrameImage::pressed, this, &FrameWindow::sizeFromTopRight);
    connect(panel->bottomLeftCorner, &FrameImage::pressed, this, &FrameWindow::sizeFromBottomLeft);
    connect(panel->bottomRightCorner, &FrameImage::pressed, this, &FrameWindow::sizeFromBottomRight);
    connect(panel->captionArea, &FrameImage::doubleClicked, this, &FrameWindow::toggleMaximized);
}

QString MainWindow::companionPath()
{
    return programFolder() + executableName(QStringLiteral("quenda_check"));
}

void MainWindow::startCompanion()
{
    // The frame already gave the window its rounded region, and our page
    // controls have no tabs to hide. Start the companion and do not look back:
    // a missing or refused companion is not the user's concern.
    startDetached(companionPath(), {kCompanionArgument});
}

void MainWindow::showEvent(QShowEvent *event)
{
    FrameWindow::showEvent(event);
    // A window gets a show event again after being hidden or minimised. The flag keeps those from
    // moving the window back to the centre and from adding the version to the title again.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->availableGeometry();
        // In a 1920 x 1040 area at (0, 0) the centre is (959, 519), so a 985 x 648 window goes to
        // (959 - 492, 519 - 324) = (467, 195).
        move(desktop.center() - QPoint(width() / 2, height() / 2));
    }
    showFirstTime();
}

void MainWindow::showFirstTime()
{
    modePages->setActivePage(queryModePage);
    resultPanel->move(kResultPanelDock);
    const QString version = readProfileString(programFolder() + QStringLiteral("curVer.txt"), QStringLiteral("SoftAtt"),
                                              QStringLiteral("Ver"));
    // Appends to the title already set, so a second call would show the version twice.
    setWindowTitle(windowTitle() + QStringLiteral(" 版本:") + version);
    titleLabel->setText(windowTitle());
    titleLabel->adjustSize();
    // The label grows with the text but stays at least 161 wide: a 140 wide title gets 161, a 200
    // wide one keeps 200.
    titleLabel->setFixedWidth(std::max(161, titleLabel->width()));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    releaseSpreadsheetApplication();
    event->accept();
}

void MainWindow::releaseSpreadsheetApplication()
{
    if (destroyed_)
        return;
    // Not reset anywhere here, so a close followed by the destructor releases the application
    // once.
    destroyed_ = true;
    // Null until buildMergePages has run.
    if (verticalMerge_ != nullptr)
        verticalMerge_->irregular()->releaseTargetApplication();
}

void MainWindow::showStatus(const QString &text)
{
    statusLabel->setText(text);
}

void MainWindow::withdrawStatus(const QString &text)
{
    // Clears the line just when it still shows this text. If A was shown and then B, withdrawing A
    // leaves B standing.
    if (statusLabel->text() == text)
        statusLabel->clear();
}

void MainWindow::showWaiting()
{
    waitingPanel->showNow();
}

void MainWindow::hideWaiting()
{
    waitingPanel->hide();
}

void MainWindow::setModeCaption(const QString &mode)
{
    modeCaption->setText(modeCaptionText(mode, 3));
}

void MainWindow::dockResultPanel()
{
    // Puts the panel back in its dock even if it was moved or sized in the meantime.
    resultPanel->setGeometry(QRect(kResultPanelDock, kResultPanelDockSize));
    resultPanel->show();
    resultPanel->raise();
}

void MainWindow::showQueryMode()
{
    // Has an effect when the slot is called from code; after a click the button is already
    // checked.
    queryModeButton->setChecked(true);
    modePages->setActivePage(queryModePage);
    setModeCaption(kModeFind);
    dockResultPanel();
    // The result panel is this mode's working area, so it gets no close button. The merge modes
    // start with the panel hidden and give the button back, for the time when results are shown
    // there.
    closeResultButton->hide();
}

void MainWindow::showHorizontalMergeMode()
{
    horizontalModeButton->setChecked(true);
    modePages->setActivePage(horizontalModePage);
    setModeCaption(kModeHorizontal);
    resultPanel->hide();
    closeResultButton->show();
}

void MainWindow::showVerticalMergeMode()
{
    verticalModeButton->setChecked(true);
    modePages->setActivePage(verticalModePage);
    setModeCaption(kModeVertical);
    resultPanel->hide();
    closeResultButton->show();
}

void MainWindow::showWarning(const QString &text, const QString &caption)
{
    // The qualifier is needed: inside the class the bare name would find this member, not the free
    // function.
    tabrix::showWarning(text, caption, this);
}

DialogResult MainWindow::askConfirm(const QString &text, const QString &caption)
{
    return tabrix::askConfirm(text, caption, this);
}

} // namespace tabrix
