/*
 * Runs a CataloguePage on a plain panel against real files in a temporary folder, then checks the
 * sheet tree, the shared MainContext and the recorded messages. The fixture writes three workbooks
 * and one text file with a workbook's name, and choose() swaps the file dialog for a fixed list
 * before calling the page's click handler. Workbook nodes show full paths, so expected texts are
 * built from the same folder. Later checks in a test rest on the nodes, ticks and connection left
 * by its earlier openings.
 */
#include "catalogue/CataloguePage.h"
#include "catalogue/SheetTree.h"
#include "context/MainContext.h"
#include "workbook/WorkbookWriter.h"

#include "RecordingMessages.h"
#include "TempDir.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include <fstream>

using namespace tabrix;

namespace {

// Writes a workbook with the given worksheets, each holding a header row and one record.
// The engine goes by a file's content, so the name's extension does not matter here.
void writeBook(const std::string &path, std::initializer_list<const char *> sheetNames)
{
    workbook::Workbook book;
    for (const char *name : sheetNames) {
        auto &sheet = book.addSheet(name);
        sheet.setText(0, 0, "姓名");
        sheet.setText(1, 0, "张三");
    }
    workbook::writeXls(book, path);
}

class CatalogueTest : public ::testing::Test {
protected:
    // The page gets both the context and the panel, so those two members must be declared before
    // it: members are built in declaration order and destroyed in reverse.
    CatalogueTest() : page(context, &panel)
    {
        panel.resize(215, 583);
        writeBook(dir.file("工资.xls"), {"Sheet1", "汇总"});
        writeBook(dir.file("考勤.xlsx"), {"一月"});
        writeBook(dir.file("社保.xlsx"), {"Sheet1"});
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a test opens the file.
        std::ofstream(dir.file("notes.xls")) << "not a workbook";
    }

    QString path(const char *name) const { return QString::fromStdString(dir.file(name)); }

    QStringList topLevelTexts() const
    {
        QStringList texts;
        for (int i = 0; i < page.sheetTree->topLevelItemCount(); ++i)
            texts << page.sheetTree->topLevelItem(i)->text(0);
        return texts;
    }

    // Goes through the page's own click handler, so the clear option and the error handling take
    // part. The lambda holds its own copy of the list, so a chooser that outlives this call does
    // not refer to the caller's argument.
    void choose(const QStringList &files)
    {
        page.setFileChooser([files](QWidget *) { return files; });
        page.openWorkbooksClicked();
    }

