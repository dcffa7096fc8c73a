// Large sheet parts are read in segments on several threads; whatever the
// part holds, the result must be that of reading it in one piece (or the same
// error). Small segments make every package here take the segmented path.

#include "TempDir.h"
#include "XlsxFixtures.h"

#include "workbook/Threads.h"
#include "workbook/WorkbookWriter.h"
#include "workbook/xlsx/XlsxReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>

using namespace tabrix::workbook;
using tabrix::test::sheetXml;
using tabrix::test::standardPackage;

namespace {

// The reference reading: one thread and a size of 4 MiB. The second value is the number of threads
// wanted, as the budget test below shows with its four.
const xlsx::SheetReading kWhole{4u << 20, 1};
// A size of 64 is smaller than a single row of most sheets built here, so even a short sheet
// offers many places to cut.
const xlsx::SheetReading kSegments{64, 2};

// The first difference between two readings of the same sheet, or "".
std::string firstDifference(const Worksheet &a, const Worksheet &b)
{
    // The counts must agree before the loop, which uses the same index for both sheets and would
    // otherwise run past the end of the shorter one.
    if (a.cellCount() != b.cellCount())
        return std::to_string(a.cellCount()) + " cells against " + std::to_string(b.cellCount());
    for (size_t i = 0; i < a.cellCount(); ++i) {
        const CellView x = a.cellAt(i), y = b.cellAt(i);
        const std::string where = cellAddress(x.row, x.col, false) + ": ";
        // Position and type come first, so that a lost or doubled cell is reported as such and not
        // as a wrong value in the cell that took its place.
        if (x.row != y.row || x.col != y.col || x.type != y.type)
            return where + "another cell";
        // All four value fields are compared whatever the type, so a number cell must also carry
        // the same text, boolean and error field in both readings.
        if (x.number != y.number || x.text != y.text || x.boolean != y.boolean || x.error != y.error)
            return where + "another value";
        // Styles are compared by content and not by index, since the two sheets come from
        // different readers and their indices need not match.
        if (!(a.styleOf(x) == b.styleOf(y)))
            return where + "another style";
    }
    if (a.merges() != b.merges())
        return "merges";
    if (a.columnWidths() != b.columnWidths() || a.defaultColumnWidth() != b.defaultColumnWidth())
        return "column widths";
    if (a.rowHeights() != b.rowHeights() || a.defaultRowHeight() != b.defaultRowHeight())
        return "row heights";
    return {};
}

// Reads every sheet both ways and compares; both ways must fail alike.
void expectSameReading(const std::string &path)
{
    SCOPED_TRACE(path);
    // An error in the middle of a workbook leaves the sheets read before it in the vector.
    // Comparing the sizes below therefore also checks that both ways failed at the same sheet.
    std::vector<Worksheet> whole, segmented;
    std::string wholeError, segmentedError;
    // std::tie makes tuples of references, so although the loop copies each tuple, the bindings
    // still fill the vectors and strings declared above.
    for (auto [reading, sheets, error] :
         {std::tie(kWhole, whole, wholeError), std::tie(kSegments, segmented, segmentedError)}) {
        try {
            auto reader = xlsx::openXlsxWorkbook(path, reading);
            for (size_t i = 0; i < reader->sheets().size(); ++i)
                sheets.push_back(reader->readSheet(i));
        } catch (const WorkbookError &e) {
            // Other exception types are not caught here and make googletest report the test as
            // failed.
            error = e.what();
        }
    }
    // Both strings stay empty when both readings succeed, so a failure of one alone shows up here
    // as well.
    EXPECT_EQ(segmentedError, wholeError);
    ASSERT_EQ(segmented.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i)
        EXPECT_EQ(firstDifference(segmented[i], whole[i]), "") << whole[i].name();
}

TEST(XlsxSegments, CorpusPackagesReadTheSameInSegments)
{
    for (const auto &entry : std::filesystem::directory_iterator(TABRIX_CORPUS_DIR)) {
        std::ifstream in(entry.path(), std::ios::binary);
        char magic[2] = {};
        // The read fails for a file shorter than two bytes, and the signature is then not looked
        // at. "PK" starts a ZIP package; corpus files in other formats are skipped.
        if (in.read(magic, 2) && magic[0] == 'P' && magic[1] == 'K')
            expectSameReading(entry.path().string());
    }
}

// Builds one sheet for each kind of content that makes cutting harder, reads it both ways, and
// then uses the change in the segment counters to check which road the reader took. The values
// alone could not show that, since both roads must give the same result.
TEST(XlsxSegments, WhatCannotBeCutIsReadInOnePiece)
{
    tabrix::test::TempDir dir;
    std::string rows, unnumbered, cdata, prefixed, broken, commented;
    for (int r = 1; r <= 60; ++r) {
        const std::string n = std::to_string(r);
        const std::string cells = "<c r=\"A" + n + "\"><v>" + n + "</v></c><c r=\"B" + n
                                  + "\" t=\"inlineStr\"><is><t>行 " + n + "</t></is></c>";
        // Heights run from 11 for row 1 to 70 for row 60, so a row taken for its neighbour shows
        // up as a difference in row heights.
        rows += "<row r=\"" + n + "\" ht=\"" + std::to_string(10 + r) + "\">" + cells + "</row>";
        // Row 40 has no number of its own and keeps only its A cell. A row without a number takes
        // its place from the row before it, which a segment starting there does not know.
        unnumbered += r == 40 ? "<row>" + cells.substr(0, cells.find("<c r=\"B")) + "</row>"
                              : "<row r=\"" + n + "\">" + cells + "</row>";
        // In row 30 the </row> stands inside CDATA, where it is text and not the end of a row. The
        // 100 characters before it are more than the 64 of kSegments.
        cdata += "<row r=\"" + n + "\">"
                 + (r == 30 ? "<c r=\"A30\" t=\"inlineStr\"><is><t><![CDATA[" + std::string(100, 'x')
                                  + "</row>b]]></t></is></c>"
                            : cells)
                 + "</row>";
        prefixed += "<x:row r=\"" + n + "\"><x:c r=\"C" + n + "\"><x:v>" + n + "</x:v></x:c></x:row>";
        // Cell A50 has no type and so should hold a number, but its value is "x". What the two
        // readings make of it, a value or an error, must be the same.
        broken += "<row r=\"" + n + "\">" + (r == 50 ? std::string("<c r=\"A50\"><v>x</v></c>") : cells) + "</row>";
        // Comments stand between rows, before rows 20, 40 and 60. The table below expects expat
        // for such segments but no second reading.
        commented += (r % 20 == 0 ? "<!-- " + n + " -->" : std::string()) + "<row r=\"" + n + "\">" + cells + "</row>";
    }
    // The merges follow the rows in the part, so they are lost if reading stops at the last
    // segment of rows.
    const std::string layout = R"(<mergeCells><mergeCell ref="D1:E2"/></mergeCells>)";
    const std::string prefixedSheet =
        R"(<?xml version="1.0" encoding="UTF-8"?><x:worksheet xmlns:x=")" + std::string(tabrix::test::kMainNs)
        + R"("><x:sheetData>)" + prefixed
        + R"(</x:sheetData><x:mergeCells><x:mergeCell ref="A1:B1"/></x:mergeCells></x:worksheet>)";
    std::u16string utf16 = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><worksheet><sheetData>";
    for (char c : rows)
        utf16 += char16_t(static_cast<unsigned char>(c)); // ASCII only: the Chinese of `rows` is not needed here
    utf16 += u"</sheetData></worksheet>";
    // The byte order mark FF FE announces little-endian UTF-16, and the loop below writes the low
    // byte first to match. "<" becomes 3C 00, so the bytes of "<row" are no longer next to one
    // another.
    std::string utf16Bytes("\xFF\xFE", 2);
    for (char16_t u : utf16) {
        utf16Bytes.push_back(char(u & 0xFF));
        utf16Bytes.push_back(char(u >> 8));
    }
    // Whether each was read in segments, whether a segment was more than
    // plain XML (read by expat), and whether it was read again in one piece.
    const struct {
        std::string xml;
        bool segmented, expat, reread;
    } cases[] = {
        {sheetXml(rows, "", layout), true, false, false},
        {prefixedSheet, true, false, false},
        {sheetXml(commented), true, true, false},
        {sheetXml(unnumbered), true, false, true},
        {sheetXml(cdata), true, true, true},
        {sheetXml(broken), true, false, true},
        {utf16Bytes, false, false, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string path = dir.file("s" + std::to_string(i) + ".xlsx");
        tabrix::test::writeZip(path, standardPackage({cases[i].xml}));
        // The counters go on counting across readings, so only the difference between before and
        // after tells something about this package.
        const xlsx::SegmentCounts before = xlsx::segmentCounts();
        expectSameReading(path);
        const xlsx::SegmentCounts after = xlsx::segmentCounts();
        // Comparing with a bool checks both directions: a counter that moves where it should not
        // fails as much as one that stands still.
        EXPECT_EQ(after.segmented > before.segmented, cases[i].segmented) << i;
        EXPECT_EQ(after.expat > before.expat, cases[i].expat) << i;
        EXPECT_EQ(after.reread > before.reread, cases[i].reread) << i;
    }
}

