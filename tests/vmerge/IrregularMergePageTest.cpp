// Page 2 of the vertical merge: collection, "设置行数", "生成合并表" and the
// merged workbook written, read back here as the user would open it.

#include "FileBytes.h"
#include "ListClicks.h"
#include "ListScrolling.h"
#include "ListTexts.h"
#include "MergeChecks.h"
#include "MergeFixtures.h"
#include "RecordingMessages.h"
#include "TempDir.h"
#include "VMergeWindow.h"

#include "../workbook/XlsxFixtures.h"

#include "vmerge/IrregularMergePage.h"
#include "vmerge/automation/SpreadsheetApplication.h"
#include "widgets/PageControl.h"
#include "workbook/WorkbookReader.h"
#include "workbook/WorkbookWriter.h"

#include "widgets/GradientButton.h"
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::vmerge;
using namespace tabrix::workbook;
using Shown = tabrix::test::RecordingMessages::Shown;

namespace {

// Each test gets two source workbooks on disk, a window whose tree lists their worksheets, and a
// page whose surroundings are replaced: the application factory counts, the opener and the save
// chooser record their calls and give preset answers. A test ticks nodes through collect(), sets
// the header count through setRows(), and then either calls merge() or drives the page itself to
// look at refusals. Ticks, lists and recorded messages persist within a test, so later steps build
// on earlier ones.
class IrregularMergePageTest : public ::testing::Test, protected test::WindowTestScope, protected test::VMergeWindow {
protected:
    IrregularMergePageTest()
    {
        // The row counts 20, 15 and 9 are behind nearly all expected addresses below; changing one
        // means recomputing those sums.
        test::writeIrregularXlsx(abcPath.toStdString(), {{"A", 20}, {"B", 15}, {"C", 9}});
        {
            Workbook book;
            const auto styles = test::addHeaderStyles(book);
            test::addIrregularSheet(book, "A$B", 6, styles);
            // Row 1, column 1 counted from zero is B2, so this sheet's used range is a single cell
            // that does not start at A1.
            book.addSheet("单格").setText(1, 1, "x");
            writeXls(book, oddPath.toStdString());
        }
        // Read back from the file instead of kept from the writer, so a merged sheet is compared
        // with what the page itself could read.
        sources = readWorkbook(abcPath.toStdString());
        // Taken once both files are written and before the page touches them; the destructor
        // compares against these bytes.
        originals = {test::fileBytes(abcPath.toStdString()), test::fileBytes(oddPath.toStdString())};

        // Counts the applications the page asks for. Collecting asks for some too, so tests
        // compare the count before and after a step, not its total.
        page->setAppFactory([this] {
            ++appsCreated;
            return std::make_unique<automation::SpreadsheetApplication>();
        });
        // A folder apart from the source workbooks, so that writtenFiles() lists merged workbooks
        // and not the sources.
        page->output().setDocumentsFolder(QString::fromStdString(dir.file("文档")));
        // Reads the member at the time of the call, so a test can still change hasApplication
        // after construction.
        page->output().setApplicationCheck([this] { return hasApplication; });
        // Nothing is launched: the path is noted and the page is told that opening worked.
        page->output().setOpener([this](const QString &path) {
            opened << path;
            return true;
        });
        // Each call uses up one prepared answer; an empty path stands for a cancelled dialog.
        page->output().setSaveChooser([this](QWidget *, const QString &suggested) {
            suggestedPaths << suggested;
            return chosenPaths.isEmpty() ? QString() : chosenPaths.takeFirst();
        });

        // The order of the nodes matters: the page lists ticked worksheets in tree order, whatever
        // order a test ticks them in.
        QTreeWidgetItem *abc = tree->addWorkbookNode(abcPath);
        a = tree->addSheetNode(abc, QStringLiteral("A$"));
        b = tree->addSheetNode(abc, QStringLiteral("B$"));
        c = tree->addSheetNode(abc, QStringLiteral("C$"));
        QTreeWidgetItem *odd = tree->addWorkbookNode(oddPath);
        dollar = tree->addSheetNode(odd, QStringLiteral("A$B$"));
        single = tree->addSheetNode(odd, QStringLiteral("单格$"));
    }

    // Runs after each test, while the temporary folder still exists, because the bases are
    // destroyed after this body. The checks are EXPECT and not ASSERT, since a fatal assertion
    // returns from its function and cannot be used in a destructor.
    ~IrregularMergePageTest() override
    {
        EXPECT_EQ(test::fileBytes(abcPath.toStdString()), originals[0]) << "a source workbook was changed";
        EXPECT_EQ(test::fileBytes(oddPath.toStdString()), originals[1]) << "a source workbook was changed";
    }

