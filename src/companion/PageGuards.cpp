#include "companion/PageGuards.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace tabrix::companion {

void applyPageStyle(QWebEngineView *browser, std::function<void()> done)
{
    // Each statement on its own, so one failure does not keep the others from running.
    static const QString script = QStringLiteral(R"JS(
(function () {
  var body = document.body;
  try { body.scroll = 'no'; body.setAttribute('scroll', 'no'); } catch (e) {}
  try { document.documentElement.style.overflow = 'hidden'; } catch (e) {}
  try { body.style.overflow = 'hidden'; } catch (e) {}
  try { body.style.border = 'none'; body.style.borderStyle = 'none'; } catch (e) {}
  return true;
})();
)JS");
    // The application's own world: the page's scripts cannot interfere with it.
    browser->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [done](const QVariant &) {
        if (done)
            done();
    });
}

RightClickFilter::RightClickFilter(QWidget *browser, QObject *parent) : QObject(parent), browser_(browser)
{}

bool RightClickFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::RightButton)
            return false;
        break;
    case QEvent::ContextMenu:
        break;
    default:
        return false;
    }
    if (browser_.isNull() || !watched->isWidgetType())
        return false;
    auto *target = static_cast<QWidget *>(watched);
    return target == browser_ || browser_->isAncestorOf(target);
}

} // namespace tabrix::companion
