#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QWebEngineView;

namespace tabrix::companion {

// Takes the scroll bars and the body border off the page shown in `browser`.
// Errors in the page are ignored; `done` runs once the page has been adjusted.
void applyPageStyle(QWebEngineView *browser, std::function<void()> done = {});

// Application-wide filter that discards right-button presses, releases and
// double clicks and context-menu requests aimed at `browser` or any widget
// inside it, so the page never shows a context menu. Everything else passes.
class RightClickFilter : public QObject {
    Q_OBJECT
public:
    explicit RightClickFilter(QWidget *browser, QObject *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> browser_;
};

} // namespace tabrix::companion
