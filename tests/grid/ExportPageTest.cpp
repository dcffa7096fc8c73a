// "导出到Excel" through the result page: its warnings, the file name it
// writes, the view it writes (read back by python3-xlrd and opened by
// LibreOffice), failures, and the .xlsx fallback.

#include "ExportOracle.h"
#include "FileBytes.h"
#include "ListClicks.h"
#include "ResultPageFixture.h"

#include "grid/FieldEditPanel.h"
#include "grid/OptionsPanel.h"
#include "grid/ResultPanel.h"
#include "workbook/WorkbookReader.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>

using namespace tabrix;
using namespace tabrix::grid;

namespace {

namespace fs = std::filesystem;

// Drives the export through the page's own button, with the file dialog replaced by a function
// that counts its calls and returns chosen. Each test sets chosen, presses the button, then looks
// at the recorded messages and at the files below out.
class ExportPageTest : public test::ResultPageFixture {
protected:
    ExportPageTest()
    {
        // Captures this, so the count and the name are read at each press and a test may change
        // chosen between two exports.
        results->setSaveFileChooser([this](QWidget *) {
            ++dialogs;
            return chosen;
        });
    }

    void pressExport() { QTest::mouseClick(results->panel()->exportButton, Qt::LeftButton); }
    // Lists the files below out as relative paths, subfolders included. They are sorted because
    // directory iteration has no fixed order. The folder must exist, since the iterator throws
    // otherwise.
    std::vector<std::string> exported() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::recursive_directory_iterator(out))
            if (entry.is_regular_file())
                names.push_back(fs::relative(entry.path(), out).string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Only a path: the folder is not created here. Tests that list or write files create it first,
    // and the failure test relies on its absence.
    fs::path out = dir.path() / "out";
    // Left empty it stands for a cancelled dialog.
    QString chosen;
    int dialogs = 0;
};

TEST_F(ExportPageTest, NoDataAndNoNameAreWarnedAndNothingIsWritten)
{
    fs::create_directories(out);
    // Before any result, and after a result without records: no dialog.
    pressExport();
    // This sheet gives a result without records, which must be refused just like having no result
    // at all.
    doubleClick(emptySheet);
    pressExport();
    EXPECT_EQ(dialogs, 0);
    // One warning for each of the two presses.
    ASSERT_EQ(messages->shown.size(), 2u);
    for (const auto &m : messages->shown) {
        EXPECT_EQ(m.kind, test::RecordingMessages::Shown::Warning);
        // The surrounding spaces belong to the message and are compared too.
        EXPECT_EQ(m.text, QStringLiteral("   没有数据需要导出!    "));
        EXPECT_EQ(m.caption, QStringLiteral("信息提示"));
    }
    // A cancelled dialog.
    messages->shown.clear();
    // Now there are records, so the dialog does open; chosen is still empty, which makes this the
    // cancelled case.
    doubleClick(paySheet);
    pressExport();
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("    您没有指定文件名,不能继续!    "));
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral("信息提示"));
    EXPECT_TRUE(exported().empty());
}

TEST_F(ExportPageTest, TheChosenNameGetsTheExtensionXls)
{
    // The dot in the folder name checks that only the file name's extension is touched:
    // "a.b/report" must become "a.b/report.xls", not "a.xls".
    fs::create_directories(out / "a.b");
    doubleClick(paySheet);
    // "report" and "report.html" both end up as report.xls, so four exports leave three files, and
    // the second one already replaces the first in silence.
    for (const char *name : {"report", "report.html", "a.b/report", "a.b/汇总.xml"}) {
        chosen = QString::fromStdString((out / fs::u8path(name)).string());
        pressExport();
    }
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    EXPECT_EQ(exported(), (std::vector<std::string>{"a.b/report.xls", "a.b/汇总.xls", "report.xls"}));
    // An existing file is replaced without a question.
    grid().model()->setFilter(1, ColumnFilter{{FilterValue{sheets::ValueKind::Text, 0, "张三"}}, false});
    // Another extension that is swapped for .xls, so this lands on the report.xls written above.
    // That file held three records in five rows; the three rows read back below show it was
    // replaced.
    chosen = QString::fromStdString((out / "report.htm").string());
    pressExport();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    const workbook::Workbook book = workbook::readWorkbook((out / "report.xls").string());
    ASSERT_EQ(book.sheets().size(), 1u);
    EXPECT_EQ(book.sheets()[0].usedRangeAddress(), "$A$1:$D$3"); // header, the one record left, footer
}

