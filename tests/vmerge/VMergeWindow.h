#pragma once
// The page "纵向合并" composed as the main window composes it, on a bare
// window: the sheet tree, the result page (its panel hidden, as in the merge
// modes), the page in verticalModePage with its two ways of merging. The tests and the
// benchmarks (bench/vmerge, bench/irregular_merge) drive the same composition.

#include "../support/PageWindow.h"

#include "catalogue/SheetTree.h"
#include "vmerge/IrregularMergePage.h"
#include "vmerge/RegularMergePage.h"
#include "vmerge/VerticalMergePage.h"

namespace tabrix::test {

struct VMergeWindow : PageWindow {
    explicit VMergeWindow(QSize size = {985, 648}, bool excel2007 = false) : PageWindow(size)
    {
        addFormatControls(excel2007);
        tree = new SheetTree(&window);
        context.sheetSelection = tree;
        results->resultPanel()->hide();
        auto *verticalModePage = new QWidget(&window);
        verticalModePage->setGeometry(230, 80, 760, 500);
        merge = new vmerge::VerticalMergePage(context, *results, verticalModePage, &window);
    }

    SheetTree *tree = nullptr;
    vmerge::VerticalMergePage *merge = nullptr;
};

} // namespace tabrix::test