    // Only adds ticks. Nodes ticked by an earlier call stay ticked and are collected again, so a
    // test that wants fewer worksheets must untick the others itself.
    void collect(std::initializer_list<QTreeWidgetItem *> nodes)
    {
        for (QTreeWidgetItem *node : nodes)
            node->setCheckState(0, Qt::Checked);
        page->collectUsedRegions();
    }
    // Typing alone changes no region; the second call does what pressing the button does.
    void setRows(const QString &headerRows)
    {
        page->headerRowsBox->setText(headerRows);
        page->setHeaderRowsClicked();
    }
    // Chooses a carrier, answers OK and returns the merged worksheet written.
    Worksheet merge(int carrier, const QString &blankRows = QStringLiteral("1"))
    {
        page->blankRowsBox->setText(blankRows);
        // `carrier` is a row of the list counted from zero, so it follows the order of collection,
        // not the names.
        page->regionSheetList->setCurrentRow(carrier);
        page->buildMergedWorkbook();
        // An empty list means the page stopped early. The recorded messages usually tell why, so
        // they go into the failure text, and an empty sheet lets the caller carry on.
        if (opened.isEmpty()) {
            ADD_FAILURE() << "nothing opened; " << messages->texts().join('\n').toStdString();
            return Worksheet();
        }
        // `opened` grows over the calls of one test, so last() picks the most recent file.
        Workbook book = readWorkbook(opened.last().toStdString());
        EXPECT_EQ(book.sheets().size(), 3u);
        // The merged data is on the second of the three sheets. It is moved out because `book`
        // ends with this function.
        return std::move(book.sheets().at(1));
    }
    // Hands out a reference into `sources`, valid as long as the fixture. An unknown name throws,
    // so a typing error fails the test at once instead of comparing with an empty sheet.
    const Worksheet &source(const char *name)
    {
        for (const Worksheet &s : sources.sheets())
            if (s.name() == name)
                return s;
        throw std::runtime_error(name);
    }
    // `row` counts from 1 as in the sheet, and columns A to F are checked. A cell may be absent or
    // empty with the default style; an empty cell that carries formatting fails, since a blank row
    // must not inherit any.
    void expectBlankRow(const Worksheet &sheet, uint32_t row)
    {
        for (uint32_t col = 0; col < 6; ++col) {
            const auto cell = sheet.find(row - 1, col);
            EXPECT_FALSE(cell && (cell->type != CellType::Empty || cell->style != 0))
                << cellAddress(row - 1, col, false);
        }
    }
    // Hidden files are included, so a hidden leftover of a write would also be noticed.
    QStringList writtenFiles() const { return QDir(page->output().folder()).entryList(QDir::Files | QDir::Hidden); }

    // The space in the file name is deliberate test data: it has to survive in list texts,
    // messages and paths.
    const QString abcPath = QString::fromStdString(dir.file("分店 工资.xlsx"));
    const QString oddPath = QString::fromStdString(dir.file("特殊.xls"));
    Workbook sources;
    std::vector<std::string> originals;
    // The qualifier is needed because this class's own merge() hides the window's member of that
    // name.
    IrregularMergePage *page = VMergeWindow::merge->irregular();
    QTreeWidgetItem *a = nullptr, *b = nullptr, *c = nullptr, *dollar = nullptr, *single = nullptr;
    // Goes up only through the factory set in the constructor; a test that installs another
    // factory stops the count.
    int appsCreated = 0;
    QStringList opened;
    bool hasApplication = true;
    QStringList suggestedPaths;
    QStringList chosenPaths; // the save dialog's answers in turn; then 取消
};

// Looks at the page before anything is collected: captions, default counts, an empty list and a
// build button that stays disabled until a header count has been set.
TEST_F(IrregularMergePageTest, StartState)
{
    EXPECT_EQ(page->usageCaption->text(), QStringLiteral("不规则合并方式使用说明:"));
    EXPECT_EQ(page->usageText->toPlainText().split('\n').size(), 3);
    EXPECT_TRUE(page->usageText->toPlainText().startsWith(QStringLiteral("不规则表头合并使用说明:如果您的电子表格")));
    EXPECT_TRUE(page->usageText->isReadOnly());
    EXPECT_EQ(page->sheetListCaption->text(), QStringLiteral("本次参与合并的工作表信息:"));
    EXPECT_EQ(page->sheetColumnCaption->text(), QStringLiteral("工作表信息"));
    EXPECT_EQ(page->regionColumnCaption->text(), QStringLiteral("数据区域"));
    EXPECT_EQ(page->headerRowsCaption->text(), QStringLiteral("表头占用行数:"));
    EXPECT_EQ(page->headerRowsBox->text(), QStringLiteral("1"));
    EXPECT_EQ(page->setHeaderRowsButton->text(), QStringLiteral("设置行数"));
    EXPECT_EQ(page->blankRowsCaption->text(), QStringLiteral("各表数据间空几行"));
    EXPECT_EQ(page->blankRowsBox->text(), QStringLiteral("1"));
    EXPECT_EQ(page->buildWorkbookButton->text(), QStringLiteral("生成合并表"));
    EXPECT_FALSE(page->buildWorkbookButton->isEnabled());
    EXPECT_EQ(page->regionSheetList->count(), 0);
    // Finds the widgets by object name below the tab, so renaming one or moving it out of the tab
    // fails here.
    for (const char *name : {"lst_vert_hb2_stName", "lst_vert_hb2_regioninfo", "btn_vert_hb_entry", "edt_ver_hb_kh"})
        EXPECT_NE(VMergeWindow::merge->irregularTab->findChild<QWidget *>(QLatin1String(name)), nullptr) << name;
}

// Three worksheets A ($A$1:$F$20), B ($A$1:$F$15) and C ($A$1:$F$9) with three
// header rows, one blank row, A carrying the header.
TEST_F(IrregularMergePageTest, WorkedExampleOfThreeWorksheets)
{
    collect({a, b, c});
    // Collecting also brings the page's tab to the front.
    EXPECT_EQ(VMergeWindow::merge->pageControl()->activePage(), VMergeWindow::merge->irregularTab);
    EXPECT_EQ(test::itemTexts(page->regionSheetList), QStringList({abcPath + ">A$", abcPath + ">B$", abcPath + ">C$"}));
    EXPECT_EQ(test::itemTexts(page->regionList), QStringList({"$A$1:$F$20", "$A$1:$F$15", "$A$1:$F$9"}));
    EXPECT_TRUE(loading->isHidden());
    setRows(QStringLiteral("3"));
    // Only the first row moves, by the header count: 1 + 3 = 4. The last row stays, so the regions
    // now hold the data without the header.
    EXPECT_EQ(test::itemTexts(page->regionList), QStringList({"$A$4:$F$20", "$A$4:$F$15", "$A$4:$F$9"}));
    EXPECT_TRUE(page->buildWorkbookButton->isEnabled());
    // Taken after collecting, which creates applications of its own; the difference below belongs
    // to the merge alone.
    const int appsBefore = appsCreated;

    const Worksheet merged = merge(0);
    ASSERT_EQ(messages->shown.size(), 1u) << messages->texts().join('\n').toStdString();
    EXPECT_EQ(messages->shown[0].kind, Shown::Confirm);
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral("信息提示"));
    EXPECT_EQ(
        messages->shown[0].text,
        QStringLiteral("当前选中的表为[") + abcPath
            + QStringLiteral(">A$],\n最后的合并表需要一个做为数据粘贴表,目前所选表\n是您要作为最终合并数据承载表吗?"));
    EXPECT_EQ(appsCreated - appsBefore, 5); // one reading the headers, the target, one source per worksheet