TEST_F(ExportPageTest, AFilterThatHidesEveryRowStillExportsTheHeaders)
{
    fs::create_directories(out);
    doubleClick(paySheet);
    // No record has this value, so the filter keeps none while the result itself still has its
    // records.
    grid().model()->setFilter(1, ColumnFilter{{FilterValue{sheets::ValueKind::Text, 0, "没有这个人"}}, false});
    ASSERT_EQ(shownRecords(), 0);
    chosen = QString::fromStdString((out / "empty").string());
    pressExport();
    // The dialog opens even though no row is shown: a result whose rows are all filtered out is
    // not treated as one without data.
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    const workbook::Workbook book = workbook::readWorkbook((out / "empty.xls").string());
    const workbook::Worksheet &sheet = book.sheets().at(0);
    EXPECT_EQ(sheet.usedRangeAddress(), "$A$1:$D$2"); // the headers and the footer
    // Rows and columns count from 0 here, so (0, 3) is cell D1, the last header.
    ASSERT_TRUE(sheet.find(0, 3));
    EXPECT_EQ(sheet.find(0, 3)->text, "数量");
    ASSERT_TRUE(sheet.find(1, 0));
    EXPECT_EQ(sheet.find(1, 0)->number, 0); // 个数:0
}

// 明细 grouped by 部门 with every group collapsed, 钱七 filtered out, 姓名
// widened, 基本工资 averaged with no decimals: the file holds the view as laid out.
TEST_F(ExportPageTest, TheGroupedFilteredViewIsWrittenAsLaidOut)
{
    fs::create_directories(out);
    window.show();
    doubleClick(staffSheet);
    QTest::mouseClick(results->panel()->generateSummariesButton, Qt::LeftButton);
    QTest::mouseClick(results->panel()->summaryPanelButton, Qt::LeftButton);
    test::doubleClickRow(lists().fieldNameList, 0);
    FieldEditPanel *edit = results->fieldEditPanel();
    // Setting the index in code does not emit activated, which Qt keeps for a choice made by the
    // user, so the test emits it to run the panel's handler.
    edit->kindBox->setCurrentIndex(4); // 平均值
    emit edit->kindBox->activated(4);
    edit->decimalsBox->setCurrentIndex(2); // 0
    emit edit->decimalsBox->activated(2);
    QTest::mouseClick(edit->applyButton, Qt::LeftButton);
    // Grouping by column 0 gives one group for each department, collapsed at first.
    grid().model()->groupBy(0);
    // With true the listed value is hidden; the other tests pass false, which keeps only the
    // listed values.
    grid().model()->setFilter(1, ColumnFilter{{FilterValue{sheets::ValueKind::Text, 0, "钱七"}}, true});
    ColumnSettings name = grid().column(1);
    name.width = 140;
    grid().setColumn(1, name);
    ASSERT_EQ(shownRecords(), 6); // three collapsed groups with their footers
    // Remembered to show that the export does not alter the result behind the view.
    const int recordsBefore = int(context.resultQuery.recordCount());

    chosen = QString::fromStdString((out / "明细").string());
    pressExport();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    EXPECT_EQ(shownRecords(), 6); // the view is as it was
    EXPECT_EQ(int(context.resultQuery.recordCount()), recordsBefore);
    const std::string file = (out / "明细.xls").string();

    const QJsonObject read = test::readExport(file);
    ASSERT_FALSE(read.contains("error")) << read["error"].toString().toStdString();
    // One header, three group rows, five records, three group footers and the grand footer make
    // 13. The records are written although their groups are collapsed on screen; the filtered one
    // is not.
    EXPECT_EQ(read["rows"].toInt(), 13);
    EXPECT_EQ(read["columns"].toInt(), 5);
    const QJsonObject widths = read["widths"].toObject();
    // Pixels become character widths at 7 pixels each: 100 gives about 14.29 and 140 gives 20.
    EXPECT_NEAR(widths["0"].toDouble(), 100 / 7.0, 0.01);
    EXPECT_NEAR(widths["1"].toDouble(), 140 / 7.0, 0.01);
    // Two sections, for positive and negative numbers. The second writes its own minus sign after
    // the currency mark, so -150.25 shows as ￥-150.
    const QString money = QStringLiteral("\"￥\"0;\"￥-\"0");
    const QString count = QStringLiteral("\"个数:\"0;\"个数:-\"0");
    // The group's text stands in the first cell; the other four are blank but carry the same bold
    // and fill, so the band spans the row.
    auto groupRow = [](int row, const char *text) {
        QStringList cells{QStringLiteral("%1,0 text %2 [General] bold F4F9FB").arg(row).arg(QString::fromUtf8(text))};
        for (int c = 1; c < 5; ++c)
            cells << QStringLiteral("%1,%2 blank [General] bold F4F9FB").arg(row).arg(c);
        return cells;
    };
    // A group footer holds the number of records in column 0 and the average in column 3, with
    // fill only in the cells between.
    auto groupFooter = [&](int row, int records, double average) {
        return QStringList{QStringLiteral("%1,0 number %2 [%3] E6F0FB").arg(row).arg(records).arg(count),
                           QStringLiteral("%1,1 blank [General] E6F0FB").arg(row),
                           QStringLiteral("%1,2 blank [General] E6F0FB").arg(row),
                           QStringLiteral("%1,3 number %2 [%3] E6F0FB").arg(row).arg(average, 0, 'g', 15).arg(money),
                           QStringLiteral("%1,4 blank [General] E6F0FB").arg(row)};
    };
    QStringList expected = {"0,0 text 部门 [General] bold C8DFF9", "0,1 text 姓名 [General] bold C8DFF9",
                            "0,2 text 入职日期 [General] bold C8DFF9", "0,3 text 基本工资 [General] bold C8DFF9",
                            "0,4 text 备注 [General] bold C8DFF9"};
    // Dates are serial day numbers: 44027 is 2020-07-15. The averages use the unrounded values, as
    // in (5200.5 - 150.25) / 2 = 2525.125. An empty remark has no cell at all, so some records
    // list four cells instead of five.
    expected << groupRow(1, "部门 : 财务部 (2)")
             << QStringList{"2,0 text 财务部 [General]", "2,1 text 李四 [General]", "2,2 date 44027 [yyyy-mm-dd]",
                            "2,3 number 6800 [" + money + "]", "2,4 text 主管 [General]"}
             << QStringList{"3,0 text 财务部 [General]", "3,1 text 孙八 [General]", "3,2 date 42987 [yyyy-mm-dd]",
                            "3,3 number 5900 [" + money + "]"}
             << groupFooter(4, 2, 6350) << groupRow(5, "部门 : 技术部 (1)")
             << QStringList{"6,0 text 技术部 [General]", "6,1 text 赵六 [General]", "6,2 date 43434 [yyyy-mm-dd]",
                            "6,3 number 7300 [" + money + "]"}
             << groupFooter(7, 1, 7300) << groupRow(8, "部门 : 销售部 (2)")
             << QStringList{"9,0 text 销售部 [General]", "9,1 text 张三 [General]", "9,2 date 43525 [yyyy-mm-dd]",
                            "9,3 number 5200.5 [" + money + "]"}
             << QStringList{"10,0 text 销售部 [General]", "10,1 text 王五 [General]", "10,2 date 44200 [yyyy-mm-dd]",
                            "10,3 number -150.25 [" + money + "]", "10,4 text 补扣 [General]"}
             << groupFooter(11, 2, 2525.125);
    // The grand footer has the shape of a group footer but the fill of the header. Its average
    // covers all five records, 25050.25 / 5 = 5010.05, and is not an average of the group
    // averages.
    QStringList footer = groupFooter(12, 5, 5010.05);
    footer.replaceInStrings(QStringLiteral("E6F0FB"), QStringLiteral("C8DFF9"));
    expected << footer;
    EXPECT_EQ(test::exportCellLines(read), expected);

    // LibreOffice opens the file and shows what the grid shows.
    const auto shown = test::libreOfficeCsv(file, dir.path());
    // Skipped only here, after the checks that do not need LibreOffice have run.
    if (!shown)
        GTEST_SKIP() << "LibreOffice is not installed";
    // The CSV holds the text as displayed, so the formats round it: 5200.5 appears as ￥5201 and
    // 2525.125 as ￥2525. Blank cells of the group and footer rows remain as bare commas.
    EXPECT_EQ(QString::fromStdString(*shown).split('\n', Qt::SkipEmptyParts),
              QStringList({"部门,姓名,入职日期,基本工资,备注", "部门 : 财务部 (2),,,,",
                           "财务部,李四,2020-07-15,￥6800,主管", "财务部,孙八,2017-09-09,￥5900,", "个数:2,,,￥6350,",
                           "部门 : 技术部 (1),,,,", "技术部,赵六,2018-11-30,￥7300,", "个数:1,,,￥7300,",
                           "部门 : 销售部 (2),,,,", "销售部,张三,2019-03-01,￥5201,",
                           "销售部,王五,2021-01-04,￥-150,补扣", "个数:2,,,￥2525,", "个数:5,,,￥5010,"}));
}

