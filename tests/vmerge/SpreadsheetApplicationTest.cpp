// The in-process spreadsheet application: its members as the merge calls them,
// what a copy carries into a paste, and its errors.

#include "FileBytes.h"
#include "MergeFixtures.h"
#include "TempDir.h"

#include "vmerge/automation/Clipboard.h"
#include "vmerge/automation/SheetCache.h"
#include "vmerge/automation/SpreadsheetApplication.h"
#include "workbook/WorkbookReader.h"
#include "workbook/WorkbookWriter.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>
#include <functional>

using namespace tabrix;
using namespace tabrix::automation;
using namespace tabrix::workbook;
using tabrix::test::TempDir;

namespace {

// The message of the AutomationError `call` throws, or "(none)".
QString errorOf(const std::function<void()> &call)
{
    // Only AutomationError is turned into text. Any other exception leaves this function and fails
    // the test, and "(none)" matches no expected message, so a call that wrongly succeeds fails
    // too.
    try {
        call();
    } catch (const AutomationError &e) {
        return e.message();
    }
    return QStringLiteral("(none)");
}

// GoogleTest builds a new fixture for each test, so the folder, the workbook and the recorded
// texts start fresh. `dir` must stay declared before `path`, because members are initialized in
// declaration order and `path` is made from `dir`.
class SpreadsheetApplicationTest : public ::testing::Test {
protected:
    // The number beside each name is the sheet's count of rows: B with 15 has the used range
    // A1:F15.
    SpreadsheetApplicationTest() { test::writeIrregularXlsx(path.toStdString(), {{"A", 20}, {"B", 15}}); }

