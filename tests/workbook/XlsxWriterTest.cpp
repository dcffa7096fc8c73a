// The .xlsx writer: what it writes is read back by our reader with the same
// values, formats and layout, by openpyxl (an independent reader), and by
// LibreOffice where it is installed.

#include "SampleWorkbook.h"
#include "TempDir.h"
#include "XlsxFixtures.h"
#include "XlsxOracle.h"

#include "workbook/NumberFormat.h"
#include "workbook/WorkbookReader.h"
#include "workbook/WorkbookWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace tabrix::workbook;
using tabrix::test::readZipPart;
using tabrix::test::TempDir;

namespace tabrix::workbook {
// Readable failure messages for styles.
void PrintTo(const CellStyle &s, std::ostream *out)
{
    // googletest finds PrintTo through the namespace of its argument, so it has to stand beside
    // CellStyle and not in the unnamed namespace below. Enums are printed as their numbers, and a
    // colour without a value as "auto".
    auto color = [](const Color &c) { return c ? tabrix::test::hex(c) : std::string("auto"); };
    *out << s.font.name << " " << s.font.size << (s.font.bold ? " bold" : "") << (s.font.italic ? " italic" : "")
         << (s.font.strikeout ? " strike" : "") << " u" << int(s.font.underline) << " " << color(s.font.color)
         << " fill " << color(s.fillColor) << " borders " << int(s.left.style) << color(s.left.color) << "/"
         << int(s.right.style) << color(s.right.color) << "/" << int(s.top.style) << color(s.top.color) << "/"
         << int(s.bottom.style) << color(s.bottom.color) << " align " << int(s.horizontal) << "/" << int(s.vertical)
         << (s.wrapText ? " wrap" : "") << " \"" << s.numberFormat << "\"";
}
} // namespace tabrix::workbook

