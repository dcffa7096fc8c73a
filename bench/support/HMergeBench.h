#pragma once
// For the horizontal-merge benchmarks: the page as the tests compose it, on a
// larger window, shown, with the result panel out of the way; `collect` opens
// the workbooks, ticks the first worksheet of each and times "①取选中表表头".

#include "../../tests/hmerge/HMergeWindow.h"
#include "PageTiming.h"
#include "catalogue/CataloguePage.h"
#include "catalogue/SheetTree.h"
#include "grid/ResultPage.h"
#include "hmerge/HMergePage.h"

#include <string>
#include <vector>

namespace tabrix::bench {

struct HMergeBench : test::HMergeWindow {
    HMergeBench() : HMergeWindow({1280, 800})
    {
        results->resultPanel()->hide();
        window.show();
    }

    Timing collect(const std::vector<std::string> &paths)
    {
        for (const std::string &path : paths)
            catalogue->addWorkbook(QString::fromStdString(path));
        for (int b = 0; b < catalogue->sheetTree->topLevelItemCount(); ++b)
            catalogue->sheetTree->topLevelItem(b)->child(0)->setCheckState(0, Qt::Checked);
        return timed([&] { page->collectSheetFields(); });
    }
};

} // namespace tabrix::bench
