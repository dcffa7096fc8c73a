// The window's side of the vertical-merge benchmark, without a screen
// (offscreen platform): the regular-header page over the twelve worksheets of
// q1.xlsx ... q3.xlsx, each step driven by its button as the user presses it:
//   collect_cold    "规则表头合并" when no worksheet was read before (reads all twelve)
//   collect_warm    "规则表头合并" again (the worksheets are read)
//   check           "①合并检查"
//   generate        "②生成结果" from the press to the grid shown, 生成数值专用格式 off
//   generate_source the same with "加来源列" ticked (the first column 来源,
//                   "q1.xlsx 一月" ..., as the sheets come from three workbooks)
//   generate_format the same with 生成数值专用格式 ticked (加来源列 off)
// One process is one cold run (the engine keeps what it read for the process).
// Prints key=value pairs on one line.
// Usage: vmerge_bench_run FOLDER

#include "../../tests/vmerge/VMergeWindow.h"
#include "../BenchWorkbooks.h"
#include "../support/FailOnMessage.h"
#include "../support/PageTiming.h"
#include "common/Messages.h"
#include "widgets/GradientButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>

#include <cstdio>
#include <filesystem>

using namespace tabrix;

namespace {

using bench::Timing;

// A press of the button, timed until the events it caused are handled.
Timing press(QAbstractButton *button)
{
    return bench::timed([button] { button->click(); });
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    bench::FailOnMessage failOnMessage;
    ScopedMessageService messages(&failOnMessage);
    const std::filesystem::path folder = argv[1];

    test::VMergeWindow w({985, 648}, true); // "Excel2007-2010版"
    vmerge::RegularMergePage *page = w.merge->regular();
    for (int book = 0; book < 3; ++book) {
        const std::string path = (folder / ("q" + std::to_string(book + 1) + ".xlsx")).string();
        QTreeWidgetItem *node = w.tree->addWorkbookNode(QString::fromStdString(path));
        for (int m = book * 4; m < book * 4 + 4; ++m) {
            const QString sheet = QString::fromUtf8(bench::kMonthNames[m]) + QLatin1Char('$');
            w.tree->addSheetNode(node, sheet)->setCheckState(0, Qt::Checked);
        }
    }
    w.window.show();
    QApplication::processEvents();

    const Timing collectCold = press(w.merge->regularMergeButton);
    const Timing check = press(page->checkCountsButton);
    const Timing generate = press(page->unionResultButton);
    const int rows = w.shownRecords();
    const int columns = w.grid().columnCount();
    page->sourceColumnBox->setChecked(true);
    const Timing generateSource = press(page->unionResultButton);
    const int sourceRows = w.shownRecords();
    const int sourceColumns = w.grid().columnCount();
    page->sourceColumnBox->setChecked(false);
    w.format->setChecked(true);
    const Timing generateFormat = press(page->unionResultButton);
    const int formatRows = w.shownRecords();
    const Timing collectWarm = press(w.merge->regularMergeButton);
    if (page->sheetKeyList->count() != 12 || page->headerFieldList->count() != 12 || rows != formatRows
        || rows != sourceRows || sourceColumns != columns + 1) {
        std::fprintf(stderr, "unexpected lists or rows\n");
        return 1;
    }
    std::printf("collect_cold_seconds=%.4f collect_warm_seconds=%.4f check_seconds=%.4f generate_seconds=%.4f "
                "generate_source_seconds=%.4f generate_format_seconds=%.4f collect_cold_cpu=%.4f generate_cpu=%.4f "
                "generate_source_cpu=%.4f generate_format_cpu=%.4f union_rows=%d union_columns=%d peak_rss_kb=%ld\n",
                collectCold.wall, collectWarm.wall, check.wall, generate.wall, generateSource.wall, generateFormat.wall,
                collectCold.cpu, generate.cpu, generateSource.cpu, generateFormat.cpu, rows, columns,
                bench::peakResidentKb());
    return 0;
}