namespace {

// libxlsxwriter writes numbers with 16 significant digits (the application
// shows 15): a number comes back within one unit of the 16th digit.
bool sameNumber16(double read, double written)
{
    // The equality test covers zero, where the tolerance is zero too, and infinities, whose
    // difference is not a number. For 1234.567 the tolerance is about 1.2e-12. NaN matches
    // nothing, so tests that write one must expect the error cell instead.
    return read == written || std::fabs(read - written) <= std::fabs(written) * 1e-15;
}

// A stored column width as it comes back: whole pixels of a 7-pixel digit,
// kept in 1/256 of a character.
double pixelWidth(double stored)
{
    // A width of 20 is 140 pixels and comes back as 20. A width of 3.5 is 24.5 pixels, rounded to
    // 25; 25 / 7 * 256 is 914.28, cut to 914, which gives 3.5703125.
    return std::floor(std::round(stored * 7) / 7 * 256) / 256;
}

// Compares a sheet read back with the sheet written. What .xlsx cannot hold
// differently: an empty text is a blank cell, "very hidden" is hidden, and
// column widths are kept to the pixel.
void expectSameSheet(const Worksheet &read, const Worksheet &written)
{
    std::vector<CellView> expected;
    // The callback gets its cell by value, so turning an empty text into a blank changes only the
    // expectation and not the written sheet.
    written.forEachCell([&](CellView c) {
        if (c.type == CellType::Text && c.text.empty())
            c.type = CellType::Empty;
        // A blank cell is expected back only if it has a style; without one there is nothing to
        // store. An unstyled empty text therefore disappears altogether.
        if (c.type != CellType::Empty || c.style != 0)
            expected.push_back(c);
    });
    // Cells are paired by index from here on, so this relies on both sheets listing their cells in
    // the same order, and the counts must match first.
    ASSERT_EQ(read.cellCount(), expected.size()) << written.name();
    for (size_t i = 0; i < expected.size(); ++i) {
        const CellView &w = expected[i];
        const CellView r = read.cellAt(i);
        const std::string where = written.name() + " " + cellAddress(w.row, w.col, false);
        // Stops at the first cell out of place, since the cells after it would all be paired
        // wrongly and bury the cause in messages.
        ASSERT_EQ(std::pair(r.row, r.col), std::pair(w.row, w.col)) << where;
        ASSERT_EQ(r.type, w.type) << where;
        EXPECT_PRED2(sameNumber16, r.number, w.number) << where;
        EXPECT_EQ(r.text, w.text) << where;
        EXPECT_EQ(r.boolean, w.boolean) << where;
        EXPECT_EQ(r.error, w.error) << where;
        // Compares the styles themselves, because the numbering of styles in the read workbook
        // need not be that of the written one.
        EXPECT_EQ(read.styleOf(r), written.styleOf(w)) << where;
    }
    EXPECT_EQ(read.merges(), written.merges()) << written.name();
    std::map<uint32_t, double> widths;
    for (const auto &[col, width] : written.columnWidths())
        widths[col] = pixelWidth(width);
    EXPECT_EQ(read.columnWidths(), widths) << written.name();
    // Unlike the widths, row heights must come back exactly, with no rounding allowed for.
    EXPECT_EQ(read.rowHeights(), written.rowHeights()) << written.name();
    EXPECT_EQ(read.defaultRowHeight(), written.defaultRowHeight()) << written.name();
    const auto visibility =
        written.visibility() == SheetVisibility::VeryHidden ? SheetVisibility::Hidden : written.visibility();
    EXPECT_EQ(read.visibility(), visibility) << written.name();
}

TEST(XlsxWriter, RoundTripKeepsValuesFormatsAndLayout)
{
    const Workbook book = tabrix::test::sampleWorkbook();
    TempDir dir;
    const std::string path = dir.file("导出.xlsx");
    writeXlsx(book, path);

    const Workbook read = readWorkbook(path);
    // The loops below index two sheets in each workbook, so the number has to be right before they
    // run.
    ASSERT_EQ(read.sheets().size(), 2u);
    EXPECT_EQ(read.sheets()[0].name(), "工资表");
    for (size_t i = 0; i < 2; ++i)
        expectSameSheet(read.sheets()[i], book.sheets()[i]);
    EXPECT_EQ(read.sheets()[0].usedRangeAddress(), "$A$1:$D$13");

    // A second round gives the same file content again.
    writeXlsx(read, dir.file("again.xlsx"));
    const Workbook again = readWorkbook(dir.file("again.xlsx"));
    // The second file is compared with the first reading and not with the sample, so a change that
    // creeps in at each save is caught. Pixel widths are stable under this: 3.5703125 is 24.99
    // pixels, rounds to 25 again and gives the same width.
    for (size_t i = 0; i < 2; ++i)
        expectSameSheet(again.sheets()[i], read.sheets()[i]);
}

// A workbook of a million cells goes to disk row by row (texts inline) and
// comes back the same.
TEST(XlsxWriter, LargeWorkbooksAreStreamedRowByRow)
{
    Workbook book;
    CellStyle money;
    money.numberFormat = "\"￥\"0.00";
    CellStyle filled;
    filled.fillColor = 0xE6F0FB;
    filled.font.bold = true;
    const uint32_t sMoney = book.styles()->add(money), sFilled = book.styles()->add(filled);
    Worksheet &sheet = book.addSheet("大表");
    // "_x0041_" has the form in which .xlsx escapes a character, here "A", and must come back as
    // typed. The empty text must come back as no cell at all.
    const char *texts[] = {"张三", "销售一部", "_x0041_ 与 <&> \"引号\"", "", "财务部"};
    for (uint32_t r = 0; r < 50000; ++r) {
        for (uint32_t c = 0; c < 20; ++c) {
            // The kinds run diagonally, so each column holds all six and neighbouring cells in a
            // row differ in kind.
            switch ((r + c) % 6) {
            case 0:
                // The index depends on row and column, so the five texts are mixed. Row 0, column
                // 18, for example, gives 18 % 5 = 3, the empty text.
                sheet.setText(r, c, texts[(r * 7 + c) % 5]);
                break;
            case 1:
                // Multiples of a quarter are exact in binary, so these numbers do not need the
                // tolerance of sameNumber16.
                sheet.setNumber(r, c, r * 0.25 - c, sMoney);
                break;
            case 2:
                // r * 20 + c differs for each cell, so a text that lands in the wrong cell cannot
                // pass for the right one.
                sheet.setText(r, c, "编号" + std::to_string(r * 20 + c));
                break;
            case 3:
                sheet.setBlank(r, c, sFilled);
                break;
            case 4:
                sheet.setBoolean(r, c, r % 2 == 0);
                break;
            default:
                sheet.setNumber(r, c, 45000 + r % 365);
                break;
            }
        }
    }
    // Replaces a text, since (17 + 3) % 6 is 2, and so leaves the number of cells at 50,000 * 20.
    sheet.setError(17, 3, CellError::NA);
    sheet.setColumnWidth(1, 20);
    ASSERT_GE(sheet.cellCount(), 1000000u);
    TempDir dir;
    writeXlsx(book, dir.file("大表.xlsx"));
    const Workbook read = readWorkbook(dir.file("大表.xlsx"));
    ASSERT_EQ(read.sheets().size(), 1u);
    expectSameSheet(read.sheets()[0], sheet);
}

// The streamed road (the library writes the package without cells, the rows
// are streamed into the worksheet parts) gives what the library's own road
// gives: our reader, openpyxl and LibreOffice read the same cells, formats,
// widths and sheet states back.
// Every entry of a ZIP package as its local header describes it: the version
// needed to extract it, and whether the header carries a ZIP64 field (id 1).
// Excel refuses small parts whose headers carry ZIP64 fields.
struct LocalHeader {
    std::string name;
    unsigned versionNeeded = 0;
    bool zip64 = false;
};
// Finds the end record, walks the central directory from there and follows each entry to its local
// header. The headers have to be read from the bytes, because what is checked is how they were
// written and not what they unpack to. Without an end record the list is empty, so callers must
// check its size.
std::vector<LocalHeader> localHeaders(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // ZIP numbers are little-endian. The cast to uint8_t keeps bytes from 0x80 up from turning
    // negative where char is signed: the bytes 2D 00 give 45.
    auto u16 = [&](size_t at) { return unsigned(uint8_t(bytes[at])) | unsigned(uint8_t(bytes[at + 1])) << 8; };
    auto u32 = [&](size_t at) { return size_t(u16(at)) | size_t(u16(at + 2)) << 16; };
    std::vector<LocalHeader> out;
    // Searched from the back because the record stands at the end of the package, while the same
    // four bytes might occur by chance in compressed data before it.
    const size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos)
        return out;
    size_t entry = u32(end + 16);
    // The end record gives the number of entries at offset 10 and the start of the directory at
    // 16. An entry has 46 fixed bytes, and the second condition stops the walk where those would
    // no longer fit in the file.
    for (unsigned n = u16(end + 10); n > 0 && entry + 46 <= bytes.size(); --n) {
        // The directory entry holds the position of the local header. The extra fields of the two
        // may differ, so those of the directory would not answer the question.
        const size_t local = u32(entry + 42);
        LocalHeader h;
        h.name = bytes.substr(local + 30, u16(local + 26));
        h.versionNeeded = u16(local + 4);
        // Extra fields follow the name, each with a two-byte id, a two-byte length and its data. A
        // ZIP64 field with 16 bytes of data has id 1 and takes 20 bytes, so the next one starts 4
        // + 16 further on.
        for (size_t at = local + 30 + h.name.size(), stop = at + u16(local + 28); at + 4 <= stop; at += 4 + u16(at + 2))
            h.zip64 = h.zip64 || u16(at) == 1;
        out.push_back(h);
        // The name, extra fields and comment of the entry follow its fixed part, and their three
        // lengths lead to the next entry.
        entry += 46 + u16(entry + 28) + u16(entry + 30) + u16(entry + 32);
    }
    return out;
}

