#pragma once

#include <QStackedWidget>
#include <QString>

namespace tabrix {

// A page control whose tabs are never shown: pages are switched by code only.
// Each page keeps its caption (the text its tab would carry).
class PageControl : public QStackedWidget {
    Q_OBJECT
public:
    explicit PageControl(const QString &objectName, QWidget *parent);

    // Appends a page named `objectName` with `caption`; returns it.
    QWidget *addPage(const QString &objectName, const QString &caption);
    QWidget *page(int index) const { return widget(index); }
    static QString caption(const QWidget *page);

    void setActivePage(QWidget *page) { setCurrentWidget(page); }
    QWidget *activePage() const { return currentWidget(); }
};

} // namespace tabrix