    // Stands in for the system clipboard by recording each text handed out. The lambda names a
    // member declared further down, which works because it runs only when a test copies something.
    std::shared_ptr<Clipboard> clipboard =
        std::make_shared<Clipboard>([this](const QString &text) { clipboardTexts << text; });
    QStringList clipboardTexts;
    TempDir dir;
    const QString path = QString::fromStdString(dir.file("工资 表.xlsx"));
};

TEST_F(SpreadsheetApplicationTest, AddGivesThreeWorksheetsFoundByNameOrNumber)
{
    SpreadsheetApplication app(clipboard);
    EXPECT_FALSE(app.Visible());
    EXPECT_EQ(errorOf([&] { app.ActiveSheet(); }), QStringLiteral("没有活动的工作簿"));
    const WorkbookRef book = app.WorkBooks().Add();
    EXPECT_EQ(book.Name(), QStringLiteral("工作簿1"));
    EXPECT_EQ(book.count(), 3);
    EXPECT_EQ(app.ActiveSheet().Name(), QStringLiteral("Sheet1"));
    // Worksheets are numbered from 1, so 2 is Sheet2, while the model's rows and columns used
    // further down count from 0.
    app.WorkSheets(2).Activate();
    EXPECT_EQ(app.ActiveSheet().Name(), QStringLiteral("Sheet2"));
    EXPECT_EQ(app.WorkSheets(QStringLiteral("sheet3")).Name(), QStringLiteral("Sheet3"));
    // An empty worksheet still answers A1 as its used range here; the model itself reports no
    // range at all, as the SaveCopyAs test shows.
    EXPECT_EQ(app.ActiveSheet().UsedRange().Address(), QStringLiteral("$A$1"));
    EXPECT_EQ(app.ActiveSheet().Range(QStringLiteral("b2")).Address(), QStringLiteral("$B$2"));
    // The corners may come in either order: F20:A1 is turned round to A1:F20.
    EXPECT_EQ(app.ActiveSheet().Range(QStringLiteral("$F$20:$A$1")).Address(), QStringLiteral("$A$1:$F$20"));

    EXPECT_EQ(errorOf([&] { app.WorkSheets(QStringLiteral("汇总")); }),
              QStringLiteral("工作簿“工作簿1”中没有名为“汇总”的工作表"));
    EXPECT_EQ(errorOf([&] { app.WorkSheets(4); }), QStringLiteral("工作簿“工作簿1”没有第 4 个工作表（共 3 个）"));
    EXPECT_EQ(errorOf([&] { app.ActiveSheet().Range(QStringLiteral("A0")); }),
              QStringLiteral("“A0”不是有效的单元格地址"));
    // Nothing has been copied in this test, so the fixture's clipboard is still empty.
    EXPECT_EQ(errorOf([&] { app.ActiveSheet().Paste(); }), QStringLiteral("剪贴板中没有可以粘贴的区域"));
    app.setVisible(true);
    EXPECT_TRUE(app.Visible());
    EXPECT_EQ(app.WorkBooks().Add().Name(), QStringLiteral("工作簿2"));
}

// Names are found by the engine's rule: the exact name first, then the one name
// that differs only in case, Unicode letters too; several are refused.
TEST_F(SpreadsheetApplicationTest, WorksheetsFoundByNameIgnoringCaseUnlessAmbiguous)
{
    const QString names = QString::fromStdString(dir.file("names.xls"));
    Workbook book;
    for (const char *name : {"Übersicht", "DATA", "dqtq"})
        book.addSheet(name).setNumber(0, 0, 1);
    writeXls(book, names.toStdString());
    // The writer refuses names that differ only in case; other programs' files hold them.
    std::string bytes = test::fileBytes(names.toStdString());
    const size_t at = bytes.find("dqtq");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 4, "data");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Open reads the file.
    std::ofstream(names.toStdString(), std::ios::binary) << bytes;
    SpreadsheetApplication app(clipboard);
    app.WorkBooks().Open(names);
    EXPECT_EQ(app.WorkSheets(QStringLiteral("übersicht")).Name(), QStringLiteral("Übersicht"));
    // Both "DATA" and "data" exist, yet each exact spelling finds its own sheet. "Data" below
    // equals neither and differs from both only in case, so it is refused with both candidates
    // listed.
    EXPECT_EQ(app.WorkSheets(QStringLiteral("data")).Name(), QStringLiteral("data"));
    EXPECT_EQ(app.WorkSheets(QStringLiteral("DATA")).Name(), QStringLiteral("DATA"));
    EXPECT_EQ(errorOf([&] { app.WorkSheets(QStringLiteral("Data")); }),
              QStringLiteral("工作簿“names.xls”中有多个工作表的名称与“Data”只差大小写（“DATA”、“data”），"
                             "请按准确的大小写写出工作表名"));
    // A trailing "$" is taken as part of the name and is not stripped.
    EXPECT_EQ(errorOf([&] { app.WorkSheets(QStringLiteral("Übersicht$")); }),
              QStringLiteral("工作簿“names.xls”中没有名为“Übersicht$”的工作表"));
}

TEST_F(SpreadsheetApplicationTest, OpenReadsAndNeverWrites)
{
    const std::string before = test::fileBytes(path.toStdString());
    {
        // The inner block destroys the application before the bytes are compared, so a write made
        // on close, on quit or in the destructor would be caught as well.
        SpreadsheetApplication app(clipboard);
        const WorkbookRef book = app.WorkBooks().Open(path);
        EXPECT_EQ(book.FullName(), path);
        EXPECT_EQ(app.WorkSheets(QStringLiteral("B")).UsedRange().Address(), QStringLiteral("$A$1:$F$15"));
        app.WorkSheets(QStringLiteral("A")).Activate();
        app.ActiveSheet().UsedRange().Copy();
        app.ActiveSheet().Range(QStringLiteral("H1")).Select();
        app.ActiveSheet().Paste(); // changes the open workbook only
        EXPECT_FALSE(book.Saved());
        // The paste marked the workbook as changed; this sets the flag back by hand without saving
        // anything.
        book.setSaved(true);
        EXPECT_EQ(app.WorkBooks().Open(path).Name(), book.Name()); // already open
        EXPECT_EQ(app.WorkBooks().count(), 1);
        app.WorkBooks().Close();
        app.Quit();
    }
    EXPECT_EQ(test::fileBytes(path.toStdString()), before);

    SpreadsheetApplication app(clipboard);
    const QString missing = QString::fromStdString(dir.file("无此文件.xlsx"));
    EXPECT_TRUE(errorOf([&] { app.WorkBooks().Open(missing); }).contains(missing));
    const std::string junk = dir.file("junk.xlsx");
    std::ofstream(junk) << "not a workbook";
    EXPECT_TRUE(
        errorOf([&] { app.WorkBooks().Open(QString::fromStdString(junk)); }).contains(QString::fromStdString(junk)));
}