// The dimension only sizes the room reserved for the cells: one that claims
// the whole sheet, fewer cells than there are, or nothing readable changes
// nothing in what is read.
TEST(XlsxSegments, ADimensionThatLiesChangesNothing)
{
    tabrix::test::TempDir dir;
    std::string rows;
    for (int r = 1; r <= 300; ++r) {
        const std::string n = std::to_string(r);
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c><c r=\"C" + n
                + "\" t=\"inlineStr\"><is><t>行 " + n + "</t></is></c></row>";
    }
    // In turn: the full 1,048,576 rows by 16,384 columns, a single cell, corners in the wrong
    // order, no reference at all, and the true range.
    const char *dimensions[] = {"A1:XFD1048576", "A1", "B2:A1", "nonsense", "A1:C300"};
    for (size_t i = 0; i < std::size(dimensions); ++i) {
        const std::string path = dir.file("d" + std::to_string(i) + ".xlsx");
        tabrix::test::writeZip(
            path, standardPackage({sheetXml(rows, std::string("<dimension ref=\"") + dimensions[i] + "\"/>")}));
        const xlsx::SegmentCounts before = xlsx::segmentCounts();
        expectSameReading(path);
        EXPECT_GT(xlsx::segmentCounts().segmented, before.segmented) << dimensions[i];
        // The comparison above would also pass if both readings lost the same cells or failed
        // alike. The count is therefore checked on its own: 300 rows with cells in A and C make
        // 600.
        EXPECT_EQ(xlsx::openXlsxWorkbook(path, kSegments)->readSheet(0).cellCount(), 600u) << dimensions[i];
    }
}

