// Times the irregular-header merge through its page, as a user runs it: the
// collection of the used ranges ("不规则表头合并") and "生成合并表" from the press
// to the merged workbook written (the desktop application is not started).
// The workbook: SHEETS worksheets of ROWS rows each, eight columns, each with
// a three-row header of merged cells in the styles of the tests' worksheets
// (tests/vmerge/MergeFixtures.h), written by our .xlsx writer.
// Prints one line of key=value pairs (best of the runs) and checks the result;
// any message box but the merge's question ends the run as a failure.
// Usage: irregular_merge_bench FOLDER [ROWS] [SHEETS] [RUNS]

#include "../../tests/vmerge/MergeFixtures.h"
#include "../../tests/vmerge/VMergeWindow.h"
#include "../support/FailOnMessage.h"
#include "../support/PageTiming.h"
#include "../support/ProcessStats.h"
#include "common/Messages.h"
#include "vmerge/automation/SheetCache.h"
#include "workbook/WorkbookReader.h"
#include "workbook/WorkbookWriter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>

#include <cstdio>

using namespace tabrix;
using namespace tabrix::workbook;

namespace {

void writeSheets(const std::string &path, uint32_t rows, int sheets)
{
    Workbook book;
    const test::HeaderStyles styles = test::addHeaderStyles(book);
    const uint32_t sTitle = styles.title, sGroup = styles.group, sField = styles.field, sText = styles.text,
                   sMoney = styles.money, sDate = styles.date;
    const char *names[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏", "黄强", "周杰", "吴婷"};
    const char *depts[] = {"财务部", "销售部", "人事部", "技术部", "市场部"};
    const char *fields[] = {"姓名", "部门", "工号", "基本工资", "奖金", "扣款", "实发", "发放日期"};
    for (int s = 0; s < sheets; ++s) {
        Worksheet &sheet = book.addSheet("分店" + std::to_string(s + 1));
        sheet.setText(0, 0, "分店" + std::to_string(s + 1) + " 工资表", sTitle);
        for (uint32_t c = 1; c < 8; ++c)
            sheet.setBlank(0, c, sTitle);
        sheet.setText(1, 0, "员工信息", sGroup);
        for (uint32_t c = 1; c < 3; ++c)
            sheet.setBlank(1, c, sGroup);
        sheet.setText(1, 3, "工资明细", sGroup);
        for (uint32_t c = 4; c < 8; ++c)
            sheet.setBlank(1, c, sGroup);
        for (uint32_t c = 0; c < 8; ++c)
            sheet.setText(2, c, fields[c], sField);
        sheet.merges() = {{0, 0, 0, 7}, {1, 0, 1, 2}, {1, 3, 1, 7}};
        sheet.setRowHeight(0, 28);
        sheet.setColumnWidth(0, 14);
        for (uint32_t r = 3; r < rows; ++r) {
            const double base = 4000 + (r * 37 + s) % 3000;
            const double bonus = (r * 13) % 900;
            sheet.setText(r, 0, std::string(names[r % 10]) + std::to_string(r), sText);
            sheet.setText(r, 1, depts[r % 5], sText);
            sheet.setNumber(r, 2, 10000 + r, sText);
            sheet.setNumber(r, 3, base, sMoney);
            sheet.setNumber(r, 4, bonus, sMoney);
            sheet.setNumber(r, 5, 120, sMoney);
            sheet.setNumber(r, 6, base + bonus - 120, sMoney);
            sheet.setNumber(r, 7, 45000 + r % 28, sDate);
        }
    }
    writeXlsx(book, path);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [ROWS] [SHEETS] [RUNS]\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const uint32_t rows = argc > 2 ? uint32_t(std::atoi(argv[2])) : 5000;
    const int sheets = argc > 3 ? std::atoi(argv[3]) : 10;
    const int runs = argc > 4 ? std::atoi(argv[4]) : 3;
    const QString path = QDir(folder).filePath(QStringLiteral("irregular_%1x%2.xlsx").arg(sheets).arg(rows));
    try {
        writeSheets(path.toStdString(), rows, sheets);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }

    bench::FailOnMessage failOnMessage(true); // the merge's question is answered with OK
    ScopedMessageService guard(&failOnMessage);
    test::VMergeWindow w;
    vmerge::IrregularMergePage &page = *w.merge->irregular();
    page.output().setDocumentsFolder(folder);
    QString written;
    page.output().setApplicationCheck([] { return true; });
    page.output().setOpener([&](const QString &file) {
        written = file;
        return true;
    });
    QTreeWidgetItem *book = w.tree->addWorkbookNode(path);
    for (int s = 0; s < sheets; ++s)
        w.tree->addSheetNode(book, QStringLiteral("分店%1$").arg(s + 1))->setCheckState(0, Qt::Checked);

    const long baseline = bench::residentKb();
    double collect = 1e300, merge = 1e300;
    for (int run = 0; run < runs; ++run) {
        // Every run reads the workbook afresh; the merge then finds what the
        // collection read, as it does for the user.
        automation::SheetCache::shared().clear();
        collect = std::min(collect, bench::timed([&] { page.collectUsedRegions(); }).wall);
        page.headerRowsBox->setText(QStringLiteral("3"));
        page.setHeaderRowsClicked();
        page.regionSheetList->setCurrentRow(0);
        merge = std::min(merge, bench::timed([&] { page.buildMergedWorkbook(); }).wall);
        if (run + 1 < runs)
            QFile::remove(written);
    }
    const long peak = bench::peakResidentKb();

    // The result: the carrier whole, then (rows - 3) rows of every other sheet after one blank row.
    const auto reader = openWorkbook(written.toStdString());
    const Worksheet merged = reader->readSheet(1);
    const uint32_t expectedRows = rows + uint32_t(sheets - 1) * (rows - 3 + 1);
    const auto used = merged.usedRange();
    const bool ok = used && used->lastRow + 1 == expectedRows && merged.merges().size() == 3;
    std::printf("collect_seconds=%.4f merge_seconds=%.4f rows_written=%u ok=%d peak_rss_kb=%ld baseline_rss_kb=%ld "
                "file=%s\n",
                collect, merge, used ? used->lastRow + 1 : 0, ok ? 1 : 0, peak, baseline, written.toUtf8().constData());
    return ok ? 0 : 1;
}
