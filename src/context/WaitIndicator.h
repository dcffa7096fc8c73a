#pragma once
// The waiting indicator ("正在生成数据,请稍候..."), as the pages use it: shown
// and painted at once before a long step of a handler, hidden afterwards. The
// main window (MainWindow) provides it over its waiting panel waitingPanel;
// the result page (opening a worksheet, summaries, export), the horizontal
// merge and the vertical merges use it through a WaitGuard. Every message box
// hides the waiting panels first (WaitPanel installs that), so no page leaves
// the indicator standing behind a warning.

namespace tabrix {

class WaitIndicator {
public:
    virtual ~WaitIndicator() = default;

    // Shows the indicator and paints it now, before the handler blocks.
    virtual void showWaiting() = 0;
    virtual void hideWaiting() = 0;
};

// Shows the indicator for the lifetime of the guard (nothing when null);
// guards may nest, and the first to end hides it.
class WaitGuard {
public:
    explicit WaitGuard(WaitIndicator *indicator) : indicator_(indicator)
    {
        if (indicator_ != nullptr)
            indicator_->showWaiting();
    }
    ~WaitGuard() { hideNow(); }
    WaitGuard(const WaitGuard &) = delete;
    WaitGuard &operator=(const WaitGuard &) = delete;

    // Hides the indicator before the guard ends (before a step that is not long).
    void hideNow()
    {
        if (indicator_ != nullptr)
            indicator_->hideWaiting();
    }

private:
    WaitIndicator *indicator_ = nullptr;
};

} // namespace tabrix