TEST_F(ExportPageTest, FootersAreWrittenAsFarAsTheViewShowsThem)
{
    fs::create_directories(out);
    doubleClick(staffSheet);
    grid().model()->groupBy(0);
    OptionsPanel *o = results->optionsPanel();
    o->footerOption->setChecked(false);
    // Switched on and then off, because setChecked signals only a change; this way the switch to
    // off is signalled whatever the option was before.
    o->groupFooterOption->setChecked(true);
    o->groupFooterOption->setChecked(false); // group footers hidden
    chosen = QString::fromStdString((out / "plain.xls").string());
    pressExport();
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    const workbook::Workbook book = workbook::readWorkbook((out / "plain.xls").string());
    // 1 + 3 + 6 = 10 rows. Shown footers would add one row for each group and one at the end.
    EXPECT_EQ(book.sheets().at(0).usedRangeAddress(), "$A$1:$E$10"); // header, three group rows, six records
}

TEST_F(ExportPageTest, AFailedExportGoesToTheErrorReportAndChangesNothing)
{
    doubleClick(paySheet);
    // Neither out nor the folder below it exists, so the file cannot be created.
    chosen = QString::fromStdString((out / "nowhere" / "report").string());
    pressExport();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].kind, test::RecordingMessages::Shown::Error);
    // The message must name the file with the extension added, the one the export really tried to
    // write.
    EXPECT_TRUE(messages->shown[0].text.contains(QString::fromStdString((out / "nowhere" / "report.xls").string())))
        << messages->shown[0].text.toStdString();
    // The grid keeps its columns and records after the failure, and the export must not have
    // created the missing folders either.
    EXPECT_EQ(grid().columnCount(), 4);
    EXPECT_EQ(shownRecords(), 3);
    EXPECT_FALSE(fs::exists(out));
}