    test::TempDir dir;
    test::MessageRecorder messages;
    QWidget panel;
    MainContext context;
    CataloguePage page;
};

TEST_F(CatalogueTest, StartStateAndDialogTexts)
{
    EXPECT_TRUE(page.xlsFormatButton->isChecked());
    EXPECT_FALSE(page.xlsxFormatButton->isChecked());
    EXPECT_FALSE(page.replaceListBox->isChecked());
    EXPECT_EQ(page.xlsFormatButton->text(), QStringLiteral("Excel2003版"));
    EXPECT_EQ(page.xlsxFormatButton->text(), QStringLiteral("Excel2007-2010版"));
    EXPECT_EQ(page.replaceListBox->text(), QStringLiteral("打开新文件清除原有列表"));
    EXPECT_EQ(page.sheetTree->topLevelItemCount(), 0);
    EXPECT_EQ(CataloguePage::kDialogTitle, QStringLiteral("请选择电子表格文件-【Corvel软件】"));
    EXPECT_TRUE(CataloguePage::kDialogFilter.startsWith(QStringLiteral("所有电子表格文件(*.XLS)")));
    EXPECT_TRUE(CataloguePage::kDialogFilter.contains(QStringLiteral("*.xlsx")));
    // The page and its tree register themselves in the context when built. Later tests read the
    // format and the pressed node through these pointers; the casts give both sides of the
    // comparison the same base-class pointer type.
    EXPECT_EQ(context.workbookFormatChoice, static_cast<WorkbookFormatChoice *>(&page));
    EXPECT_EQ(context.sheetSelection, static_cast<SheetSelection *>(page.sheetTree));
}

// A user without a documents folder: the dialog starts at home with an empty
// name box (not with "Documents" typed into it); the folders are made here.
TEST(OpenDialog, StartsInAFolderThatExistsWithAnEmptyName)
{
    // std::string lets gtest print a readable path when a comparison fails.
    const auto text = [](const QString &s) { return s.toStdString(); };
    test::TempDir dir;
    const QString home = QString::fromStdString(dir.path().string());
    const QString documents = home + QStringLiteral("/Documents");
    const QString last = home + QStringLiteral("/上次");

    // Neither folder exists yet and there is no last folder, so the choice falls through to home.
    // The folders are created step by step below, and each step moves the result: home, then
    // documents, then the last folder.
    const QString folder = CataloguePage::dialogStartFolder({}, documents, home);
    EXPECT_EQ(text(folder), text(home));
    const auto dialog = CataloguePage::makeOpenDialog(nullptr, folder);
    EXPECT_EQ(text(dialog->directory().absolutePath()), text(home));
    // This is the object name of the line edit inside Qt's own file dialog, so the lookup needs
    // the widget dialog and not a native one.
    const auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(text(name->text()), "");
    EXPECT_EQ(dialog->windowTitle(), CataloguePage::kDialogTitle);

    ASSERT_TRUE(QDir().mkpath(documents));
    EXPECT_EQ(text(CataloguePage::dialogStartFolder({}, documents, home)), text(documents));
    // A remembered folder that no longer exists gives way to documents; once it is created below,
    // it wins over documents.
    EXPECT_EQ(text(CataloguePage::dialogStartFolder(last, documents, home)),
              text(documents)); // the last folder is gone
    ASSERT_TRUE(QDir().mkpath(last));
    EXPECT_EQ(text(CataloguePage::dialogStartFolder(last, documents, home)), text(last));
}

TEST_F(CatalogueTest, OpensWorkbooksInDialogOrderWithTheirTablesAndConnectionString)
{
    choose({path("工资.xls"), path("考勤.xlsx")});
    EXPECT_EQ(topLevelTexts(), (QStringList{path("工资.xls"), path("考勤.xlsx")}));
    QTreeWidgetItem *pay = page.sheetTree->topLevelItem(0);
    // Stops the test here if the count is off, since child(1) would otherwise be a null pointer in
    // the lines below.
    ASSERT_EQ(pay->childCount(), 2);
    // Worksheet nodes carry the sheet name with "$" appended, the form in which a table is named
    // in the connection.
    EXPECT_EQ(pay->child(0)->text(0), QStringLiteral("Sheet1$"));
    EXPECT_EQ(pay->child(1)->text(0), QStringLiteral("汇总$"));
    EXPECT_EQ(SheetTree::workbookData(pay)->workbookPath, path("工资.xls"));
    // Only the workbook node yields workbook data; for a worksheet node the result is empty.
    EXPECT_FALSE(SheetTree::workbookData(pay->child(0)));
    EXPECT_TRUE(pay->isExpanded());
    EXPECT_TRUE(page.sheetTree->topLevelItem(1)->isExpanded());
    // The connection stays open on the workbook opened last.
    EXPECT_TRUE(context.connection.isOpen());
    // The format follows the checked button and not the file's extension: an .xlsx is opened as
    // "Excel 8.0" here because the xls button is still checked, and below an .xls is opened as
    // "Excel 12.0".
    EXPECT_EQ(QString::fromStdString(context.connection.connectionString()),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path("考勤.xlsx")
                  + ";Extended Properties=IMEX=1;Excel 8.0;Persist Security Info=False");

    // The format is read from the buttons at each opening.
    page.xlsxFormatButton->setChecked(true);
    EXPECT_STREQ(context.workbookFormat(), "Excel 12.0");
    choose({path("工资.xls")});
    EXPECT_EQ(QString::fromStdString(context.connection.connectionString()),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path("工资.xls")
                  + ";Extended Properties=IMEX=1;Excel 12.0;Persist Security Info=False");
    // Opening the same workbook twice gives two nodes with the same text.
    EXPECT_EQ(topLevelTexts(), (QStringList{path("工资.xls"), path("考勤.xlsx"), path("工资.xls")}));
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(CatalogueTest, ClearOptionReplacesTheListOnceForTheWholeAction)
{
    choose({path("工资.xls")});
    page.replaceListBox->setChecked(true);
    // The pressed node belongs to the list that is about to be cleared. It must be null
    // afterwards, or the context would keep a pointer to a removed item.
    page.sheetTree->setPressedNode(page.sheetTree->topLevelItem(0));
    // Three files tell one clearing from one per file: clearing before each file would leave just
    // the last of them.
    choose({path("社保.xlsx"), path("考勤.xlsx"), path("工资.xls")});
    EXPECT_EQ(topLevelTexts(), (QStringList{path("社保.xlsx"), path("考勤.xlsx"), path("工资.xls")}));
    EXPECT_EQ(context.sheetSelection->pressedNode(), nullptr);
}

TEST_F(CatalogueTest, CancelledOrEmptyDialogChangesNothing)
{
    choose({path("工资.xls")});
    // With the clear option ticked, a dialog that wrongly counted as a choice would empty the list
    // and so be noticed.
    page.replaceListBox->setChecked(true);
    choose({});
    // A list holding one empty name counts as nothing chosen, like the empty list above.
    choose({QString()});
    EXPECT_EQ(topLevelTexts(), (QStringList{path("工资.xls")}));
}

TEST_F(CatalogueTest, AFailingWorkbookStopsTheActionAndKeepsEarlierNodes)
{
    // The bad file stands in the middle: the first workbook keeps its node and the third is not
    // tried.
    choose({path("工资.xls"), path("notes.xls"), path("考勤.xlsx")});
    EXPECT_EQ(topLevelTexts(), (QStringList{path("工资.xls")}));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].kind, test::RecordingMessages::Shown::Error);
    EXPECT_TRUE(messages->shown[0].text.contains(path("notes.xls"))) << messages->shown[0].text.toStdString();
    // The connection ends up closed although the first workbook had opened well, so code after a
    // failure cannot rely on the earlier one.
    EXPECT_FALSE(context.connection.isOpen());
    // A missing file is reported the same way; the next good one opens again.
    choose({path("缺少.xlsx")});
    EXPECT_EQ(messages->shown.size(), 2u);
    choose({path("考勤.xlsx")});
    EXPECT_TRUE(context.connection.isOpen());
    // The clear option is off, so the good workbook is added after the node kept from the failed
    // action.
    EXPECT_EQ(topLevelTexts(), (QStringList{path("工资.xls"), path("考勤.xlsx")}));
}

