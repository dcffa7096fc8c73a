#include "shell/MainWindow.h"

#include "widgets/Anchors.h"
#include "widgets/GradientButton.h"
#include "common/IniFile.h"
#include "common/Platform.h"
#include "widgets/Theme.h"
#include "widgets/WaitPanel.h"
#include "grid/ResultPage.h"
#include "hmerge/HMergePage.h"
#include "catalogue/CataloguePage.h"
#include "vmerge/VerticalMergePage.h"
#include "widgets/FrameImage.h"
#include "widgets/PageControl.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace tabrix {

const QString TfmMain::kCompanionArgument = QStringLiteral("qw_ogzn_mstqrf");

namespace {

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

TfmMain::TfmMain(QWidget *parent) : TForm1(parent)
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Tabrix"));
    resize(985, 648);
    context_.window = this;

    catalogue_ = new CataloguePage(context_, leftContent);
    buildModeBar();
    buildPages();
    buildStatusBar();
    buildFloatingPanels();
    buildMergePages(); // the merges show their results in the result panel

    connect(RzLabel1, &PressLabel::pressed, this, &TForm1::Image3MouseDown);
    FormCreate();
}

TfmMain::~TfmMain()
{
    FormDestroy();
}

void TfmMain::buildModeBar()
{
    auto makeModeButton = [this](const char *name, const QString &mode, int left) {
        auto *b = new GradientButton(QStringLiteral("  ") + mode, RzPanel6);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(left, 3, 105, 33);
        b->setCheckable(true);
        modeGroup_->addButton(b);
        return b;
    };
    modeGroup_ = new QButtonGroup(this);
    modeGroup_->setExclusive(true);
    RzBmpButton6 = makeModeButton("RzBmpButton6", kModeFind, 9);
    RzBmpButton4 = makeModeButton("RzBmpButton4", kModeHorizontal, 120);
    RzBmpButton5 = makeModeButton("RzBmpButton5", kModeVertical, 232);
    RzBmpButton6->setChecked(true);
    connect(RzBmpButton6, &QAbstractButton::clicked, this, &TfmMain::RzBmpButton6Click);
    connect(RzBmpButton4, &QAbstractButton::clicked, this, &TfmMain::RzBmpButton4Click);
    connect(RzBmpButton5, &QAbstractButton::clicked, this, &TfmMain::RzBmpButton5Click);

    modeCaption = new QLabel(modeCaptionText(kModeFind, 2), RzPanel6);
    modeCaption->setObjectName(QStringLiteral("RzPanel6Caption"));
    modeCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = theme::interfaceFont(13, true);
    modeCaption->setFont(font);
    theme::setTextColor(modeCaption, theme::kDarkBlueText);
    auto *bar = new QHBoxLayout(RzPanel6);
    bar->setContentsMargins(345, 0, 10, 3);
    bar->addWidget(modeCaption);
}

void TfmMain::buildPages()
{
    auto *layout = new QVBoxLayout(rightContent);
    layout->setContentsMargins(0, 0, 0, 0);
    RzPageControl1 = new PageControl(QStringLiteral("RzPageControl1"), rightContent);
    layout->addWidget(RzPageControl1);
    tsFind = RzPageControl1->addPage(QStringLiteral("tsFind"), kModeFind);
    tsHX = RzPageControl1->addPage(QStringLiteral("tsHX"), kModeHorizontal);
    tsZx = RzPageControl1->addPage(QStringLiteral("tsZx"), kModeVertical);
}

void TfmMain::buildMergePages()
{
    horizontalMerge_ = new hmerge::HMergePage(context_, tsHX, *results_, this);
    rzpg_fenxi = horizontalMerge_->rzpg_fenxi;
    mmoTest = horizontalMerge_->mmoTest;
    verticalMerge_ = new vmerge::VerticalMergePage(context_, *results_, tsZx, this);
    rzpg_ver_hb = verticalMerge_->pageControl();
}