// Covers what our own writer produces, with texts, styled numbers, booleans, row heights and a
// merge in one sheet of 6000 cells.
TEST(XlsxSegments, WrittenWorkbooksReadTheSameInSegments)
{
    Workbook book;
    CellStyle money;
    money.numberFormat = "￥0.00";
    const uint32_t sMoney = book.styles()->add(money);
    Worksheet &sheet = book.addSheet("数据");
    for (uint32_t r = 0; r < 2000; ++r) {
        sheet.setText(r, 0, "编号 " + std::to_string(r % 37));
        sheet.setNumber(r, 1, r * 1.25, sMoney);
        sheet.setBoolean(r, 2, r % 2 == 0);
        if (r % 7 == 0)
            sheet.setRowHeight(r, 20);
    }
    sheet.merges().push_back({0, 4, 3, 5});
    tabrix::test::TempDir dir;
    writeXlsx(book, dir.file("w.xlsx"));
    expectSameReading(dir.file("w.xlsx"));
}

// A workbook of one sheet large enough for many segments.
std::string largeWorkbook(const tabrix::test::TempDir &dir)
{
    Workbook book;
    Worksheet &sheet = book.addSheet("数据");
    for (uint32_t r = 0; r < 3000; ++r) {
        sheet.setText(r, 0, "编号 " + std::to_string(r));
        sheet.setNumber(r, 1, r * 0.5);
    }
    // The file lives in the caller's TempDir, so the path is good only as long as that object
    // exists.
    const std::string path = dir.file("large.xlsx");
    writeXlsx(book, path);
    return path;
}