TEST_F(CatalogueTest, ThreeStateTicksCascadeFromWorkbookToWorksheets)
{
    choose({path("工资.xls"), path("考勤.xlsx")});
    QTreeWidgetItem *pay = page.sheetTree->topLevelItem(0);
    EXPECT_EQ(pay->checkState(0), Qt::Unchecked);
    pay->setCheckState(0, Qt::Checked);
    EXPECT_EQ(pay->child(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(pay->child(1)->checkState(0), Qt::Checked);
    pay->child(1)->setCheckState(0, Qt::Unchecked);
    // One ticked and one unticked worksheet put the workbook in the partial state; unticking the
    // workbook further down clears both worksheets again.
    EXPECT_EQ(pay->checkState(0), Qt::PartiallyChecked);
    page.sheetTree->topLevelItem(1)->child(0)->setCheckState(0, Qt::Checked);
    const auto ticked = page.sheetTree->tickedSheetNodes();
    ASSERT_EQ(ticked.size(), 2);
    EXPECT_EQ(ticked[0], pay->child(0));
    // Absolute indexes count every node from the top, children right after their workbook: 工资.xls
    // 0, Sheet1$ 1, 汇总$ 2, 考勤.xlsx 3, 一月$ 4. nodeAtAbsoluteIndex() is the inverse.
    EXPECT_EQ(page.sheetTree->absoluteIndex(ticked[1]), 4);
    EXPECT_EQ(page.sheetTree->nodeAtAbsoluteIndex(4), ticked[1]);
    pay->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(pay->child(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(pay->child(1)->checkState(0), Qt::Unchecked);
}

TEST_F(CatalogueTest, PressedNodeFollowsEveryMouseButton)
{
    choose({path("工资.xls")});
    panel.show();
    // Item rectangles and mouse positions mean something only after the window is shown and laid
    // out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    SheetTree *tree = page.sheetTree;
    QTreeWidgetItem *sheet = tree->topLevelItem(0)->child(1);
    // visualItemRect() answers in viewport coordinates, so the mouse events go to the viewport and
    // not to the tree itself.
    const QPoint onSheet = tree->visualItemRect(sheet).center();
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, onSheet);
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, onSheet);
    EXPECT_EQ(context.sheetSelection->pressedNode(), sheet);
    // A press on the empty area below the nodes resets the pressed node to null. The point lies 5
    // pixels above the viewport's bottom edge, so the few nodes must not reach that far.
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, QPoint(5, tree->viewport()->height() - 5));
    EXPECT_EQ(context.sheetSelection->pressedNode(), nullptr);
    // Keyboard selection does not change it.
    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_EQ(context.sheetSelection->pressedNode(), nullptr);
}

TEST_F(CatalogueTest, DroppedFilesOpenAsIfChosen)
{
    // Ticked before the first opening, so the drop must replace 工资.xls and still keep both dropped
    // files.
    page.replaceListBox->setChecked(true);
    choose({path("工资.xls")});
    panel.show();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path("社保.xlsx")), QUrl::fromLocalFile(path("考勤.xlsx"))});
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The events are built by hand and sent to the viewport, where an item view receives its
    // drags; the enter event comes first, as in a real drag. Both point to the same mime data,
    // which must outlive them.
    QApplication::sendEvent(page.sheetTree->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QApplication::sendEvent(page.sheetTree->viewport(), &drop);
    EXPECT_EQ(topLevelTexts(), (QStringList{path("社保.xlsx"), path("考勤.xlsx")}));
}