// Writes one workbook by both roads, holds each result against the same expected sheets, and then
// lets openpyxl and LibreOffice read it too. The sheet gathers what the two roads could treat
// differently: spaces at the ends, control characters, invalid bytes, extreme numbers, styled
// blanks and an empty sheet.
TEST(XlsxWriter, StreamedRowsReadBackAsTheLibraryWritesThem)
{
    Workbook book;
    book.setDateSystem(DateSystem::Date1904);
    CellStyle money, date, filled;
    money.numberFormat = "\"￥\"0.00";
    date.numberFormat = "yyyy-mm-dd";
    filled.fillColor = 0xE6F0FB;
    filled.font.bold = true;
    const uint32_t sMoney = book.styles()->add(money), sDate = book.styles()->add(date),
                   sFilled = book.styles()->add(filled);
    Worksheet &s = book.addSheet("数据 'A' 表");
    const char *texts[] = {
        "张三", " leading and trailing ", "x_y 与 <&> \"引号\"", "tab\tline\nfeed\x01\x7F", "bad \xFF\xC3 bytes", "\n"};
    for (uint32_t r = 0; r < 40; ++r) {
        s.setText(r, 0, texts[r % std::size(texts)], r % 2 ? sFilled : 0);
        s.setNumber(r, 1, r * 1234.567 - 1e-7 * r, sMoney);
        s.setNumber(r, 2, 40000 + r * 0.25, sDate);
        s.setBoolean(r, 3, r % 3 == 0);
        s.setBlank(r, 5, sFilled);
        if (r % 7 == 0)
            s.setNumber(r, 27, r == 0 ? 0.1 + 0.2 : r == 7 ? 1e300 : -5e-324);
    }
    s.setError(3, 4, CellError::Div0);
    // .xlsx has no way to store NaN, so the expectation below has #NUM! in this cell.
    s.setNumber(4, 4, std::nan(""));
    // Without a style this cell is dropped on writing, and expectSameSheet leaves it out of what
    // it expects.
    s.setText(5, 4, "");
    s.setColumnWidth(1, 20);
    s.setColumnWidth(27, 3.5);
    s.setDefaultRowHeight(17.25);
    Worksheet &hidden = book.addSheet("隐藏");
    hidden.setNumber(2, 1, 7);
    hidden.setVisibility(SheetVisibility::Hidden);
    book.addSheet("空表");
    // Index 2 is the empty third sheet, so the selection has to be written even where there are no
    // rows to stream.
    book.setActiveSheet(2);

    TempDir dir;
    const std::string streamed = dir.file("streamed.xlsx"), library = dir.file("library.xlsx");
    // The last argument decides between the two roads: 1 makes this small workbook stream, and the
    // largest size_t leaves it to the library.
    writeXlsx(book, streamed, 1);
    writeXlsx(book, library, size_t(-1));
    // Proves that two different roads were taken. Only streamed rows carry their texts inline, and
    // if both files were written alike, the comparison below would show nothing.
    ASSERT_NE(readZipPart(streamed, "xl/worksheets/sheet1.xml").find("inlineStr"), std::string::npos);
    ASSERT_EQ(readZipPart(library, "xl/worksheets/sheet1.xml").find("inlineStr"), std::string::npos);
    // Column index 27 is AB and there are 40 rows, so the range has to include the sparse last
    // column.
    EXPECT_NE(readZipPart(streamed, "xl/worksheets/sheet1.xml").find("<dimension ref=\"A1:AB40\"/>"),
              std::string::npos);
    EXPECT_NE(readZipPart(streamed, "xl/worksheets/sheet3.xml").find("tabSelected=\"1\""), std::string::npos);
    const std::vector<LocalHeader> headers = localHeaders(streamed);
    // Also keeps the loop below from passing on an empty list, which localHeaders gives when it
    // finds no end record.
    ASSERT_GE(headers.size(), 9u);
    for (const LocalHeader &h : headers) {
        EXPECT_FALSE(h.zip64) << h.name;
        // 20 stands for version 2.0 of the ZIP format. ZIP64 would ask for 4.5, written as 45.
        EXPECT_LE(h.versionNeeded, 20u) << h.name;
    }

    for (const std::string &path : {streamed, library}) {
        SCOPED_TRACE(path);
        Workbook read = readWorkbook(path);
        ASSERT_EQ(read.sheets().size(), 3u);
        // The 1904 system is written as 1900: dates keep their calendar value.
        for (const Worksheet *sheet : {&book.sheets()[0]}) {
            // Works on a copy, so the changes that writing is expected to make do not reach the
            // workbook, which is written once more further down.
            Worksheet expected = *sheet;
            // Day 0 of the 1904 system is day 1462 of the 1900 system, so 40000 has to come back
            // as 41462. Only the column with a date format moves; the other numbers stay as they
            // are.
            for (uint32_t r = 0; r < 40; ++r)
                expected.setNumber(r, 2, 40000 + r * 0.25 + 1462, sDate);
            expected.setError(4, 4, CellError::Num);
            // Rows 4, 10, 16 and so on hold the fifth text. Its two invalid bytes each come back
            // as U+FFFD, which is EF BF BD in UTF-8.
            for (uint32_t r = 4; r < 40; r += 6)
                expected.setText(r, 0, "bad \xEF\xBF\xBD\xEF\xBF\xBD bytes", r % 2 ? sFilled : 0);
            expectSameSheet(read.sheets()[0], expected);
        }
        expectSameSheet(read.sheets()[1], book.sheets()[1]);
        EXPECT_EQ(read.sheets()[2].cellCount(), 0u);
        EXPECT_NE(readZipPart(path, "xl/workbook.xml").find("activeTab=\"2\""), std::string::npos);

        // Our reader and writer could share a mistake and still agree with each other, so openpyxl
        // reads the same file and its result is compared with ours.
        const QJsonObject oracle = tabrix::test::runOracle(path);
        ASSERT_FALSE(oracle.isEmpty()) << "the oracle gave nothing (is python3-openpyxl installed?)";
        ASSERT_FALSE(oracle.contains("error")) << tabrix::test::str(oracle["error"]);
        const QJsonArray sheets = oracle["sheets"].toArray();
        ASSERT_EQ(sheets.size(), 3);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(tabrix::test::compareSheet(read.sheets()[i], sheets[qsizetype(i)].toObject()), "") << i;
    }
    // The texts looked for below all stand on the first sheet, so that one is made the active
    // sheet before LibreOffice gets the file.
    book.setActiveSheet(0);
    writeXlsx(book, dir.file("lo.xlsx"), 1);
    const auto shown = tabrix::test::libreOfficeCsv(dir.file("lo.xlsx"), dir.path());
    // Skipping comes last, so the checks above have run even where LibreOffice is missing.
    if (!shown)
        GTEST_SKIP() << "LibreOffice is not installed";
    // This is row 1, where 1234.567 less 1e-7 is shown with two decimals.
    EXPECT_NE(shown->find("￥1234.57"), std::string::npos) << shown->substr(0, 400);
    EXPECT_NE(shown->find("x_y 与 <&>"), std::string::npos) << shown->substr(0, 400);
    EXPECT_NE(shown->find("#DIV/0!"), std::string::npos) << shown->substr(0, 400);
    EXPECT_NE(shown->find("TRUE"), std::string::npos) << shown->substr(0, 400);
}