void TfmMain::buildStatusBar()
{
    rlbInfo = new QLabel(QStringLiteral("表头字段"), RzPanel2);
    rlbInfo->setObjectName(QStringLiteral("rlbInfo"));
    rlbInfo->setGeometry(14, 6, 900, 18);
    rlbInfo->setFont(theme::interfaceFont(12));
    theme::setTextColor(rlbInfo, QColor(0xF4, 0xFA, 0xFE));
    rlbInfo->setAttribute(Qt::WA_TranslucentBackground);
    rlbInfo->raise();
    context_.rlbInfo = rlbInfo;
}

void TfmMain::buildFloatingPanels()
{
    results_ = new grid::ResultPage(context_, this);
    rzpnl_kz_cxgrid = results_->resultPanel();
    btn_cxGrid_close = results_->closeButton();
    rzpnl_kz_cxgrid->setGeometry(QRect(kResultPanelDock, kResultPanelDockSize));
    rzpnl_kz_cxgrid->raise();
    anchorToAllSides(rzpnl_kz_cxgrid);
    connect(catalogue_, &CataloguePage::treeDoubleClicked, results_, &grid::ResultPage::RzCheckTree1DblClick);

    rzpnl_loading = new WaitPanel(QStringLiteral("rzpnl_loading"), QStringLiteral("正在生成数据,请稍候..."), this);
    context_.rzpnl_loading = rzpnl_loading;
}

QString TfmMain::companionPath()
{
    return programFolder() + executableName(QStringLiteral("quenda_check"));
}

void TfmMain::FormCreate()
{
    // The frame already gave the window its rounded region, and our page
    // controls have no tabs to hide. Start the companion and do not look back:
    // a missing or refused companion is not the user's concern.
    startDetached(companionPath(), {kCompanionArgument});
}

void TfmMain::showEvent(QShowEvent *event)
{
    TForm1::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->availableGeometry();
        move(desktop.center() - QPoint(width() / 2, height() / 2));
    }
    FormShow();
}

void TfmMain::FormShow()
{
    RzPageControl1->setActivePage(tsFind);
    rzpnl_kz_cxgrid->move(kResultPanelDock);
    const QString version =
        readProfileString(programFolder() + QStringLiteral("curVer.txt"), QStringLiteral("SoftAtt"), QStringLiteral("Ver"));
    setWindowTitle(windowTitle() + QStringLiteral(" 版本:") + version);
    RzLabel1->setText(windowTitle());
    RzLabel1->adjustSize();
    RzLabel1->setFixedWidth(std::max(161, RzLabel1->width()));
}

void TfmMain::closeEvent(QCloseEvent *event)
{
    FormDestroy();
    event->accept();
}

void TfmMain::FormDestroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    if (context_.targetApp) {
        try {
            context_.targetApp->closeAllWorkbooks();
        } catch (...) {
        }
        try {
            context_.targetApp->quit();
        } catch (...) {
        }
        context_.targetApp.reset();
    }
}

void TfmMain::setModeCaption(const QString &mode)
{
    modeCaption->setText(modeCaptionText(mode, 3));
}

void TfmMain::dockResultPanel()
{
    rzpnl_kz_cxgrid->setGeometry(QRect(kResultPanelDock, kResultPanelDockSize));
    rzpnl_kz_cxgrid->show();
    rzpnl_kz_cxgrid->raise();
}

void TfmMain::RzBmpButton6Click()
{
    RzBmpButton6->setChecked(true);
    RzPageControl1->setActivePage(tsFind);
    setModeCaption(kModeFind);
    dockResultPanel();
    btn_cxGrid_close->hide();
}

void TfmMain::RzBmpButton4Click()
{
    RzBmpButton4->setChecked(true);
    RzPageControl1->setActivePage(tsHX);
    setModeCaption(kModeHorizontal);
    rzpnl_kz_cxgrid->hide();
    btn_cxGrid_close->show();
}

void TfmMain::RzBmpButton5Click()
{
    RzBmpButton5->setChecked(true);
    RzPageControl1->setActivePage(tsZx);
    setModeCaption(kModeVertical);
    rzpnl_kz_cxgrid->hide();
    btn_cxGrid_close->show();
}

void TfmMain::ShowWarning(const QString &text, const QString &caption)
{
    tabrix::ShowWarning(text, caption, this);
}

DialogResult TfmMain::AskConfirm(const QString &text, const QString &caption)
{
    return tabrix::AskConfirm(text, caption, this);
}

} // namespace tabrix
