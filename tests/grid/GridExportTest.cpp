// The export core without widgets: the file name it writes, the .xlsx
// fallback for views larger than an .xls worksheet (read back by openpyxl),
// and a failed write that leaves an existing file as it was.

#include "ExportOracle.h"
#include "FileBytes.h"
#include "FolderFiles.h"
#include "QtPrinters.h"
#include "TempDir.h"

#include "grid/core/GridData.h"
#include "grid/core/GridExport.h"
#include "workbook/WorkbookError.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

using namespace tabrix;
using namespace tabrix::grid;
using tabrix::test::filesIn;

namespace {

namespace fs = std::filesystem;

// What follows the last dot of the file name is replaced, so report.xml.txt keeps its .xml. A dot
// in a folder name does not count, and a trailing dot is not doubled.
TEST(GridExport, TheExtensionOfTheChosenNameBecomesXls)
{
    const struct {
        const char *chosen;
        const char *written;
    } cases[] = {
        {"/home/u/report", "/home/u/report.xls"},
        {"/home/u/report.html", "/home/u/report.xls"},
        {"/home/u/a.b/report", "/home/u/a.b/report.xls"},
        {"/home/u/a.b/report.xml.txt", "/home/u/a.b/report.xml.xls"},
        {"/home/u/report.", "/home/u/report.xls"},
        {"/home/u/工资 汇总.XLS", "/home/u/工资 汇总.xls"},
        {"report", "report.xls"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(xlsFileName(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.written)) << c.chosen;
    EXPECT_EQ(xlsxFileName(QStringLiteral("/home/u/a.b/report.xls")), QStringLiteral("/home/u/a.b/report.xlsx"));
}

// 姓名 (texts), 金额 (numbers in "￥0.00"), 日期 (dates); a count footer on 姓名.
void bindLarge(GridData &data, size_t records)
{
    using sheets::FieldType;
    // The values depend on the row index, so cells read back later can be computed: record 65534
    // is even and gives 李四, 65534.5 and 45000 + 65534 % 365 = 45199.
    auto table = std::make_shared<sheets::ResultTable>(std::vector<sheets::Field>{
        {"姓名", FieldType::ftWideString}, {"金额", FieldType::ftFloat}, {"日期", FieldType::ftDateTime}});
    table->reserveRows(records);
    for (size_t i = 0; i < records; ++i) {
        const size_t r = table->appendRow();
        table->setText(r, 0, i % 2 ? "张三" : "李四");
        table->setNumber(r, 1, double(i) + 0.5);
        table->setDateTime(r, 2, 45000 + double(i % 365));
    }
    data.setResult(table);
    data.addColumn(QStringLiteral("姓名"), 0);
    data.addColumn(QStringLiteral("金额"), 1);
    data.addColumn(QStringLiteral("日期"), 2);
    ColumnSettings name = data.column(0);
    name.footerKind = SummaryKind::skCount;
    name.footerFormat = QStringLiteral("个数:0");
    data.setColumn(0, name);
    ColumnSettings amount = data.column(1);
    amount.presentation.kind = CellPresentation::Kind::Currency;
    amount.presentation.displayFormat = QStringLiteral("￥0.00");
    data.setColumn(1, amount);
}

// Lists the columns in the order bindLarge adds them. Exports with this view also carry a header
// and a footer row, so a sheet has two rows more than the grid has records.
const ExportView kThreeColumns{{0, 1, 2}, {100, 100, 100}, true};

TEST(GridExport, AViewLargerThanAnXlsSheetIsWrittenAsXlsx)
{
    test::TempDir dir;
    // Header, 65,534 records and the footer fill an .xls worksheet exactly.
    {
        GridData data;
        // 65,534 records plus header and footer make 65,536 rows, the most an .xls worksheet
        // holds; the inner block frees this grid before the larger one is built.
        bindLarge(data, 65534);
        const ExportOutcome outcome = exportGrid(data, kThreeColumns, QString::fromStdString(dir.file("fits.xls")));
        EXPECT_FALSE(outcome.xlsx);
        EXPECT_EQ(outcome.path, dir.file("fits.xls"));
        EXPECT_EQ(outcome.size.rows, 65536u);
    }
    // One record more does not fit: .xlsx beside it, with every row.
    GridData data;
    bindLarge(data, 65535);
    const ExportOutcome outcome = exportGrid(data, kThreeColumns, QString::fromStdString(dir.file("big.xls")));
    EXPECT_TRUE(outcome.xlsx);
    // The outcome reports the path really written, which differs here from the one asked for. A
    // caller that goes on with the file has to use outcome.path.
    EXPECT_EQ(outcome.path, dir.file("big.xlsx"));
    EXPECT_EQ(outcome.size.rows, 65537u);
    EXPECT_EQ(outcome.size.columns, 3u);
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"big.xlsx", "fits.xls"}));