// A streamed write that fails (the file-size limit with SIGXFSZ ignored makes
// every write past it fail, as a full disk would) in the library's package or
// in the streamed rows: an error in our words, the old file as it was, no
// temporary file left behind.
TEST(XlsxWriter, AFailedStreamedWriteLeavesTheOldFile)
{
    Workbook book;
    Worksheet &s = book.addSheet("大表");
    for (uint32_t r = 0; r < 20000; ++r)
        for (uint32_t c = 0; c < 10; ++c)
            s.setNumber(r, c, r * 10.0 + c + 0.123456789);
    TempDir dir;
    const std::string target = dir.file("out.xlsx");
    // The smaller limit stops the library while it writes its package without cells. The larger
    // one lets that package through and stops the rows that follow.
    for (const rlim_t limit : {rlim_t(2048), rlim_t(256 * 1024)}) {
        SCOPED_TRACE(limit);
        // Written anew in each pass and before the limit is set, so the limit cannot touch it. The
        // temporary stream closes at the end of the statement.
        std::ofstream(target) << "the previous file";
        std::string message;
        {
            // By default the signal ends the process. Ignored, it turns a write past the limit
            // into an ordinary error that the writer can report.
            auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit previous{};
            getrlimit(RLIMIT_FSIZE, &previous);
            rlimit small = previous;
            // Only the soft limit is lowered. A process may raise it again up to the hard limit,
            // which lets the old value be restored without special rights.
            small.rlim_cur = limit;
            setrlimit(RLIMIT_FSIZE, &small);
            try {
                writeXlsx(book, target, 1);
            } catch (const WorkbookError &e) {
                message = e.what();
                EXPECT_EQ(e.kind(), WorkbookErrorKind::CannotWrite);
            }
            // Limit and handler are put back before the first ASSERT, which would leave the
            // function and carry the small limit into the tests that follow.
            setrlimit(RLIMIT_FSIZE, &previous);
            std::signal(SIGXFSZ, previousHandler);
        }
        // The message names the file and says the rest in our words.
        ASSERT_NE(message.find(target), std::string::npos) << message;
        // The path has letters of its own, so only what follows it is checked. If nothing was
        // thrown, the message is empty and the ASSERT above has already failed.
        const std::string rest = message.substr(message.find(target) + target.size());
        // A letter here would mean that an English text from the system or the library had slipped
        // into the message. The cast is needed because isalpha is undefined for negative values,
        // which the bytes of Chinese characters are where char is signed.
        EXPECT_TRUE(std::none_of(rest.begin(), rest.end(), [](char ch) {
            return std::isalpha(static_cast<unsigned char>(ch));
        })) << message;
        if (limit > 100000) { // past the library's small package: the streamed rows failed
            EXPECT_NE(message.find("原文件未改动"), std::string::npos) << message;
        }
        std::ifstream in(target);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the previous file");
        size_t files = 0;
        for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(dir.path()))
            ++files;
        // The one file is the target itself; a second would be a temporary file left behind.
        EXPECT_EQ(files, 1u);
    }
    writeXlsx(book, target, 1); // and without the limit it is written
    expectSameSheet(readWorkbook(target).sheets().at(0), s);
}