TEST_F(CatalogueTest, GivenWorkbooksOpenWithFullPathsAsIfChosen)
{
    // Arguments are taken relative to the folder the program was started in.
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir(QString::fromStdString(dir.path().string())).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.file("sub"))));
    // From "sub", "../工资.xls" becomes the full path in the parent folder, the empty argument is
    // skipped and the file URL turns into a local path. notes.xls then fails, so the last 工资.xls
    // gets no second node.
    page.openGivenWorkbooks({QStringLiteral("../工资.xls"), QString(), path("考勤.xlsx"),
                             QUrl::fromLocalFile(path("社保.xlsx")).toString(), QStringLiteral("../notes.xls"),
                             QStringLiteral("../工资.xls")});
    // The current folder belongs to the whole process, so it is put back before anything else runs
    // and before the temporary folder is removed.
    QDir::setCurrent(started);
    // The failing workbook ends the action as in the dialog: reported, later ones skipped.
    EXPECT_EQ(topLevelTexts(), (QStringList{path("工资.xls"), path("考勤.xlsx"), path("社保.xlsx")}));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].text.contains(path("notes.xls"))) << messages->shown[0].text.toStdString();

    // The clear option holds for them too; nothing given changes nothing.
    page.replaceListBox->setChecked(true);
    // The clear option is on, yet an empty list leaves the three nodes alone; the next call, with
    // one workbook, replaces them.
    page.openGivenWorkbooks({});
    EXPECT_EQ(page.sheetTree->topLevelItemCount(), 3);
    page.openGivenWorkbooks({path("考勤.xlsx")});
    EXPECT_EQ(topLevelTexts(), (QStringList{path("考勤.xlsx")}));
}

} // namespace