    // A gives 20 rows with its header, then 1 blank, B's rows 4 to 15 (12 rows), 1 blank, and C's
    // rows 4 to 9 (6 rows): 20 + 1 + 12 + 1 + 6 = 40.
    EXPECT_EQ(merged.usedRangeAddress(), "$A$1:$F$40");
    // The numbers are the first and last source row and the row where the block starts in the
    // merged sheet, all counted from 1.
    test::expectBlock(merged, source("A"), 1, 20, 1);
    expectBlankRow(merged, 21);
    // B's block starts at 20 + 1 + 1 = 22 and ends at 33, which leaves row 34 blank and puts C at
    // 35.
    test::expectBlock(merged, source("B"), 4, 15, 22);
    expectBlankRow(merged, 34);
    test::expectBlock(merged, source("C"), 4, 9, 35);
    // The carrier's header as it looks in the source.
    EXPECT_EQ(merged.merges(), source("A").merges());
    EXPECT_EQ(merged.columnWidths(), source("A").columnWidths());
    EXPECT_EQ(merged.rowHeight(0), 28);
    EXPECT_EQ(merged.styleOf(*merged.find(0, 0)).font.name, "黑体");
    EXPECT_EQ(merged.styleOf(*merged.find(1, 2)).fillColor, 0xFCE4D6u);
    // Row 21 from zero is the first row copied from B, so this shows that number formats travel
    // with appended data, not only with the carrier.
    EXPECT_EQ(merged.styleOf(*merged.find(21, 2)).numberFormat, "#,##0.00");

    // Written into the documents folder, opened on the merged worksheet, path in the status bar.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(QFileInfo(opened[0]).fileName().startsWith(QStringLiteral("合并表_")));
    EXPECT_EQ(QFileInfo(opened[0]).absolutePath(), page->output().folder());
    EXPECT_EQ(statusLabel->text(), QStringLiteral("合并表已保存到: ") + QDir::toNativeSeparators(opened[0]));
    const std::string workbookXml = test::readZipPart(opened[0].toStdString(), "xl/workbook.xml");
    // activeTab counts from zero, so 1 is the second sheet, the one merge() reads.
    EXPECT_NE(workbookXml.find("activeTab=\"1\""), std::string::npos) << workbookXml;
    EXPECT_EQ(suggestedPaths.size(), 0);

    // The clipboard holds the last region copied: C's rows 4-9.
    const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
    // Six copied rows each end in a line break, so splitting gives a seventh, empty piece.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("C-4\t"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("C-9\t"))) << lines[5].toStdString();
    EXPECT_EQ(page->regionSheetList->currentRow(), 0);
    EXPECT_NE(page->targetApplication(), nullptr);
}

TEST_F(IrregularMergePageTest, BlankRowsOfZeroJoinTheBlocks)
{
    collect({a, b});
    setRows(QStringLiteral("3"));
    // The same zero as an ASCII digit and as a full-width digit; both must be read as a count.
    for (const char *blank : {"0", "０"}) {
        SCOPED_TRACE(blank);
        const Worksheet merged = merge(0, QString::fromUtf8(blank));
        // Without a blank row, A's 20 rows are followed directly by B's 12: 20 + 12 = 32, with B
        // starting at row 21.
        EXPECT_EQ(merged.usedRangeAddress(), "$A$1:$F$32");
        test::expectBlock(merged, source("B"), 4, 15, 21);
    }
    EXPECT_EQ(opened.size(), 2);
    EXPECT_NE(opened[0], opened[1]); // every run has its own file
}