// Collects values that change on the way or look as if they should. Here the date system is 1904,
// while the file is written in the 1900 system.
TEST(XlsxWriter, TextsMergesAndDatesThatNeedCare)
{
    Workbook book;
    book.setDateSystem(DateSystem::Date1904);
    CellStyle dateStyle;
    dateStyle.numberFormat = "yyyy-mm-dd hh:mm";
    const uint32_t date = book.styles()->add(dateStyle);
    Worksheet &s = book.addSheet("Sheet'1 数据");
    // The text looks like the .xlsx escape for a carriage return. The writer has to escape it so
    // that a reader does not decode it.
    s.setText(0, 0, "_x000D_ stays as typed");
    s.setText(0, 1, "tab\tline\nfeed\x01 and bad \xFF byte");
    s.setNumber(1, 0, 0.5);                                  // not a date: unchanged
    s.setNumber(1, 1, 43538.25, date);                       // 2023-03-15 06:00 in the 1904 system
    s.setNumber(1, 2, std::nan(""));                         // cannot be stored: #NUM!
    s.merges() = {{4, 4, 6, 6}, {5, 5, 8, 8}, {9, 0, 9, 0}}; // overlapping and single-cell merges are dropped
    // This cell lies in the first merge but is not its top left corner. Its text is kept all the
    // same.
    s.setText(4, 5, "inside a merge");
    TempDir dir;
    writeXlsx(book, dir.file("care.xlsx"));

    const Workbook read = readWorkbook(dir.file("care.xlsx"));
    const Worksheet &r = read.sheets().at(0);
    EXPECT_EQ(r.find(0, 0)->text, "_x000D_ stays as typed");
    // The control character 01 survives, while the byte FF, which is not valid UTF-8, comes back
    // as U+FFFD.
    EXPECT_EQ(r.find(0, 1)->text, "tab\tline\nfeed\x01 and bad \xEF\xBF\xBD byte");
    EXPECT_EQ(r.find(1, 0)->number, 0.5);
    EXPECT_EQ(read.dateSystem(), DateSystem::Date1900);
    // 43538.25 + 1462 = 45000.25, which is 15 March 2023 in the 1900 system, and a quarter of a
    // day is 6 hours.
    EXPECT_EQ(serialToDateTime(r.find(1, 1)->number, read.dateSystem()), (DateTime{2023, 3, 15, 6, 0, 0}));
    EXPECT_EQ(r.find(1, 2)->type, CellType::Error);
    EXPECT_EQ(r.find(1, 2)->error, CellError::Num);
    // The first merge stays. The second shares rows and columns 5 and 6 with it, and the third
    // covers one cell.
    EXPECT_EQ(r.merges(), (std::vector<CellRange>{{4, 4, 6, 6}}));
    EXPECT_EQ(r.find(4, 5)->text, "inside a merge");
    EXPECT_FALSE(r.find(4, 4)); // the merge adds no cell of its own
}