// The workbook a result was read from is never written: choosing it (the
// name without its extension, as the dialog may return it) is an error that
// leaves it as it was.
TEST_F(ExportPageTest, TheSourceWorkbookIsNeverTheTarget)
{
    doubleClick(paySheet);
    // The whole content is kept, so that even a rewrite with equal cells but different bytes would
    // be noticed.
    const std::string before = test::fileBytes(path.toStdString());
    ASSERT_FALSE(before.empty());
    // The export adds .xls again, which leads straight back to the source file; the check must
    // therefore look at the finished name and not at the one the dialog returned.
    chosen = QString(path).replace(QStringLiteral(".xls"), QString());
    pressExport();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].kind, test::RecordingMessages::Shown::Error);
    EXPECT_TRUE(messages->shown[0].text.contains(QStringLiteral("源工作簿"))) << messages->shown[0].text.toStdString();
    EXPECT_EQ(test::fileBytes(path.toStdString()), before);
    EXPECT_EQ(shownRecords(), 3);
}

// A result of 300 columns does not fit an .xls worksheet (256 columns): it is
// written as .xlsx, and the user is told which file and why.
TEST_F(ExportPageTest, AViewWiderThanAnXlsSheetIsWrittenAsXlsxWithOneWarning)
{
    fs::create_directories(out);
    workbook::Workbook wide;
    auto &sheet = wide.addSheet("宽表");
    // Column index c holds the header c + 1 and the number c + 0.5, so the last one, index 299,
    // has 列300 and 299.5. Both are looked up at the end to show that nothing was cut off at 256.
    for (uint32_t c = 0; c < 300; ++c) {
        sheet.setText(0, c, "列" + std::to_string(c + 1));
        sheet.setNumber(1, c, c + 0.5);
    }
    const std::string widePath = dir.file("宽表.xlsx");
    workbook::writeXlsx(wide, widePath);
    // The node's name carries a trailing $ that the worksheet's own name does not have.
    QTreeWidgetItem *node =
        tree->addSheetNode(tree->addWorkbookNode(QString::fromStdString(widePath)), QStringLiteral("宽表$"));
    doubleClick(node);
    ASSERT_EQ(grid().columnCount(), 300);
    // The name asks for .xls on purpose; the export has to change the extension itself.
    chosen = QString::fromStdString((out / "wide.xls").string());
    pressExport();
    const QString written = QString::fromStdString((out / "wide.xlsx").string());
    ASSERT_EQ(messages->shown.size(), 1u) << messages->texts().join('\n').toStdString();
    EXPECT_EQ(messages->shown[0].kind, test::RecordingMessages::Shown::Warning);
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral("信息提示"));
    EXPECT_TRUE(messages->shown[0].text.contains(written)) << messages->shown[0].text.toStdString();
    EXPECT_TRUE(messages->shown[0].text.contains(QStringLiteral("256 列"))) << messages->shown[0].text.toStdString();
    // The list must hold this one file: no wide.xls, not even a partial one, may stay behind.
    EXPECT_EQ(exported(), std::vector<std::string>{"wide.xlsx"});

    const QJsonObject read = test::readExport(written.toStdString());
    ASSERT_FALSE(read.contains("error")) << read["error"].toString().toStdString();
    // The header, the single record and the footer.
    EXPECT_EQ(read["rows"].toInt(), 3);
    EXPECT_EQ(read["columns"].toInt(), 300);
    const QStringList lines = test::exportCellLines(read);
    EXPECT_TRUE(lines.contains("0,299 text 列300 [General] bold C8DFF9")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("1,299 number 299.5 [General]")) << lines.join('\n').toStdString();
}

} // namespace