TEST_F(IrregularMergePageTest, TheLastRowAsCarrierAppendsTheOthersFromTheFirst)
{
    collect({a, b, c});
    setRows(QStringLiteral("3"));
    const Worksheet merged = merge(2);
    // The total is again 40, only in another order: C whole in rows 1 to 9, A's 17 data rows in 11
    // to 27, B's 12 in 29 to 40.
    EXPECT_EQ(merged.usedRangeAddress(), "$A$1:$F$40");
    test::expectBlock(merged, source("C"), 1, 9, 1);
    test::expectBlock(merged, source("A"), 4, 20, 11);
    test::expectBlock(merged, source("B"), 4, 15, 29);
}

TEST_F(IrregularMergePageTest, SetRowsChecksItsTextAndGivesTheSameRegionsHoweverOftenPressed)
{
    collect({a, b});
    // The cases run in this order on one page and each starts from the state the last one left.
    // The refused texts come first, while the regions still start at row 1 and the button is still
    // disabled.
    const struct Case {
        const char *typed;
        const char *message; // empty: taken
        QStringList regions;
    } cases[] = {
        {"abc", "“表头占用行数”需要一个不小于 1 的整数，“abc”不是。", {"$A$1:$F$20", "$A$1:$F$15"}},
        {"0", "表头行数不能为0,请设置一个具体的数值!", {"$A$1:$F$20", "$A$1:$F$15"}},
        {"-1", "表头行数不能为0,请设置一个具体的数值!", {"$A$1:$F$20", "$A$1:$F$15"}},
        {"1", "", {"$A$2:$F$20", "$A$2:$F$15"}},
        {"1", "", {"$A$2:$F$20", "$A$2:$F$15"}}, // pressed again: the same regions
        {"３", "", {"$A$4:$F$20", "$A$4:$F$15"}},
        {" 2 ", "", {"$A$3:$F$20", "$A$3:$F$15"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Without this, a message from the case before would be counted for this one.
        messages->shown.clear();
        setRows(QString::fromUtf8(c.typed));
        if (*c.message == 0) {
            EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
        } else {
            ASSERT_EQ(messages->shown.size(), 1u);
            EXPECT_EQ(messages->shown[0].kind, Shown::Warning);
            EXPECT_EQ(messages->shown[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(messages->shown[0].caption, QStringLiteral("信息提示"));
        }
        // Regions are worked out from the collected range, not from the one on show. After a count
        // of 3 the list starts at row 4, yet a count of 2 gives row 3 and not row 6.
        EXPECT_EQ(test::itemTexts(page->regionList), c.regions);
        // Enabled by the first count taken, and not disabled by a refused one.
        EXPECT_EQ(page->buildWorkbookButton->isEnabled(), c.regions[0] != QStringLiteral("$A$1:$F$20"));
    }
}

// After a new collection the regions follow the count the box shows.
TEST_F(IrregularMergePageTest, ANewCollectionKeepsRegionsAndCountConsistent)
{
    collect({a, b});
    // The box shows 1 from the start, but until a count has been set the collected regions still
    // include the header rows.
    EXPECT_EQ(test::itemTexts(page->regionList), QStringList({"$A$1:$F$20", "$A$1:$F$15"}));
    setRows(QStringLiteral("3"));
    collect({c}); // a, b and c ticked
    EXPECT_EQ(test::itemTexts(page->regionList), QStringList({"$A$4:$F$20", "$A$4:$F$15", "$A$4:$F$9"}));
    EXPECT_TRUE(page->buildWorkbookButton->isEnabled());

    // The box changed without "设置行数": the new regions take what it shows.
    page->headerRowsBox->setText(QStringLiteral("２"));
    // Called directly, since the three nodes are already ticked. The full-width 2 in the box moves
    // the start to row 3.
    page->collectUsedRegions();
    EXPECT_EQ(test::itemTexts(page->regionList), QStringList({"$A$3:$F$20", "$A$3:$F$15", "$A$3:$F$9"}));
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();

    // A box that holds no count: said, and no merge until a count is set.
    page->headerRowsBox->setText(QStringLiteral("三"));
    page->collectUsedRegions();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("“表头占用行数”需要一个不小于 1 的整数，“三”不是。"));
    // The button had been enabled before, so a new collection with an unreadable count has to take
    // that back.
    EXPECT_FALSE(page->buildWorkbookButton->isEnabled());

    // Merged after a new collection: the same file as after one collection.
    setRows(QStringLiteral("3"));
    // The earlier counts 3 and 2 and the refused text must leave no trace: the block positions
    // equal those of the worked example.
    const Worksheet merged = merge(0);
    EXPECT_EQ(merged.usedRangeAddress(), "$A$1:$F$40");
    test::expectBlock(merged, source("B"), 4, 15, 22);
    test::expectBlock(merged, source("C"), 4, 9, 35);
}

// "A$B" is found as "A$B"; a worksheet with one used cell is a one-cell region.
TEST_F(IrregularMergePageTest, DollarInANameAndASingleCellWorksheet)
{
    collect({dollar, single});
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    EXPECT_EQ(test::itemTexts(page->regionList), QStringList({"$A$1:$F$6", "$B$2"}));
    setRows(QStringLiteral("1"));
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    // One header row moves the single cell's start from row 2 to row 3 while its end stays at 2. A
    // start below the end is how an empty region looks in the list.
    EXPECT_EQ(test::itemTexts(page->regionList), QStringList({"$A$2:$F$6", "$B$3:$B$2"}));
    EXPECT_TRUE(page->buildWorkbookButton->isEnabled());

    // The single cell carries: it lands at A1, the next block under one blank row.
    Worksheet merged = merge(1);
    // "x" takes row 1, row 2 is blank, and the five rows 2 to 6 of A$B fill rows 3 to 7.
    EXPECT_EQ(merged.usedRangeAddress(), "$A$1:$F$7");
    EXPECT_EQ(merged.find(0, 0)->text, "x");
    EXPECT_EQ(merged.find(2, 0)->text, "员工信息"); // one header row: A$B's rows 2-6 follow
    EXPECT_EQ(merged.find(6, 0)->text, "A$B-6");

    // "A$B" carries: the single cell's region is empty under one header row and adds nothing.
    merged = merge(0);
    // Six rows and no seventh: an empty region adds no blank row either.
    EXPECT_EQ(merged.usedRangeAddress(), "$A$1:$F$6");
}

TEST_F(IrregularMergePageTest, WithoutASelectionOrOnCancelNothingStarts)
{
    collect({a, b});
    setRows(QStringLiteral("3"));
    const int appsBefore = appsCreated;
    // Row -1 clears the current row, so the page has no carrier to ask about.
    page->regionSheetList->setCurrentRow(-1);
    page->buildMergedWorkbook();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].kind, Shown::Warning);
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("请您在上框中选择一项作为最终合并数据承载表!"));

    // The preset answer applies here because no queued answers are set.
    messages->confirmAnswer = DialogResult::Cancel;
    page->regionSheetList->setCurrentRow(1);
    page->buildMergedWorkbook();
    EXPECT_EQ(messages->shown.back().kind, Shown::Confirm);
    // Covers both attempts, the one without a selection and the one cancelled, since the count was
    // taken before the first.
    EXPECT_EQ(appsCreated, appsBefore);
    EXPECT_EQ(page->heldTarget(), nullptr);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(writtenFiles().isEmpty());
    EXPECT_EQ(page->regionSheetList->currentRow(), 1);
}