// A worksheet read once is read from memory while its file is unchanged, and
// afresh once the file changed; a paste into an opened workbook changes a copy.
TEST_F(SpreadsheetApplicationTest, WorksheetsAreReadAgainOnlyWhenTheirFileChanged)
{
    // The cache is shared by the whole process, so entries left by other tests are dropped before
    // its size is checked.
    SheetCache::shared().clear();
    // Each call uses a new application, so nothing but the shared cache can carry a worksheet from
    // one call to the next.
    auto usedOfB = [&] {
        SpreadsheetApplication app(clipboard);
        app.WorkBooks().Open(path);
        return app.WorkSheets(QStringLiteral("B")).UsedRange().Address();
    };
    EXPECT_EQ(usedOfB(), QStringLiteral("$A$1:$F$15"));
    const size_t cached = SheetCache::shared().cells();
    EXPECT_GT(cached, 0u);
    {
        SpreadsheetApplication app(clipboard);
        app.WorkBooks().Open(path);
        app.WorkSheets(QStringLiteral("A")).Range(QStringLiteral("A1:F20")).Copy();
        app.WorkSheets(QStringLiteral("B")).Range(QStringLiteral("A30")).Select();
        app.WorkSheets(QStringLiteral("B")).Paste();
        // Twenty rows pasted from row 30 on end at row 30 + 20 - 1 = 49.
        EXPECT_EQ(app.WorkSheets(QStringLiteral("B")).UsedRange().Address(), QStringLiteral("$A$1:$F$49"));
    }
    // The cached worksheet must still end at row 15. Had the paste changed it in place, this new
    // application would see row 49.
    EXPECT_EQ(usedOfB(), QStringLiteral("$A$1:$F$15"));

    // Another program changes the file (our writers never write over a workbook that was read).
    const std::string changed = path.toStdString() + ".new.xlsx";
    test::writeIrregularXlsx(changed, {{"A", 5}, {"B", 40}});
    // The new workbook is written under another name and then renamed over the old one. B now has
    // 40 rows instead of 15, so a stale cache entry would show in the address.
    std::filesystem::rename(changed, path.toStdString());
    EXPECT_EQ(usedOfB(), QStringLiteral("$A$1:$F$40"));
}