// Each case breaks one rule and must be refused with the right kind of error, while a file already
// at the target keeps its content.
TEST(XlsxWriter, ChecksLimitsBeforeWritingAnything)
{
    TempDir dir;
    const std::string target = dir.file("out.xlsx");
    std::ofstream(target) << "the previous file";
    // Returns a copy of the error, or nothing if the workbook was written, so that the loop can
    // check for a missing error too.
    auto attempt = [&](const Workbook &book) -> std::optional<WorkbookError> {
        try {
            writeXlsx(book, target);
        } catch (const WorkbookError &e) {
            return e;
        }
        return std::nullopt;
    };
    // The cases stand just past their limits: 32,767 characters plus one, and 32 characters for a
    // sheet name that may have 31. "Data" and "DATA" count as the same name.
    struct Case {
        const char *what;
        std::function<void(Workbook &)> build;
        WorkbookErrorKind kind;
    } const cases[] = {
        {"a text over 32,767 characters",
         [](Workbook &b) { b.addSheet("A").setText(3, 2, std::string(kMaxTextChars, 'x') + "中"); },
         WorkbookErrorKind::TooLarge},
        {"no sheet", [](Workbook &) {}, WorkbookErrorKind::CannotWrite},
        {"a name with a slash", [](Workbook &b) { b.addSheet("a/b"); }, WorkbookErrorKind::CannotWrite},
        {"a name of 32 characters", [](Workbook &b) { b.addSheet(std::string(32, 'n')); },
         WorkbookErrorKind::CannotWrite},
        {"names differing in case",
         [](Workbook &b) {
             b.addSheet("Data");
             b.addSheet("DATA");
         },
         WorkbookErrorKind::CannotWrite},
        {"only hidden sheets", [](Workbook &b) { b.addSheet("H").setVisibility(SheetVisibility::Hidden); },
         WorkbookErrorKind::CannotWrite},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Workbook book;
        c.build(book);
        const auto error = attempt(book);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.kind) << error->what();
        // The message has to name the target, even when the cause lies in the workbook and not in
        // the file.
        EXPECT_NE(std::string(error->what()).find(target), std::string::npos) << error->what();
    }
    // The previous file is untouched and no temporary file is left behind.
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the previous file");
    // Checked once after all the cases, as they share one target and one folder: a single write
    // that went through would show here.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // This workbook breaks no rule, so the missing folder is the only reason left for the error.
    Workbook book;
    book.addSheet("A").setNumber(0, 0, 1);
    try {
        writeXlsx(book, "/nonexistent-folder/out.xlsx");
        ADD_FAILURE() << "written";
    } catch (const WorkbookError &e) {
        EXPECT_EQ(e.kind(), WorkbookErrorKind::CannotWrite);
    }
}