// The blank-rows box is read before anything starts: a text that is no count
// is named and nothing is created or written.
TEST_F(IrregularMergePageTest, BlankRowsBoxTakesFullWidthDigitsAndRefusesTheRest)
{
    collect({a, b});
    setRows(QStringLiteral("3"));
    const struct Case {
        const char *typed;
        // The last row is A's 20 rows, the blank rows and B's 12 data rows: 20 + 3 + 12 = 35, and
        // 20 + 2 + 12 = 34.
        const char *lastCell; // empty: refused
    } cases[] = {{"3", "$F$35"}, {"３", "$F$35"}, {" 2 ", "$F$34"}, {"abc", ""}, {"-1", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        messages->shown.clear();
        // Emptied so that exactly one opened file can be expected for an accepted text and none
        // for a refused one.
        opened.clear();
        const int appsBefore = appsCreated;
        page->blankRowsBox->setText(QString::fromUtf8(c.typed));
        page->regionSheetList->setCurrentRow(0);
        page->buildMergedWorkbook();
        if (*c.lastCell != 0) {
            ASSERT_EQ(opened.size(), 1);
            // Copied into a value, because the workbook it comes from is a temporary that is gone
            // after this statement.
            const Worksheet merged = readWorkbook(opened[0].toStdString()).sheets().at(1);
            EXPECT_EQ(merged.usedRangeAddress(), std::string("$A$1:") + c.lastCell);
            continue;
        }
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].kind, Shown::Warning);
        EXPECT_EQ(
            messages->shown[0].text,
            QStringLiteral("“各表数据间空几行”需要一个不小于 0 的整数，“%1”不是。").arg(QString::fromUtf8(c.typed)));
        EXPECT_EQ(appsCreated, appsBefore);
        EXPECT_TRUE(opened.isEmpty());
    }
    // One file for each of the three accepted texts; the two refused ones added none.
    EXPECT_EQ(writtenFiles().size(), 3);
}