TEST_F(SpreadsheetApplicationTest, CopyAndPasteCarryTheLookOfTheRegion)
{
    // Two applications share one clipboard object, which is how a region copied in one can be
    // pasted in the other.
    SpreadsheetApplication source(clipboard);
    SpreadsheetApplication target(clipboard);
    source.WorkBooks().Open(path);
    target.WorkBooks().Add();
    target.WorkSheets(2).Activate();

    source.WorkSheets(QStringLiteral("A")).Activate();
    source.ActiveSheet().Range(QStringLiteral("$A$1:$F$20")).Copy();
    target.ActiveSheet().Range(QStringLiteral("A1")).Select();
    target.ActiveSheet().Paste();
    source.ActiveSheet().Range(QStringLiteral("$B$4:$F$5")).Copy();
    target.ActiveSheet().Range(QStringLiteral("C22")).Select();
    target.ActiveSheet().Paste();

    const Worksheet &from = source.ActiveSheet().model();
    const Worksheet &to = target.ActiveSheet().model();
    // The second block is two rows by five columns, so from C22 it reaches G23, and together with
    // A1:F20 the used range becomes A1:G23.
    EXPECT_EQ(target.ActiveSheet().UsedRange().Address(), QStringLiteral("$A$1:$G$23"));
    // Compares source cell (r, c) with target cell (tr, tc), both counted from 0. A cell missing
    // on both sides counts as equal. Styles are compared by what they resolve to, since the cells
    // belong to different workbooks. The ASSERT leaves only this lambda, not the test.
    auto expectCell = [&](uint32_t r, uint32_t c, uint32_t tr, uint32_t tc) {
        const auto a = from.find(r, c);
        const auto b = to.find(tr, tc);
        ASSERT_EQ(a.has_value(), b.has_value()) << cellAddress(tr, tc);
        if (!a)
            return;
        EXPECT_EQ(a->type, b->type) << cellAddress(tr, tc);
        EXPECT_EQ(a->number, b->number) << cellAddress(tr, tc);
        EXPECT_EQ(a->text, b->text) << cellAddress(tr, tc);
        EXPECT_EQ(from.styleOf(*a), to.styleOf(*b)) << cellAddress(tr, tc);
    };
    for (uint32_t r = 0; r < 20; ++r)
        for (uint32_t c = 0; c < 6; ++c)
            expectCell(r, c, r, c);
    // Moving B4 to C22 adds 18 rows and one column: zero-based (3, 1) becomes (21, 2).
    for (uint32_t r = 3; r < 5; ++r)
        for (uint32_t c = 1; c < 6; ++c)
            expectCell(r, c, r + 18, c + 1);
    // Equal lists mean that the first paste brought every merge and the second one neither added
    // nor removed any.
    EXPECT_EQ(to.merges(), from.merges());
    EXPECT_EQ(to.columnWidth(0), from.columnWidth(0));
    EXPECT_EQ(to.columnWidth(2), from.columnWidth(2));
    EXPECT_FALSE(to.columnWidth(1)); // the second block did not change the layout
    EXPECT_EQ(to.rowHeight(0), 28);
    EXPECT_EQ(to.rowHeight(2), from.rowHeight(2));

    // Each copy also went out as text: the second one is B4:F5.
    ASSERT_EQ(clipboardTexts.size(), 2);
    EXPECT_EQ(clipboardTexts[1].toStdString(), "销售部\t4300.75\t31.5\t2023-03-18\t1003\n"
                                               "财务部\t4401\t42\t2023-03-19\t1004\n");
    // Cells covered by a merge still take their place in the text: the title row has one value and
    // five tabs, for six columns.
    EXPECT_TRUE(clipboardTexts[0].startsWith(QStringLiteral("A 工资表\t\t\t\t\t\n员工信息\t\t工资明细\t\t\t\n")));
}

TEST_F(SpreadsheetApplicationTest, PasteReplacesWhatTheAreaHeld)
{
    Workbook book;
    Worksheet &old = book.addSheet("旧");
    old.setText(0, 0, "旧");
    old.setNumber(1, 1, 7);
    old.setNumber(5, 5, 9);
    old.merges().push_back({0, 0, 1, 3});
    old.merges().push_back({5, 5, 6, 6});
    book.addSheet("空");
    const std::string file = dir.file("old.xlsx");
    writeXlsx(book, file);

    SpreadsheetApplication app(clipboard);
    app.WorkBooks().Open(QString::fromStdString(file));
    app.WorkSheets(2).Range(QStringLiteral("A1:B2")).Copy(); // an empty region
    app.WorkSheets(1).Range(QStringLiteral("A1")).Select();
    app.WorkSheets(1).Paste();
    const Worksheet &sheet = app.WorkSheets(1).model();
    // The empty region still overwrites A1:B2, so the cells at A1 and B2 are gone and only F6 is
    // left.
    EXPECT_EQ(sheet.usedRangeAddress(), "$F$6");
    // The first merge reaches beyond A1:B2 but is dropped whole because it overlaps the pasted
    // area; the one outside is kept.
    EXPECT_EQ(sheet.merges(), (std::vector<CellRange>{{5, 5, 6, 6}}));

    // This is the last cell of the worksheet, so the copied two by two region would run past both
    // edges.
    app.WorkSheets(1).Range(QStringLiteral("$XFD$1048576")).Select();
    EXPECT_EQ(errorOf([&] { app.WorkSheets(1).Paste(); }),
              QStringLiteral("粘贴区域超出了工作表的范围（1048576 行，16384 列）"));
}

