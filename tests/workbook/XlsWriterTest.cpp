// The .xls writer: what it writes is read back by python3-xlrd (an independent
// reader) and by our own reader with the same values, formats and layout.

#include "SampleWorkbook.h"
#include "TempDir.h"
#include "XlsOracle.h"

#include "workbook/WorkbookError.h"
#include "workbook/WorkbookReader.h"
#include "workbook/WorkbookWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace tabrix::workbook;
using namespace tabrix::test;

namespace {

// Writes workbooks built in memory to .xls files in a temporary folder and checks them with
// several readers. Tabrix's own reader compares the whole model, xlrd confirms the bytes
// independently through a JSON dump, and LibreOffice shows the formatted text; the tests using the
// last two are skipped where the program is missing. Further tests cover the colour palette and
// the format's limits, where a refused export must leave the target file and its folder as they
// were.
TEST(XlsWriter, RoundTripKeepsValuesFormatsAndLayout)
{
    const Workbook book = sampleWorkbook();
    TempDir dir;
    const std::string path = dir.file("导出.xls");
    writeXls(book, path);

    const Workbook read = readWorkbook(path);
    // Fatal, because the lines below index both sheets.
    ASSERT_EQ(read.sheets().size(), 2u);
    EXPECT_EQ(read.sheets()[0].name(), "工资表");
    for (size_t i = 0; i < 2; ++i)
        expectSameModel(read.sheets()[i], book.sheets()[i]);
    EXPECT_EQ(read.sheets()[0].usedRangeAddress(), "$A$1:$D$13");

    // A second round keeps everything again.
    writeXls(read, dir.file("again.xls"));
    // The second round is compared with the original workbook, not with the first result, so small
    // changes cannot build up unseen from round to round.
    const Workbook again = readWorkbook(dir.file("again.xls"));
    for (size_t i = 0; i < 2; ++i)
        expectSameModel(again.sheets()[i], book.sheets()[i]);
}

TEST(XlsWriter, XlrdReadsWhatWeWrite)
{
    // Checked first, so that a machine without xlrd skips the test instead of failing it.
    if (!oracleAvailable())
        GTEST_SKIP() << "python3-xlrd is not installed for /usr/bin/python3";
    const Workbook book = sampleWorkbook();
    TempDir dir;
    const std::string path = dir.file("export.xls");
    writeXls(book, path);
    const QJsonObject oracle = runOracle(path);
    // The oracle reports its own failure as an "error" field; without this stop, the lookups below
    // would run on empty JSON.
    ASSERT_FALSE(oracle.contains("error")) << str(oracle["error"]);
    const QJsonArray sheets = oracle["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 2);
    // Our reader agrees with the written model (previous test); xlrd agrees with our reader.
    auto reader = openWorkbook(path);
    for (qsizetype i = 0; i < 2; ++i) {
        const Worksheet sheet = reader->readSheet(size_t(i));
        EXPECT_EQ(str(sheets[i].toObject()["name"]), sheet.name());
        // The whole dump goes along with the sheet, because cells refer by index to a format table
        // that sits at the top level.
        expectSameSheet(sheet, sheets[i].toObject(), oracle, "export.xls");
    }
    // The exact formats and colours, as xlrd resolves them.
    const QJsonArray xfs = oracle["xfs"].toArray();
    const QJsonArray cells = sheets[0].toObject()["cells"].toArray();
    // Finds a cell by row and column, both from 0, and follows element 4 of its array into the
    // format table. A missing cell yields an empty object, whose fields read as empty or zero, so
    // the expectations below fail rather than crash.
    auto xfAt = [&](int row, int col) {
        for (const auto &c : cells) {
            const QJsonArray a = c.toArray();
            if (a[0].toInt() == row && a[1].toInt() == col)
                return xfs[a[4].toInt()].toObject();
        }
        return QJsonObject();
    };
    EXPECT_EQ(str(xfAt(2, 1)["format"]), "￥0.00");
    EXPECT_EQ(str(xfAt(2, 2)["format"]), "\"个数:\"0");
    EXPECT_EQ(str(xfAt(7, 1)["format"]), "0.000");
    EXPECT_TRUE(xfAt(9, 1)["isDate"].toBool());
    EXPECT_EQ(xfAt(0, 0)["fill"].toInteger(), 0xDDEBF7);
    EXPECT_EQ(xfAt(0, 0)["font"].toObject()["color"].toInteger(), 0x1F4E79);
    EXPECT_EQ(str(xfAt(0, 0)["font"].toObject()["name"]), "微软雅黑");
    EXPECT_EQ(sheets[1].toObject()["visibility"].toInt(), 1);
}

TEST(XlsWriter, ColoursBeyondThePaletteTakeTheNearestEntry)
{
    Workbook book;
    Worksheet &s = book.addSheet("Colours");
    // The blue part is i + 1 + 64, at most 134, so nothing carries into the green part and the 70
    // colours stay distinct: the first is 0x010141, the last 0x464686.
    for (uint32_t i = 0; i < 70; ++i) {
        CellStyle st;
        st.fillColor = 0x010101u * (i + 1) + 0x000040u; // 70 greys-and-blues, none in the default palette
        s.setNumber(i, 0, i, book.styles()->add(st));
    }
    TempDir dir;
    writeXls(book, dir.file("c.xls"));
    const Workbook read = readWorkbook(dir.file("c.xls"));
    size_t exact = 0;
    read.sheets()[0].forEachCell([&](const CellView &c) {
        // The wanted colour comes from the workbook in memory at the same position, the other from
        // the file.
        const Color want = s.styleOf(*s.find(c.row, c.col)).fillColor;
        const Color got = read.sheets()[0].styleOf(c).fillColor;
        // Leaves just this call of the lambda. It protects the dereference of the read colour two
        // lines on.
        ASSERT_TRUE(got);
        exact += got == want;
        // Both parts become int before subtracting, since an unsigned difference would wrap. If
        // the first 56 colours took the entries, the 70th would lie 14 steps from the nearest one,
        // inside the limit of 16.
        EXPECT_LE(std::abs(int(*got & 0xFF) - int(*want & 0xFF)), 16);
    });
    // An .xls palette has 56 entries to set, so 56 of the 70 colours must survive unchanged and
    // the other 14 move to a neighbour.
    EXPECT_EQ(exact, 56u);
}

// Beyond the format's limits nothing is written and an existing file stays.
TEST(XlsWriter, RefusesWhatTheFormatCannotHoldAndLeavesTheTargetAlone)
{
    struct Case {
        const char *name;
        std::function<void(Workbook &)> build;
        WorkbookErrorKind kind;
    };
    // Positions count from 0: row index 65536 is row 65537 and column index 256 is column 257,
    // each one past the last that fits.
    const Case cases[] = {
        {"row 65537", [](Workbook &b) { b.addSheet("A").setNumber(65536, 0, 1); }, WorkbookErrorKind::TooLarge},
        {"column 257", [](Workbook &b) { b.addSheet("A").setNumber(0, 256, 1); }, WorkbookErrorKind::TooLarge},
        {"text of 32768 characters",
         [](Workbook &b) { b.addSheet("A").setText(0, 0, std::string(kMaxTextChars + 1, 'y')); },
         WorkbookErrorKind::TooLarge},
        {"merge beyond the rows",
         [](Workbook &b) {
             // No cell lies outside the sheet here, just the end of the merge, so the writer has
             // to check merged ranges as well as cells.
             b.addSheet("A").merges().push_back({65535, 0, 65536, 0});
         },
         WorkbookErrorKind::TooLarge},
        {"too many styles",
         [](Workbook &b) {
             Worksheet &s = b.addSheet("A");
             for (uint32_t i = 0; i < 4000; ++i) {
                 CellStyle st;
                 // A step of 0.05 point is one twentieth, the unit in which .xls stores font
                 // heights. The sizes, from 8 to 207.95, therefore stay distinct in the file, and
                 // the 4000 styles cannot be folded together.
                 st.font.size = 8 + i * 0.05;
                 st.numberFormat = "0." + std::string(i % 7 + 1, '0');
                 s.setNumber(i, 0, 1, b.styles()->add(st));
             }
         },
         WorkbookErrorKind::TooLarge},
        {"no sheets", [](Workbook &) {}, WorkbookErrorKind::CannotWrite},
        {"name too long", [](Workbook &b) { b.addSheet(std::string(32, 'n')); }, WorkbookErrorKind::CannotWrite},
        {"name with a colon", [](Workbook &b) { b.addSheet("a:b"); }, WorkbookErrorKind::CannotWrite},
        {"names equal but for case",
         [](Workbook &b) {
             // Sheet names must differ by more than case, so a plain string comparison would let
             // this pair through.
             b.addSheet("Data");
             b.addSheet("DATA");
         },
         WorkbookErrorKind::CannotWrite},
        {"all sheets hidden", [](Workbook &b) { b.addSheet("A").setVisibility(SheetVisibility::Hidden); },
         WorkbookErrorKind::CannotWrite},
    };
    TempDir dir;
    const std::string path = dir.file("keep.xls");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The stream is a temporary that closes at the end of this statement, so the old content
        // is on disk before the writer starts. It is renewed for each case.
        std::ofstream(path, std::ios::trunc) << "old content";
        Workbook book;
        c.build(book);
        try {
            writeXls(book, path);
            ADD_FAILURE() << "written";
        } catch (const WorkbookError &e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
        std::ifstream in(path);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old content");
        // The folder holds keep.xls and nothing else, so a second entry would be something a
        // failed export left behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "a temporary file is left";
    }
    // The largest sheet the format holds is written.
    Workbook full;
    // The last row and column, one step inside the two refused positions at the top of the table.
    // The write also replaces the old content at the same path.
    full.addSheet("Full").setNumber(65535, 255, 7);
    writeXls(full, path);
    EXPECT_EQ(readWorkbook(path).sheets()[0].find(65535, 255)->number, 7);
}

TEST(XlsWriter, AFolderThatCannotBeWrittenIsAClearError)
{
    Workbook book;
    book.addSheet("A").setNumber(0, 0, 1);
    try {
        // Relies on the folder not existing. The failure must arrive as a WorkbookError that names
        // the target; an exception of another type would pass the catch and fail the test.
        writeXls(book, "/nonexistent-folder/out.xls");
        ADD_FAILURE() << "written";
    } catch (const WorkbookError &e) {
        EXPECT_EQ(e.kind(), WorkbookErrorKind::CannotWrite);
        EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/out.xls"), std::string::npos);
    }
}

// LibreOffice, where installed, opens what we write (converted to CSV headless).
TEST(XlsWriter, LibreOfficeOpensTheFile)
{
    TempDir dir;
    // Written before LibreOffice is looked for, so the export itself runs on machines without it
    // too.
    writeXls(sampleWorkbook(), dir.file("lo.xls"));
    const auto shown = libreOfficeCsv(dir.file("lo.xls"), dir.path());
    if (!shown)
        GTEST_SKIP() << "LibreOffice is not installed";
    const std::string &csv = *shown;
    EXPECT_NE(csv.find("2024 年 3 月工资"), std::string::npos) << csv.substr(0, 300);
    EXPECT_NE(csv.find("张三"), std::string::npos);
    // The CSV holds text as displayed: the number 20 appears with its prefix because LibreOffice
    // applied the cell's number format.
    EXPECT_NE(csv.find("个数:20"), std::string::npos);
}

} // namespace
