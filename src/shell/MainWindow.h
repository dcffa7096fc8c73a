#pragma once
// The main window: the frame with the left catalogue panel, the mode bar with
// the three working modes, the mode pages, the status bar and the floating
// result panel. It composes one page object per subsystem; the fields those
// pages share live in its MainContext.

#include "common/Messages.h"
#include "context/MainContext.h"
#include "shell/FrameWindow.h"

class QButtonGroup;
class QLabel;
class QPlainTextEdit;

namespace tabrix {

class CataloguePage;
class GradientButton;
class PageControl;
class WaitPanel;
namespace grid {
class ResultPage;
}
namespace hmerge {
class HMergePage;
}
namespace vmerge {
class VerticalMergePage;
}

class MainWindow : public FrameWindow, public StatusLine, public WaitIndicator {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    MainContext &context() { return context_; }
    CataloguePage *catalogue() const { return catalogue_; }
    grid::ResultPage *results() const { return results_; }
    hmerge::HMergePage *horizontalMerge() const { return horizontalMerge_; }
    vmerge::VerticalMergePage *verticalMerge() const { return verticalMerge_; }

    // Mode bar.
    GradientButton *queryModeButton = nullptr;      // "  查询汇总"
    GradientButton *horizontalModeButton = nullptr; // "  横向合并"
    GradientButton *verticalModeButton = nullptr;   // "  纵向合并"
    QLabel *modeCaption = nullptr;                  // modeBar's caption
    // Mode pages and the inner page controls of the merges.
    PageControl *modePages = nullptr;
    QWidget *queryModePage = nullptr;
    QWidget *horizontalModePage = nullptr;
    QWidget *verticalModePage = nullptr;
    PageControl *verticalMergePages = nullptr;
    // The horizontal merge's step pages (its page owns them).
    PageControl *joinStepPages = nullptr;
    // Status bar, waiting panel, hidden memo.
    QLabel *statusLabel = nullptr;
    WaitPanel *waitingPanel = nullptr;
    QPlainTextEdit *outerStatementLog = nullptr;
    // The floating result panel and its close button.
    QWidget *resultPanel = nullptr;
    QWidget *closeResultButton = nullptr;

    // StatusLine: the text of statusLabel.
    void showStatus(const QString &text) override;
    void withdrawStatus(const QString &text) override;
    // WaitIndicator: the waiting panel waitingPanel.
    void showWaiting() override;
    void hideWaiting() override;

    void showWarning(const QString &text, const QString &caption = kInfoCaption);
    DialogResult askConfirm(const QString &text, const QString &caption);

    // The companion's name and its one argument.
    static QString companionPath();
    static const QString kCompanionArgument;

public slots:
    void startCompanion();
    void showFirstTime();
    void releaseSpreadsheetApplication();
    void showQueryMode();
    void showHorizontalMergeMode();
    void showVerticalMergeMode();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildModeBar();
    void buildPages();
    void buildStatusBar();
    void buildFloatingPanels();
    void connectResultPanelFrame();
    void buildMergePages();
    void setModeCaption(const QString &mode);
    void dockResultPanel();

    MainContext context_;
    CataloguePage *catalogue_ = nullptr;
    grid::ResultPage *results_ = nullptr;
    hmerge::HMergePage *horizontalMerge_ = nullptr;
    vmerge::VerticalMergePage *verticalMerge_ = nullptr;
    QButtonGroup *modeGroup_ = nullptr;
    bool shownOnce_ = false;
    bool destroyed_ = false;
};

} // namespace tabrix
