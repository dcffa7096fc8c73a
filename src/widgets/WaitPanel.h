#pragma once

#include <QPointer>
#include <QWidget>

namespace tabrix {

// The waiting panel: a small gradient panel with one line of text, shown and
// painted at once before a long step of a handler and hidden afterwards.
// Every message box (showWarning, askConfirm, the general error report) first
// hides every waiting panel, so no page leaves "正在生成数据,请稍候..." behind a
// warning: the first panel built installs hideShownPanels() as the hook
// before messages.
class WaitPanel : public QWidget {
    Q_OBJECT
public:
    WaitPanel(const QString &objectName, const QString &text, QWidget *parent);
    ~WaitPanel() override;
    QString text() const { return text_; }

    // Centres the panel in its parent, shows it above its siblings and paints it now.
    void showNow();

    // Hides every living waiting panel (called before a message box).
    static void hideShownPanels();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
};

// Shows the wait cursor for the lifetime of the guard: over the whole
// application, or, when given a window, over that window alone (nothing when
// null), so that a message box shown meanwhile keeps the normal cursor.
class WaitCursor {
public:
    WaitCursor();
    explicit WaitCursor(QWidget *window);
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    QWidget *window_ = nullptr;
    bool overApplication_ = false;
};

} // namespace tabrix
