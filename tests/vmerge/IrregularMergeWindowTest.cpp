// The irregular-header merge through the main window, as a new user walks it
// on examples/分店工资: tick the two branches, "不规则表头合并", two header rows,
// "设置行数" (pressed twice), 北京分店 as carrier, "生成合并表", OK.
// TABRIX_SCREENSHOTS=folder keeps pictures of the window along the way.

#include "FileBytes.h"
#include "ListClicks.h"
#include "MergeChecks.h"
#include "MergeFixtures.h"
#include "RecordingMessages.h"
#include "TempDir.h"

#include "catalogue/CataloguePage.h"
#include "catalogue/SheetTree.h"
#include "shell/MainWindow.h"
#include "vmerge/IrregularMergePage.h"
#include "vmerge/VerticalMergePage.h"
#include "widgets/GradientButton.h"
#include "widgets/PageControl.h"
#include "workbook/WorkbookReader.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::workbook;

namespace {

// With the variable unset or empty the function does nothing, so an ordinary run neither grabs nor
// writes a picture.
void screenshot(QWidget &window, const char *name)
{
    const QByteArray folder = qgetenv("TABRIX_SCREENSHOTS");
    if (!folder.isEmpty())
        window.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name)));
}

TEST(IrregularMergeWindow, BranchPayrollsUnderOneMergedHeader)
{
    // The whole walk runs once for each file format. Recorder, temporary folder and window are
    // made anew in each round, so the counts below speak of one example at a time.
    for (const char *example : {"分店工资.xlsx", "分店工资.xls"}) {
        SCOPED_TRACE(example);
        // Declared outside the inner block, as are `dir` and `opened`, because all three are still
        // needed after the window is gone: the recorder for messages at closing, the folder and
        // the path for reading the merged file.
        test::MessageRecorder messages;
        test::TempDir dir;
        const QString path = QStringLiteral(TABRIX_SOURCE_DIR "/examples/") + QString::fromUtf8(example);
        const std::string before = test::fileBytes(path.toStdString());
        QStringList opened;
        {
            MainWindow w;
            w.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            vmerge::IrregularMergePage *page = w.verticalMerge()->irregular();
            ASSERT_NE(page, nullptr);
            // The output goes to the temporary folder, and the two callbacks after it replace the
            // real application check and opener. The opener just notes the path and reports
            // success, which is how the test learns where the merged workbook was saved.
            page->output().setDocumentsFolder(QString::fromStdString(dir.path().string()));
            page->output().setApplicationCheck([] { return true; });
            page->output().setOpener([&](const QString &file) {
                opened << file;
                return true;
            });

            w.catalogue()->openWorkbooks({path});
            QTreeWidgetItem *book = w.catalogue()->sheetTree->topLevelItem(0);
            ASSERT_NE(book, nullptr);
            // This has to be an ASSERT, since the loop below dereferences both children.
            ASSERT_EQ(book->childCount(), 2);
            for (int i = 0; i < 2; ++i)
                book->child(i)->setCheckState(0, Qt::Checked);
            QTest::mouseClick(w.verticalModeButton, Qt::LeftButton);
            QTest::mouseClick(w.verticalMerge()->irregularMergeButton, Qt::LeftButton);
            EXPECT_EQ(w.verticalMergePages->activePage(), w.verticalMerge()->irregularTab);
            ASSERT_EQ(page->regionSheetList->count(), 2);
            EXPECT_EQ(page->regionSheetList->item(0)->text(), path + QStringLiteral(">北京分店$"));
            EXPECT_EQ(page->regionList->item(1)->text(), QStringLiteral("$A$1:$E$10"));

            page->headerRowsBox->setText(QStringLiteral("2"));
            QTest::mouseClick(page->setHeaderRowsButton, Qt::LeftButton);
            QTest::mouseClick(page->setHeaderRowsButton, Qt::LeftButton); // twice: the same regions
            // Two header rows move the start from row 1 to row 3. Had the second press added to
            // the first, the region would begin at $A$5.
            EXPECT_EQ(page->regionList->item(1)->text(), QStringLiteral("$A$3:$E$10"));
            // The click makes row 0, 北京分店, the carrier: its header survives in the result, and the
            // region list follows the selection.
            test::clickRow(page->regionSheetList, 0);
            EXPECT_EQ(page->regionList->currentRow(), 0);
            screenshot(w, "irregular-before-merge.png");
            QTest::mouseClick(page->buildWorkbookButton, Qt::LeftButton);
            screenshot(w, "irregular-after-merge.png");

            // A merge that succeeds gives exactly one message. A failure would show here as a
            // different count, with the texts printed.
            ASSERT_EQ(messages->shown.size(), 1u) << messages->texts().join('\n').toStdString();
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(w.statusLabel->text(), QStringLiteral("合并表已保存到: ") + QDir::toNativeSeparators(opened[0]));
            EXPECT_NE(page->heldTarget(), nullptr);
        } // closing the window closes the merge's application, quietly
        // The window is destroyed by now, so an unchanged count means that closing it added no
        // message.
        EXPECT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(test::fileBytes(path.toStdString()), before);

        const Workbook source = readWorkbook(path.toStdString());
        const Workbook merged = readWorkbook(opened[0].toStdString());
        ASSERT_EQ(merged.sheets().size(), 3u);
        // The merged worksheet is the second of three in the new workbook.
        const Worksheet &sheet = merged.sheets()[1];
        const Worksheet &beijing = source.sheets()[0];
        const Worksheet &shanghai = source.sheets()[1];
        // Ten rows of 北京分店, one empty row and the eight rows 3 to 10 of 上海分店 make 10 + 1 + 8 = 19.
        EXPECT_EQ(sheet.usedRangeAddress(), "$A$1:$E$19");
        EXPECT_EQ(sheet.merges(), beijing.merges()); // the two-row header with its merged titles
        EXPECT_EQ(sheet.rowHeight(0), beijing.rowHeight(0));
        // 北京分店 whole, one row with no cell at all, 上海分店 without its header.
        test::expectBlock(sheet, beijing, 1, 10, 1, 5);
        // `find` counts from zero, so index 10 is row 11, the gap between the two blocks.
        for (uint32_t c = 0; c < 5; ++c)
            EXPECT_FALSE(sheet.find(10, c).has_value()) << cellAddress(10, c, false);
        // Source rows 3 to 10 land on rows 12 to 19; the two header rows are left out.
        test::expectBlock(sheet, shanghai, 3, 10, 12, 5);
    }
}

} // namespace
