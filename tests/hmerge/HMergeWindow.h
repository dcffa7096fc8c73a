#pragma once
// The page "横向合并" composed as the main window composes it, on a bare
// window: the catalogue on the left, the result page, the page in tsHX. The
// tests and the benchmark (bench/hmerge) drive the same composition.

#include "common/WaitPanel.h"
#include "context/MainContext.h"
#include "grid/ResultPage.h"
#include "hmerge/HMergePage.h"
#include "sheets/catalogue/CataloguePage.h"

#include <QWidget>

namespace tabrix::test {

struct HMergeWindow {
    HMergeWindow()
    {
        window.resize(985, 648);
        auto *left = new QWidget(&window);
        left->resize(221, 560);
        catalogue = new CataloguePage(context, left);
        context.window = &window;
        context.rzpnl_loading =
            new WaitPanel(QStringLiteral("rzpnl_loading"), QStringLiteral("正在生成数据,请稍候..."), &window);
        results = new grid::ResultPage(context, &window);
        auto *tsHX = new QWidget(&window);
        tsHX->setGeometry(223, 80, 760, 540);
        page = new hmerge::HMergePage(context, tsHX, *results, &window);
    }

    MainContext context;
    QWidget window;
    CataloguePage *catalogue = nullptr;
    grid::ResultPage *results = nullptr;
    hmerge::HMergePage *page = nullptr;
};

} // namespace tabrix::test
