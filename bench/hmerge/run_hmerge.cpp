// The horizontal merge's side of the benchmark, through the page itself on an
// offscreen window: the press of "①取选中表表头" (which reads the worksheets),
// then "④显示生成结果" from the press to the grid shown, without and with
// "生成数值专用格式"; or, for the outer variant, "加显表1而表2无的数据". Every
// field of every worksheet is ticked. One measurement per process (the engine
// keeps what it read); run.sh takes the best of several processes.
// Prints key=value pairs on one line.
// Usage: hmerge_bench_run FOLDER three|outer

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
#include <QTabWidget>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

using namespace tabrix;

namespace {

using bench::timed;
using bench::Timing;

struct Bench : bench::HMergeBench {
    void buildJoin()
    {
        for (int tab = 0; tab < page->fieldTabWidget->count(); ++tab) {
            page->fieldTabWidget->setCurrentIndex(tab);
            page->tickAllFields();
        }
        page->showCommonFieldStep();
        page->commonFieldBox->setText(QStringLiteral("工号"));
        page->buildJoinStatement();
    }

    size_t rows() const { return context.resultQuery.recordCount(); }
    int columns() const { return results->grid()->columnCount(); }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3 || (std::strcmp(argv[2], "three") != 0 && std::strcmp(argv[2], "outer") != 0)) {
        std::fprintf(stderr, "usage: %s FOLDER three|outer\n", argv[0]);
        return 2;
    }
    tabrix::bench::FailOnMessage failing;
    ScopedMessageService messages(&failing);
    const std::filesystem::path folder = argv[1];
    auto file = [&](const char *name) { return (folder / std::filesystem::u8path(name)).string(); };
    Bench bench;
    if (std::strcmp(argv[2], "three") == 0) {
        const Timing read = bench.collect({file("工资.xlsx"), file("考勤.xlsx"), file("社保.xlsx")});
        bench.buildJoin();
        const Timing join = timed([&] { bench.page->showMatchedJoin(); });
        const size_t rows = bench.rows();
        const int columns = bench.columns();
        bench.page->numericFormatsBox->setChecked(true);
        const Timing joinFormat = timed([&] { bench.page->showMatchedJoin(); });
        std::printf("read_seconds=%.4f join_seconds=%.4f join_format_seconds=%.4f read_cpu=%.4f join_cpu=%.4f "
                    "join_format_cpu=%.4f join_rows=%zu join_columns=%d\n",
                    read.wall, join.wall, joinFormat.wall, read.cpu, join.cpu, joinFormat.cpu, rows, columns);
    } else {
        const Timing read = bench.collect({file("工资.xlsx"), file("考勤B.xlsx")});
        bench.buildJoin();
        const Timing outer = timed([&] { bench.page->showOuterJoin(); });
        const size_t rows = bench.rows();
        bench.page->numericFormatsBox->setChecked(true);
        bench.page->buildJoinStatement();
        const Timing outerFormat = timed([&] { bench.page->showOuterJoin(); });
        std::printf("outer_read_seconds=%.4f outer_seconds=%.4f outer_format_seconds=%.4f outer_read_cpu=%.4f "
                    "outer_cpu=%.4f outer_format_cpu=%.4f outer_rows=%zu\n",
                    read.wall, outer.wall, outerFormat.wall, read.cpu, outer.cpu, outerFormat.cpu, rows);
    }
    return 0;
}