// A range as large as the worksheet pastes its few cells; its text would be
// gigabytes of tabs and is left off the system clipboard.
TEST_F(SpreadsheetApplicationTest, AWholeWorksheetRangeCopiesWithoutItsText)
{
    SpreadsheetApplication app(clipboard);
    app.WorkBooks().Open(path);
    app.WorkSheets(QStringLiteral("B")).Range(QStringLiteral("A1:XFD1048576")).Copy();
    ASSERT_EQ(clipboardTexts.size(), 1);
    // The copy is still announced once, but with an empty text.
    EXPECT_EQ(clipboardTexts[0], QString());
    app.WorkBooks().Add();
    // The paste takes its cells from the clipboard object, not from the text, so all 15 rows
    // arrive although the text was left out.
    app.ActiveSheet().Paste();
    EXPECT_EQ(app.ActiveSheet().UsedRange().Address(), QStringLiteral("$A$1:$F$15"));
}

TEST_F(SpreadsheetApplicationTest, DatesKeepTheirDayAcrossDateSystems)
{
    Workbook book;
    book.setDateSystem(DateSystem::Date1904);
    CellStyle date;
    date.numberFormat = "yyyy-mm-dd";
    const uint32_t style = book.styles()->add(date);
    auto &sheet = book.addSheet("Mac");
    sheet.setNumber(0, 0, 43000, style); // 2021-09-23 counted from 1904
    sheet.setNumber(0, 1, 43000);        // a plain number
    const std::string mac = dir.file("mac.xlsx");
    writeXlsx(book, mac);

    SpreadsheetApplication source(clipboard);
    SpreadsheetApplication target(clipboard);
    source.WorkBooks().Open(QString::fromStdString(mac));
    source.WorkSheets(1).UsedRange().Copy();
    // The text shows the date as formatted under the source's own date system, and the unformatted
    // number as it is.
    EXPECT_EQ(clipboardTexts.last(), QStringLiteral("2021-09-23\t43000\n"));
    target.WorkBooks().Add();
    target.ActiveSheet().Paste();
    const Worksheet &pasted = target.ActiveSheet().model();
    // The new workbook counts from 1900, where the same day has a number 1462 higher: 43000
    // becomes 44462. Only the cell with a date format is shifted; the plain 43000 must stay.
    EXPECT_EQ(pasted.find(0, 0)->number, 43000 + 1462);
    EXPECT_EQ(pasted.find(0, 1)->number, 43000);
}

TEST_F(SpreadsheetApplicationTest, HandlesOutlivingTheirWorkbookOrApplicationFail)
{
    // Held by pointer so that the application can be destroyed while its handles live on.
    auto app = std::make_unique<SpreadsheetApplication>(clipboard);
    const WorkbookRef book = app->WorkBooks().Open(path);
    const SheetRef sheet = app->WorkSheets(1);
    const RangeRef range = sheet.UsedRange();
    app->WorkBooks().Close();
    EXPECT_EQ(errorOf([&] { sheet.UsedRange(); }), QStringLiteral("工作簿已关闭"));
    EXPECT_EQ(errorOf([&] { range.Copy(); }), QStringLiteral("工作簿已关闭"));
    EXPECT_EQ(errorOf([&] { book.setSaved(true); }), QStringLiteral("工作簿已关闭"));
    app->Quit();
    EXPECT_EQ(errorOf([&] { app->WorkBooks(); }), QStringLiteral("电子表格应用程序已退出"));
    app.reset();
    // The message changes with the stage: after Close the handles report a closed workbook, and
    // once the application is gone they report that it has quit, instead of reaching into freed
    // memory.
    EXPECT_EQ(errorOf([&] { range.Address(); }), QStringLiteral("电子表格应用程序已退出"));
}