// The workbook's active sheet is the one the application shows on opening;
// a hidden one cannot be, so the first visible sheet is shown instead.
TEST(XlsxWriter, OpensOnTheActiveSheet)
{
    TempDir dir;
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "visible");
        Workbook book;
        for (const char *name : {"Sheet1", "Sheet2", "Sheet3"})
            book.addSheet(name).setNumber(0, 0, 1);
        // The sheet made active below is the one hidden in the second pass, so the two passes
        // differ in nothing else.
        book.sheets()[1].setVisibility(hidden ? SheetVisibility::Hidden : SheetVisibility::Visible);
        book.setActiveSheet(1);
        const std::string path = dir.file(hidden ? "hidden.xlsx" : "visible.xlsx");
        writeXlsx(book, path);
        // activeTab counts from 0 and the part names from 1, so index 1 belongs to sheet2.xml.
        // When that sheet is hidden, the mark must be missing there and stand on sheet1.xml
        // instead, so that one sheet is shown as selected.
        EXPECT_EQ(readZipPart(path, "xl/workbook.xml").find("activeTab=\"1\"") != std::string::npos, !hidden);
        EXPECT_EQ(readZipPart(path, "xl/worksheets/sheet2.xml").find("tabSelected=\"1\"") != std::string::npos,
                  !hidden);
        EXPECT_EQ(readZipPart(path, "xl/worksheets/sheet1.xml").find("tabSelected=\"1\"") != std::string::npos, hidden);
    }
}