// Another worksheet's header rows are compared with the carrier's before any
// copy: a difference is named once, and "No" writes nothing.
TEST_F(IrregularMergePageTest, HeadersThatDifferFromTheCarriersAreNamedBeforeMerging)
{
    const QString branchesPath = QString::fromStdString(dir.file("分店副本.xlsx"));
    {
        Workbook book;
        const auto styles = test::addHeaderStyles(book);
        // The carrier's header under another title ("同 工资表", merged across): the same.
        test::addIrregularSheet(book, "同", 8, styles);
        Worksheet &reordered = test::addIrregularSheet(book, "七月", 8, styles);
        // Cells are set with indexes from zero, while the messages count from 1: (2, 1) is
        // reported as row 3, column 2.
        reordered.setText(2, 1, "基本工资");
        reordered.setText(2, 2, "部门");
        Worksheet &renamed = test::addIrregularSheet(book, "改名", 8, styles);
        renamed.setText(2, 4, "日期");
        Worksheet &wider = test::addIrregularSheet(book, "加列", 8, styles);
        wider.setText(2, 6, "备注");
        writeXlsx(book, branchesPath.toStdString());
    }
    // The fixture's destructor watches only its own two workbooks, so this third one is compared
    // at the end of the test.
    const std::string branchesBytes = test::fileBytes(branchesPath.toStdString());
    QTreeWidgetItem *branches = tree->addWorkbookNode(branchesPath);
    QTreeWidgetItem *same = tree->addSheetNode(branches, QStringLiteral("同$"));
    QTreeWidgetItem *reordered = tree->addSheetNode(branches, QStringLiteral("七月$"));
    QTreeWidgetItem *renamed = tree->addSheetNode(branches, QStringLiteral("改名$"));
    QTreeWidgetItem *wider = tree->addSheetNode(branches, QStringLiteral("加列$"));

    // The sheets come from two workbooks: each is named with its file.
    const QString intro = QStringLiteral(
        "以下工作表的表头与承载表分店 工资.xlsx A$的表头不同，按位置复制会把它们的数据放到不同的表头下：\n");
    const struct Case {
        const char *what;
        QTreeWidgetItem *other;
        QString line; // empty: no question
    } rows[] = {
        {"same", same, QString()},
        {"reordered", reordered, QStringLiteral("分店副本.xlsx 七月$ 的第 3 行第 2 列是“基本工资”，而表头是“部门”")},
        {"renamed", renamed, QStringLiteral("分店副本.xlsx 改名$ 的第 3 行第 5 列是“日期”，而表头是“发放日期”")},
        {"wider", wider, QStringLiteral("分店副本.xlsx 加列$ 的第 3 行第 7 列是“备注”，而表头是（空）")},
    };
    // Each worksheet is merged twice, once for each answer to the header question, which makes
    // eight runs.
    for (const Case &row : rows) {
        for (const DialogResult answer : {DialogResult::Ok, DialogResult::Cancel}) {
            SCOPED_TRACE(std::string(row.what) + (answer == DialogResult::Ok ? " yes" : " no"));
            // collect() never unticks, so the worksheets of the run before have to be cleared
            // first.
            for (QTreeWidgetItem *node : {a, b, c, same, reordered, renamed, wider})
                node->setCheckState(0, Qt::Unchecked);
            collect({a, row.other});
            setRows(QStringLiteral("3"));
            messages->shown.clear();
            // Taken from the front, one for each question. The matching worksheet raises only the
            // first question, and its unused second answer is replaced in the next run.
            messages->confirmAnswers = {DialogResult::Ok, answer}; // the carrier, then the headers
            opened.clear();
            const int filesBefore = int(writtenFiles().size());
            page->regionSheetList->setCurrentRow(0);
            page->buildMergedWorkbook();
            if (row.line.isEmpty()) {
                ASSERT_EQ(messages->shown.size(), 1u) << messages->texts().join('\n').toStdString(); // the carrier only
            } else {
                ASSERT_EQ(messages->shown.size(), 2u) << messages->texts().join('\n').toStdString();
                EXPECT_EQ(messages->shown[1].kind, Shown::Confirm);
                EXPECT_EQ(messages->shown[1].text, intro + row.line + QStringLiteral("\n是否仍然合并?"));
            }
            // Answering No matters only where the question is asked; for the matching worksheet
            // both runs go on to write a file.
            if (!row.line.isEmpty() && answer == DialogResult::Cancel) {
                EXPECT_TRUE(opened.isEmpty());
                EXPECT_EQ(int(writtenFiles().size()), filesBefore);
                continue;
            }
            ASSERT_EQ(opened.size(), 1);
            // 加列's data has nothing in its extra column.
            EXPECT_EQ(readWorkbook(opened[0].toStdString()).sheets().at(1).usedRangeAddress(), "$A$1:$F$26");
        }
    }
    // Leftover answers would otherwise be used before confirmAnswer by the next question.
    messages->confirmAnswers.clear();

    // Yes to the carrier, No to the headers: nothing is created or written, and the status says why.
    for (QTreeWidgetItem *node : {same, wider})
        node->setCheckState(0, Qt::Unchecked);
    // The carrier's node is still ticked from the last run, and the two unticked above must not
    // take part.
    collect({a, reordered, renamed});
    setRows(QStringLiteral("3"));
    messages->shown.clear();
    opened.clear();
    const int filesBefore = int(writtenFiles().size());
    const int appsBefore = appsCreated;
    int asked = 0;
    messages->confirmAnswers = {DialogResult::Ok, DialogResult::Cancel};
    page->regionSheetList->setCurrentRow(0);
    page->buildMergedWorkbook();
    // Only questions are counted, so a message of another kind would not be mistaken for one.
    for (const Shown &shown : messages->shown)
        asked += shown.kind == Shown::Confirm;
    EXPECT_EQ(asked, 2);
    // Both differing worksheets stand in a single question, one line each in tree order, instead
    // of one question per worksheet.
    EXPECT_EQ(messages->shown.back().text,
              intro + QStringLiteral("分店副本.xlsx 七月$ 的第 3 行第 2 列是“基本工资”，而表头是“部门”\n")
                  + QStringLiteral("分店副本.xlsx 改名$ 的第 3 行第 5 列是“日期”，而表头是“发放日期”\n是否仍然合并?"));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(int(writtenFiles().size()), filesBefore);
    EXPECT_EQ(appsCreated - appsBefore, 1); // only the one that read the headers
    EXPECT_EQ(statusLabel->text(), QStringLiteral("没有合并：工作表的表头与承载表不同"));
    EXPECT_EQ(test::fileBytes(branchesPath.toStdString()), branchesBytes);
}

