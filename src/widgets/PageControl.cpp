/*
 * Builds the pages of a stacked widget and keeps each caption on the page itself, as a dynamic
 * property, so no separate list has to match the page order.
 */
#include "widgets/PageControl.h"

#include "widgets/Theme.h"

#include <QVariant>

namespace tabrix {

namespace {
constexpr const char *kCaptionProperty = "pageCaption";
}

PageControl::PageControl(const QString &objectName, QWidget *parent) : QStackedWidget(parent)
{
    setObjectName(objectName);
}

QWidget *PageControl::addPage(const QString &objectName, const QString &caption)
{
    auto *page = new QWidget(this);
    page->setObjectName(objectName);
    page->setProperty(kCaptionProperty, caption);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, theme::kBackground);
    page->setPalette(pal);
    // A plain child widget does not paint its palette's window colour unless this is set.
    page->setAutoFillBackground(true);
    addWidget(page);
    return page;
}

QString PageControl::caption(const QWidget *page)
{
    return page != nullptr ? page->property(kCaptionProperty).toString() : QString();
}

} // namespace tabrix
