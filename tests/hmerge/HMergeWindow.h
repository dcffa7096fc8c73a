#pragma once
// The page "横向合并" composed as the main window composes it, on a bare
// window: the catalogue on the left, the result page, the page in horizontalModePage. The
// tests and the benchmark (bench/hmerge) drive the same composition.

#include "../support/PageWindow.h"

#include "catalogue/CataloguePage.h"
#include "hmerge/HMergePage.h"

namespace tabrix::test {

struct HMergeWindow : PageWindow {
    explicit HMergeWindow(QSize size = {985, 648}) : PageWindow(size)
    {
        auto *left = new QWidget(&window);
        left->resize(221, 560);
        catalogue = new CataloguePage(context, left);
        auto *horizontalModePage = new QWidget(&window);
        horizontalModePage->setGeometry(223, 80, 760, 540);
        page = new hmerge::HMergePage(context, horizontalModePage, *results, &window);
    }

    CataloguePage *catalogue = nullptr;
    hmerge::HMergePage *page = nullptr;
};

} // namespace tabrix::test
