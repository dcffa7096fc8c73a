// The key-matching side of the benchmark, through the page itself on an
// offscreen window, after "①取选中表表头" has read the three worksheets:
// "④显示生成结果" as it is (exact keys), and "④显示生成结果" and "匹配报告"
// with "匹配时忽略空格、全角半角和大小写" ticked, each from the press
// to the grid shown. The fields 工号 of each worksheet and one more are ticked.
// Each measurement in its own process, after ① (the engine keeps what it read);
// run.sh takes the best of several processes.
// Prints key=value pairs on one line.
// Usage: hmerge_keys_bench_run FOLDER exact|loose|report

#include "../../tests/hmerge/HMergeWindow.h"
#include "../support/FailOnMessage.h"
#include "../support/HMergeBench.h"
#include "../support/PageTiming.h"
#include "catalogue/CataloguePage.h"
#include "catalogue/SheetTree.h"
#include "common/Messages.h"
#include "context/MainContext.h"
#include "grid/ResultGrid.h"
#include "grid/ResultPage.h"
#include "hmerge/HMergePage.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

using namespace tabrix;

namespace {

using bench::timed;
using bench::Timing;

struct Bench : bench::HMergeBench {
    // Ticks the first two fields of each worksheet, types 工号, presses ③.
    void buildJoin(bool loose)
    {
        for (QListWidget *list : page->fieldLists)
            for (int i = 0; i < 2 && i < list->count(); ++i)
                list->item(i)->setCheckState(Qt::Checked);
        page->showCommonFieldStep();
        page->commonFieldBox->setText(QStringLiteral("工号"));
        page->looseKeysBox->setChecked(loose);
        page->buildJoinStatement();
    }

    size_t rows() const { return context.resultQuery.recordCount(); }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string what = argc == 3 ? argv[2] : "";
    if (what != "exact" && what != "loose" && what != "report") {
        std::fprintf(stderr, "usage: %s FOLDER exact|loose|report\n", argv[0]);
        return 2;
    }
    tabrix::bench::FailOnMessage failing;
    ScopedMessageService messages(&failing);
    const std::filesystem::path folder = argv[1];
    auto file = [&](const char *name) { return (folder / std::filesystem::u8path(name)).string(); };
    Bench bench;
    const Timing read = bench.collect({file("工资.xlsx"), file("考勤.xlsx"), file("社保.xlsx")});
    bench.buildJoin(what != "exact");
    const Timing run = timed([&] {
        if (what == "report")
            bench.page->showMatchReport();
        else
            bench.page->showMatchedJoin();
    });
    std::printf("read_seconds=%.4f %s_seconds=%.4f %s_cpu=%.4f %s_rows=%zu\n", read.wall, what.c_str(), run.wall,
                what.c_str(), run.cpu, what.c_str(), bench.rows());
    return 0;
}