// The parts build on one another: the header count set in the first still applies in the second,
// and the missing workbook ticked in the second is still ticked in the third.
TEST_F(IrregularMergePageTest, FailuresWhileCollecting)
{
    // No application: one warning per ticked worksheet, no region.
    page->setAppFactory([] { return std::unique_ptr<automation::SpreadsheetApplication>(); });
    collect({a, b});
    EXPECT_EQ(messages->texts(), QStringList({"您的电脑未安装Excel!", "您的电脑未安装Excel!"}));
    // The names are listed although their regions could not be read, so the two lists can differ
    // in length after a failure.
    EXPECT_EQ(page->regionSheetList->count(), 2);
    EXPECT_EQ(page->regionList->count(), 0);
    // Without a region the merge names the worksheet and starts nothing.
    setRows(QStringLiteral("1")); // nothing to shift, but enables the button
    // This factory does not count, so appsCreated says nothing from here on.
    page->setAppFactory([] { return std::make_unique<automation::SpreadsheetApplication>(); });
    page->regionSheetList->setCurrentRow(0);
    page->buildMergedWorkbook();
    EXPECT_EQ(messages->shown.back().kind, Shown::Warning);
    EXPECT_EQ(messages->shown.back().text, QStringLiteral("工作表") + abcPath
                                               + QStringLiteral(">B$没有读到数据区域，请重新点“不规则表头合并”收集。"));
    EXPECT_TRUE(opened.isEmpty());

    // A workbook gone since it was opened ends the collection at it.
    messages->shown.clear();
    a->setCheckState(0, Qt::Unchecked);
    b->setCheckState(0, Qt::Unchecked);
    // The file is never created; a tree node with its path is enough to act as a workbook that has
    // disappeared.
    const QString gone = QString::fromStdString(dir.file("已删除.xlsx"));
    tree->addSheetNode(tree->addWorkbookNode(gone), QStringLiteral("Sheet1$"))->setCheckState(0, Qt::Checked);
    collect({c});
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].kind, Shown::Error);
    EXPECT_TRUE(messages->shown[0].text.contains(gone)) << messages->shown[0].text.toStdString();
    // The node was added last, so C is read first. Its region is kept, while the missing workbook
    // leaves a name without a region.
    EXPECT_EQ(test::itemTexts(page->regionSheetList), QStringList({abcPath + ">C$", gone + ">Sheet1$"}));
    // The header rows set before (1) apply to the new region.
    EXPECT_EQ(test::itemTexts(page->regionList), QStringList({"$A$2:$F$9"}));
    // The error path must also hide the waiting panel and restore the cursor, or the window would
    // look busy for good.
    EXPECT_TRUE(loading->isHidden());
    EXPECT_TRUE(window.cursor().shape() == Qt::ArrowCursor);

    // A worksheet that is no longer in its workbook.
    messages->shown.clear();
    c->setCheckState(0, Qt::Unchecked);
    // The first top-level node is the workbook with A, B and C, which has no sheet D.
    tree->addSheetNode(tree->topLevelItem(0), QStringLiteral("D$"))->setCheckState(0, Qt::Checked);
    page->collectUsedRegions();
    // One message although the missing workbook is still ticked: the collection stops at the
    // absent sheet, which comes earlier in the tree.
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("工作簿“分店 工资.xlsx”中没有名为“D”的工作表"));
}