// Uses the writer's default road, where the test of the streamed rows forces one or the other.
TEST(XlsxWriter, OpenpyxlReadsWhatWeRead)
{
    TempDir dir;
    const std::string path = dir.file("sample.xlsx");
    writeXlsx(tabrix::test::sampleWorkbook(), path);
    const QJsonObject oracle = tabrix::test::runOracle(path);
    // An empty object means that the oracle did not run or gave no answer, while an "error" entry
    // means that it ran and failed. The two are told apart so that a missing installation is easy
    // to recognise.
    ASSERT_FALSE(oracle.isEmpty()) << "the oracle gave nothing (is python3-openpyxl installed?)";
    ASSERT_FALSE(oracle.contains("error")) << tabrix::test::str(oracle["error"]);
    const Workbook read = readWorkbook(path);
    const QJsonArray sheets = oracle["sheets"].toArray();
    ASSERT_EQ(size_t(sheets.size()), read.sheets().size());
    for (size_t i = 0; i < read.sheets().size(); ++i)
        EXPECT_EQ(tabrix::test::compareSheet(read.sheets()[i], sheets[qsizetype(i)].toObject()), "");
}

// Read, write, read: what we read from real files survives our own writing.
TEST(XlsxWriter, CorpusFilesSurviveARoundTrip)
{
    TempDir dir;
    for (const char *name : {"calamine_issue_261.xlsx", "calamine_merge_cells.xlsx", "calamine_date_1904.xlsx",
                             "calamine_errors.xlsx", "calamine_strict_iso_paths.xlsx", "calamine_any_sheets.xlsx"}) {
        SCOPED_TRACE(name);
        // The first reading is the reference, so this test shows only that writing loses nothing
        // of what was read. Whether the reading itself is right is not decided here.
        const Workbook first = readWorkbook(std::string(TABRIX_CORPUS_DIR) + "/" + name);
        writeXlsx(first, dir.file(name));
        const Workbook second = readWorkbook(dir.file(name));
        ASSERT_EQ(second.sheets().size(), first.sheets().size());
        for (size_t i = 0; i < first.sheets().size(); ++i) {
            const Worksheet &a = first.sheets()[i], &b = second.sheets()[i];
            EXPECT_EQ(b.name(), a.name());
            EXPECT_EQ(b.merges(), a.merges()) << a.name();
            ASSERT_EQ(b.cellCount(), a.cellCount()) << a.name();
            for (size_t k = 0; k < a.cellCount(); ++k) {
                const CellView x = a.cellAt(k), y = b.cellAt(k);
                const std::string where = a.name() + " " + cellAddress(x.row, x.col, false);
                // Stops the test at a cell out of place, since the comparisons after it would pair
                // the wrong cells.
                ASSERT_EQ(std::tie(y.row, y.col, y.type), std::tie(x.row, x.col, x.type)) << where;
                EXPECT_EQ(y.text, x.text) << where;
                EXPECT_EQ(y.error, x.error) << where;
                EXPECT_EQ(b.styleOf(y), a.styleOf(x)) << where;
                // Text, error and style have been compared by now; what follows applies to numbers
                // only.
                if (x.type != CellType::Number)
                    continue;
                // Dates keep their calendar value across date systems.
                if (isDateFormat(a.styleOf(x).numberFormat))
                    EXPECT_EQ(serialToDateTime(y.number, second.dateSystem()),
                              serialToDateTime(x.number, first.dateSystem()))
                        << where;
                else
                    EXPECT_PRED2(sameNumber16, y.number, x.number) << where;
            }
        }
    }
}

// LibreOffice, where installed, opens what we write (converted to CSV headless).
TEST(XlsxWriter, LibreOfficeOpensTheFile)
{
    TempDir dir;
    writeXlsx(tabrix::test::sampleWorkbook(), dir.file("lo.xlsx"));
    // Gives no value where LibreOffice is not installed, and the test is then skipped and not
    // failed.
    const auto shown = tabrix::test::libreOfficeCsv(dir.file("lo.xlsx"), dir.path());
    if (!shown)
        GTEST_SKIP() << "LibreOffice is not installed";
    const std::string &csv = *shown;
    // The amount and the count are looked for with their currency sign and label, so this checks
    // the number formats as LibreOffice applies them and not just the stored values.
    EXPECT_NE(csv.find("2024 年 3 月工资"), std::string::npos) << csv.substr(0, 300);
    EXPECT_NE(csv.find("￥1234.56"), std::string::npos) << csv.substr(0, 300);
    EXPECT_NE(csv.find("个数:20"), std::string::npos);
    EXPECT_NE(csv.find("#DIV/0!"), std::string::npos);
}

} // namespace