    // With 2 as the second argument the cell list covers the first two and the last two rows,
    // while the row count still stands for the whole sheet.
    const QJsonObject read = test::readExport(outcome.path, 2);
    ASSERT_FALSE(read.contains("error")) << read["error"].toString().toStdString();
    EXPECT_EQ(read["rows"].toInt(), 65537);
    EXPECT_EQ(read["columns"].toInt(), 3);
    const QStringList cells = test::exportCellLines(read);
    // Each line gives row and column, kind, value, format in brackets, then bold and fill colour
    // if set. Sheet row 0 is the header, so record n is in row n + 1. The footer count is written
    // as a number with a format code, not as finished text, and footer cells without a summary
    // still get the fill.
    EXPECT_EQ(cells, QStringList({
                         "0,0 text 姓名 [General] bold C8DFF9",
                         "0,1 text 金额 [General] bold C8DFF9",
                         "0,2 text 日期 [General] bold C8DFF9",
                         "1,0 text 李四 [General]",
                         "1,1 number 0.5 [\"￥\"0.00;\"￥-\"0.00]",
                         "1,2 date 45000 [yyyy-mm-dd]",
                         "65535,0 text 李四 [General]",
                         "65535,1 number 65534.5 [\"￥\"0.00;\"￥-\"0.00]",
                         "65535,2 date 45199 [yyyy-mm-dd]",
                         "65536,0 number 65535 [\"个数:\"0;\"个数:-\"0] C8DFF9",
                         "65536,1 blank [General] C8DFF9",
                         "65536,2 blank [General] C8DFF9",
                     }))
        << cells.join('\n').toStdString();
}

// A date-time cell is written with the format of the text the grid shows for
// it: a date at midnight, a time alone on 1899-12-30, milliseconds only when
// there are some.
TEST(GridExport, DatesKeepTheShapeTheGridShows)
{
    using sheets::FieldType;
    // Serials count days, so .75 is 18:00 and a time in seconds is divided by 86400: 0.123 / 86400
    // adds 123 milliseconds. The expected formats below are in the same order.
    const double serials[] = {45000, 45000.75, 0.5, 45000.25 + 0.123 / 86400, 0.5 + 0.25 / 86400};
    auto table = std::make_shared<sheets::ResultTable>(std::vector<sheets::Field>{{"日期", FieldType::ftDateTime}});
    for (double serial : serials)
        table->setDateTime(table->appendRow(), 0, serial);
    GridData data;
    data.setResult(table);
    data.addColumn(QStringLiteral("日期"), 0);
    test::TempDir dir;
    const ExportOutcome outcome =
        exportGrid(data, ExportView{{0}, {100}, false}, QString::fromStdString(dir.file("d.xls")));
    const QJsonObject read = test::readExport(outcome.path);
    ASSERT_FALSE(read.contains("error")) << read["error"].toString().toStdString();
    QStringList formats;
    // Row 0 is the header and is skipped; from the other lines the text between the brackets is
    // cut out.
    for (const QString &line : test::exportCellLines(read))
        if (!line.startsWith(QLatin1String("0,")))
            formats << line.section(QLatin1Char('['), 1).section(QLatin1Char(']'), 0, 0);
    EXPECT_EQ(formats, QStringList({"yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss", "hh:mm:ss", "yyyy-mm-dd hh:mm:ss.000",
                                    "hh:mm:ss.000"}));
}

// The file size limit makes every write past 4 KB fail, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write fail with an error that the export can report, so this has to come before the
        // limit is set.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        // Lowers just the soft limit; the hard limit stays as it was, so an unprivileged process
        // can raise the soft one again afterwards.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the signal handler returns, so no write can meet the limit
        // while the default action is active.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    // The limit and the handler apply to the whole process, so both old settings are kept for the
    // destructor to put back.
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(GridExport, AFailedWriteLeavesAnExistingFileAsItWas)
{
    test::TempDir dir;
    const std::string target = dir.file("report.xls");
    {
        std::ofstream old(target, std::ios::binary);
        old << "the report of last month";
    }
    GridData data;
    // 2,000 records take well over the 4,096 bytes allowed below, so the write is sure to fail
    // partway.
    bindLarge(data, 2000);
    {
        // The block ends the limit before the checks that follow, and the destructor runs on any
        // way out of it.
        FileSizeLimit limit(4096);
        EXPECT_THROW(exportGrid(data, kThreeColumns, QString::fromStdString(target)), workbook::WorkbookError);
    }
    // The old content must be intact to the byte, so the export may not open the target for
    // writing until the new file is complete.
    EXPECT_EQ(test::fileBytes(target), "the report of last month");
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"report.xls"}); // no temporary file left behind

    // A folder that does not exist: the error names the file.
    const std::string missing = dir.file("nowhere/report.xls");
    try {
        exportGrid(data, kThreeColumns, QString::fromStdString(missing));
        ADD_FAILURE() << "no error";
    } catch (const workbook::WorkbookError &e) {
        // Callers can tell the cause by the kind, and the message has to contain the full path
        // that was asked for.
        EXPECT_EQ(e.kind(), workbook::WorkbookErrorKind::CannotWrite);
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
}

} // namespace