// Where no application opens .xlsx, the dialog asks first and the workbook is
// written only where the user chose; on 取消 nothing is written.
TEST_F(IrregularMergePageTest, WhereNoApplicationOpensItTheDialogAsksFirst)
{
    collect({a, b});
    setRows(QStringLiteral("3"));
    hasApplication = false;
    // Each run starts with empty records, so the counts below belong to that run only. The
    // prepared dialog answers are left for the caller to set beforehand.
    const auto run = [&] {
        suggestedPaths.clear();
        messages->shown.clear();
        page->regionSheetList->setCurrentRow(0);
        page->buildMergedWorkbook();
    };

    // Given without an extension, to show that ".xlsx" is added to the name before writing.
    chosenPaths = {QString::fromStdString(dir.file("我的合并"))};
    run();
    const QString chosen = QString::fromStdString(dir.file("我的合并.xlsx"));
    ASSERT_EQ(suggestedPaths.size(), 1);
    EXPECT_EQ(QFileInfo(suggestedPaths[0]).absolutePath(), page->output().folder());
    EXPECT_TRUE(QFileInfo(suggestedPaths[0]).fileName().startsWith(QStringLiteral("合并表_")));
    EXPECT_TRUE(writtenFiles().isEmpty()); // nothing in the documents folder
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(statusLabel->text(), QStringLiteral("合并表已保存到: ") + QDir::toNativeSeparators(chosen));
    // 20 rows of A, one blank row and B's 12 data rows make 33.
    EXPECT_EQ(readWorkbook(chosen.toStdString()).sheets()[1].usedRangeAddress(), "$A$1:$F$33");

    // A source workbook is never written: a message box says so and the dialog asks again.
    const QString again = QString::fromStdString(dir.file("另存.xlsx"));
    // The first answer is a source workbook and is refused, the second is taken, hence two calls
    // of the chooser.
    chosenPaths = {abcPath, again};
    run();
    EXPECT_EQ(suggestedPaths.size(), 2);
    ASSERT_EQ(messages->shown.size(), 2u); // the carrier question, then the refusal
    EXPECT_EQ(messages->shown[1].kind, Shown::Warning);
    EXPECT_EQ(messages->shown[1].text,
              QStringLiteral("“") + QDir::toNativeSeparators(abcPath)
                  + QStringLiteral("”是本次读取的源工作簿，不能用来保存合并表，请另选一个文件名。"));
    EXPECT_TRUE(QFileInfo::exists(again));
    EXPECT_EQ(statusLabel->text(), QStringLiteral("合并表已保存到: ") + QDir::toNativeSeparators(again));

    // 取消: nothing is written anywhere, and the status bar says so.
    const QStringList before = QDir(QString::fromStdString(dir.path().string())).entryList(QDir::Files);
    // With no answer left the chooser returns an empty path, which the page has to treat as
    // cancelling.
    chosenPaths.clear();
    run();
    EXPECT_EQ(suggestedPaths.size(), 1);
    EXPECT_TRUE(writtenFiles().isEmpty());
    EXPECT_EQ(QDir(QString::fromStdString(dir.path().string())).entryList(QDir::Files), before);
    EXPECT_EQ(statusLabel->text(), QStringLiteral("已取消保存，合并表没有写入任何文件"));
}

TEST_F(IrregularMergePageTest, ClosingTheWindowClosesAndQuitsTheTarget)
{
    collect({a, b});
    setRows(QStringLiteral("3"));
    // The returned sheet is not needed; the call is made because a finished merge leaves the
    // target application held by the page.
    merge(0);
    automation::SpreadsheetApplication *target = page->targetApplication();
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->Visible());
    EXPECT_EQ(target->ActiveSheet().Name(), QStringLiteral("Sheet2"));
    // Workbooks are closed before quitting, while the application can still be asked for their
    // number.
    page->heldTarget()->closeAllWorkbooks();
    EXPECT_EQ(target->WorkBooks().count(), 0);
    page->heldTarget()->quit();
    // After the first quit() the held target refuses another one with an exception, so callers may
    // quit it only once.
    EXPECT_THROW(page->heldTarget()->quit(), automation::AutomationError);
}

TEST_F(IrregularMergePageTest, TheTwoListsStayAlignedHoweverTheyAreScrolled)
{
    page->collectUsedRegions(); // shows the page; nothing is ticked
    // Filled by hand with 40 rows, enough for both lists to overflow and have something to scroll.
    for (int i = 0; i < 40; ++i) {
        page->regionSheetList->addItem(abcPath + QStringLiteral(">%1月$").arg(i + 1));
        page->regionList->addItem(QStringLiteral("$A$1:$F$%1").arg(i + 2));
    }
    window.show();
    // The lists need their final size before a row can be located by its position, so pending
    // layout events are handled first.
    QApplication::processEvents();
    QListWidget *names = page->regionSheetList;
    QListWidget *regions = page->regionList;
    ASSERT_EQ(test::topRow(names), 0);
    test::turnWheel(names, -2);
    EXPECT_GT(test::topRow(names), 0);
    EXPECT_EQ(test::topRow(regions), test::topRow(names));
    // Scrolled from the other side this time: the link between the lists has to work in both
    // directions.
    test::turnWheel(regions, -1);
    EXPECT_EQ(test::topRow(names), test::topRow(regions));
    regions->verticalScrollBar()->setValue(regions->verticalScrollBar()->maximum());
    EXPECT_EQ(test::topRow(names), test::topRow(regions));
    // Two lists stuck at the top would also be equal, so this proves that they really moved.
    EXPECT_GT(test::topRow(names), 20);
    // The scroll bar counts in rows here, so the value 5 puts row 5 at the top.
    names->verticalScrollBar()->setValue(5);
    EXPECT_EQ(test::topRow(regions), 5);
    // Clicking the row beside a sheet selects that sheet.
    test::clickRow(regions, 7);
    // Row 7 counts from zero and the captions from 1, so it is the eighth month. With row 5 at the
    // top it is in view and can be clicked.
    EXPECT_EQ(names->currentItem()->text(), abcPath + QStringLiteral(">8月$"));
}

TEST_F(IrregularMergePageTest, AClickOnARowSelectsTheSameRowInTheOtherList)
{
    collect({a, b, c});
    // The clicks are aimed at the rows' positions on screen, so the window has to be shown first.
    window.show();
    test::clickRow(page->regionSheetList, 2);
    EXPECT_EQ(page->regionList->currentRow(), 2);
    test::clickRow(page->regionList, 1);
    EXPECT_EQ(page->regionSheetList->currentRow(), 1);
}

} // namespace