Worksheet readWith(const std::string &path, xlsx::SheetReading reading)
{
    return xlsx::openXlsxWorkbook(path, reading)->readSheet(0);
}

// Starts threads as usual and keeps the most that ran at once.
struct CountingStarter {
    // Atomic because the started threads change them while the test's own thread reads them.
    std::atomic<int> running{0}, most{0}, started{0};
    ThreadStarter starter()
    {
        // The returned function keeps a pointer to this object, which must therefore outlive the
        // starter and the threads started through it.
        return [this](std::function<void()> work) -> std::optional<std::thread> {
            ++started;
            return std::thread([this, work = std::move(work)] {
                const int now = ++running;
                int seen = most.load();
                // Raises the maximum without a lock. When another thread changes it first, the
                // failed exchange loads the new value into seen, and the loop ends once the stored
                // maximum is at least now. If 3 is already stored, a thread that saw 2 running
                // leaves it alone.
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                work();
                --running;
            });
        };
    }
};
} // namespace

// Refuses some or all thread starts and expects the same sheet nevertheless, with no thread left
// counted in the process budget.
TEST(XlsxSegments, ThreadsThatCannotStartLeaveTheReadingToTheCallingThread)
{
    tabrix::test::TempDir dir;
    const std::string path = largeWorkbook(dir);
    const Worksheet whole = readWith(path, kWhole);
    const xlsx::SheetReading four{64, 4};
    for (int allowed : {0, 1, 3}) { // none starts, only the first, three of four
        std::atomic<int> starts{0};
        // The count is compared before it is raised. With one allowed, the first call sees 0 and
        // starts a thread, while the second sees 1 and is refused. The starter is replaced for
        // this pass of the loop only.
        ScopedThreadStarter refusing([&](std::function<void()> work) -> std::optional<std::thread> {
            if (starts++ >= allowed)
                return std::nullopt; // as std::thread does on EAGAIN
            return std::thread(std::move(work));
        });
        EXPECT_EQ(firstDifference(readWith(path, four), whole), "") << allowed;
    }
    EXPECT_EQ(ThreadBudget::process().inUse(), 0u); // every thread taken was given back
}

TEST(XlsxSegments, SegmentThreadsComeFromTheProcessBudget)
{
    tabrix::test::TempDir dir;
    const std::string path = largeWorkbook(dir);
    // The budget is shared by the whole process, so its capacity is kept here and put back at the
    // end for the tests that follow.
    ThreadBudget &budget = ThreadBudget::process();
    const unsigned capacity = budget.capacity();
    budget.setCapacity(3);
    // Declared outside the inner block so that it outlives the scoped starter, which calls into
    // it.
    CountingStarter counting;
    {
        ScopedThreadStarter scoped(counting.starter());
        const Worksheet whole = readWith(path, kWhole);
        EXPECT_EQ(firstDifference(readWith(path, {64, 4}), whole), "");
        EXPECT_EQ(counting.most.load(), 3);   // four wanted, three in the budget
        ThreadGrant othersHaveAll(budget, 3); // another reader holds the whole budget
        const int before = counting.started.load();
        EXPECT_EQ(firstDifference(readWith(path, {64, 4}), whole), "");
        EXPECT_EQ(counting.started.load(), before); // read on this thread alone
    }
    // By now the inner block has ended, so the grant of three threads and the replaced starter are
    // gone before the old capacity returns.
    budget.setCapacity(capacity);
}