TEST_F(SpreadsheetApplicationTest, SaveCopyAsWritesTheWorkbookAsItIs)
{
    SpreadsheetApplication app(clipboard);
    app.WorkBooks().Open(path);
    app.WorkSheets(QStringLiteral("B")).Range(QStringLiteral("A1:F3")).Copy();
    const WorkbookRef merged = app.WorkBooks().Add();
    app.WorkSheets(2).Activate();
    app.ActiveSheet().Paste();
    const QString out = QString::fromStdString(dir.file("merged.xlsx"));
    merged.SaveCopyAs(out);
    // Writing a copy does not count as saving, so the pasted change still leaves the workbook
    // marked as unsaved.
    EXPECT_FALSE(merged.Saved());

    const Workbook read = readWorkbook(out.toStdString());
    // Stops the test here if a sheet is missing, since the lines below index into the list.
    ASSERT_EQ(read.sheets().size(), 3u);
    EXPECT_EQ(read.sheets()[1].usedRangeAddress(), "$A$1:$F$3");
    EXPECT_EQ(read.sheets()[1].merges().size(), 3u);
    EXPECT_EQ(read.sheets()[0].usedRange(), std::nullopt);

    EXPECT_TRUE(errorOf([&] {
                    merged.SaveCopyAs(QStringLiteral("/nonexistent-folder/x.xlsx"));
                }).contains(QStringLiteral("/nonexistent-folder/x.xlsx")));
}

} // namespace

namespace {

TEST(SheetCache, KeepsTheMostRecentlyUsedWithinItsBound)
{
    // Builds a worksheet with exactly the given number of filled cells, since the cache measures
    // its size in cells.
    auto sheetOf = [](uint32_t cells) {
        auto sheet = std::make_shared<Worksheet>("S");
        for (uint32_t c = 0; c < cells; ++c)
            sheet->setNumber(0, c, c);
        return std::shared_ptr<const Worksheet>(sheet);
    };
    SheetCache cache(10);
    const sheets::FileStamp stamp{100, 1};
    cache.put("/a.xlsx", stamp, 0, sheetOf(4));
    cache.put("/a.xlsx", stamp, 1, sheetOf(4));
    EXPECT_NE(cache.find("/a.xlsx", stamp, 0), nullptr); // now the most recent
    // 4 + 4 + 4 = 12 cells exceed the bound of 10, so the least recently used entry goes and 8
    // remain. Without the find above, sheet 0 would have been pushed out instead.
    cache.put("/b.xlsx", stamp, 0, sheetOf(4));          // pushes out /a.xlsx sheet 1
    EXPECT_EQ(cache.find("/a.xlsx", stamp, 1), nullptr);
    EXPECT_NE(cache.find("/a.xlsx", stamp, 0), nullptr);
    EXPECT_EQ(cache.cells(), 8u);
    cache.put("/c.xlsx", stamp, 0, sheetOf(11)); // larger than the cache: not kept
    EXPECT_EQ(cache.find("/c.xlsx", stamp, 0), nullptr);
    // One differing member of the stamp is enough for a miss. The outdated entry is also dropped,
    // which takes the count from 8 to 4 and leaves only sheet 0 of /a.xlsx.
    EXPECT_EQ(cache.find("/b.xlsx", sheets::FileStamp{100, 2}, 0), nullptr); // the file changed
    EXPECT_EQ(cache.cells(), 4u);
}

} // namespace
