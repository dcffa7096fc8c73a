// The .xlsx reader on small packages made here, each showing one structure,
// value kind or fault.

#include "TempDir.h"
#include "XlsxFixtures.h"
#include "workbook/NumberFormat.h"
#include "workbook/WorkbookReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace tabrix::workbook;
using tabrix::test::ZipPart;

namespace {

// A sheet with the number 1 in A1, used where the content does not matter. It is built during
// static initialisation, which works because kMainNs is a constant-initialised pointer and is set
// before that.
const std::string kOneCell = tabrix::test::sheetXml(R"(<row r="1"><c r="A1"><v>1</v></c></row>)");

// googletest makes a new fixture object for each test, so each has its own directory and files
// cannot leak from one test to another.
class XlsxReader : public testing::Test {
protected:
    // The default name is reused within a test: a later call overwrites the earlier package, and
    // the refusal tests look for "book.xlsx" in the message.
    std::string write(const std::vector<ZipPart> &parts, const std::string &name = "book.xlsx")
    {
        const std::string path = dir_.file(name);
        tabrix::test::writeZip(path, parts);
        return path;
    }
    // Reads sheet `index` of a package, failing the test on any error.
    Worksheet readOne(const std::vector<ZipPart> &parts, size_t index = 0)
    {
        auto reader = openWorkbook(write(parts));
        return reader->readSheet(index);
    }
    // The error of opening the package and reading all its sheets.
    std::optional<WorkbookError> failure(const std::vector<ZipPart> &parts)
    {
        // Only a WorkbookError counts as the reader's refusal; a std::runtime_error from writeZip
        // that is none passes through and fails the test. nullopt means that every sheet was read.
        try {
            auto reader = openWorkbook(write(parts));
            for (size_t i = 0; i < reader->sheets().size(); ++i)
                reader->readSheet(i);
        } catch (const WorkbookError &e) {
            // Returned by value, so the error outlives the reader and the handler.
            return e;
        }
        return std::nullopt;
    }
    tabrix::test::TempDir dir_;
};

// Replaces the data of the first part with exactly this name, or appends a new part. The list is
// taken by value, so the caller's package is left as it was.
std::vector<ZipPart> withPart(std::vector<ZipPart> parts, const std::string &name, const std::string &data)
{
    for (ZipPart &p : parts) {
        if (p.name == name) {
            p.data = data;
            return parts;
        }
    }
    parts.push_back({name, data});
    return parts;
}

// Removes the part but not the relationship that points to it, which is how a dangling reference
// is made.
std::vector<ZipPart> withoutPart(std::vector<ZipPart> parts, const std::string &name)
{
    std::erase_if(parts, [&](const ZipPart &p) { return p.name == name; });
    return parts;
}

// ---------------------------------------------------------------------------
// Finding the workbook

TEST_F(XlsxReader, FindsTheWorkbookThroughTheRelationshipsWhateverItsPath)
{
    using tabrix::test::relationships;
    // The r:id is rId1 because relationships() gives that id to the first entry of the list each
    // case passes.
    const std::string book =
        std::string(R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )")
        + R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
        + R"(<sheets><sheet name="数据" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    const std::string types =
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Override PartName="/Main/Book.xml" )"
        R"(ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/></Types>)";
    // What each case resolves: "/Main/Book.xml" has to match the stored MAIN/book.xml, and
    // "../sheets/One.xml" seen from there Sheets/one.XML, both regardless of case. In the second,
    // backslashes count as slashes and "sheet%201.xml" decodes to "sheet 1.xml". In the third,
    // "./s/../one.xml" collapses to Main/one.xml although no folder s exists.
    struct Case {
        const char *what;
        std::vector<ZipPart> parts;
    } const cases[] = {
        {"no xl folder, absolute target, capitalised stored names",
         {{"_rels/.rels", relationships({{"officeDocument", "/Main/Book.xml"}})},
          {"MAIN/book.xml", book},
          {"main/_rels/book.xml.rels", relationships({{"worksheet", "../sheets/One.xml"}})},
          {"Sheets/one.XML", kOneCell}}},
        {"Windows separators in the stored names",
         {{"_rels\\.rels", relationships({{"officeDocument", "Main/Book.xml"}})},
          {"Main\\Book.xml", book},
          {"Main\\_rels\\Book.xml.rels", relationships({{"worksheet", "sheet%201.xml"}})},
          {"Main\\sheet 1.xml", kOneCell}}},
        {"no package relationships: the content types name the main part",
         {{"[Content_Types].xml", types},
          {"Main/Book.xml", book},
          {"Main/_rels/Book.xml.rels", relationships({{"worksheet", "./s/../one.xml"}})},
          {"Main/one.xml", kOneCell}}},
    };
    for (const Case &c : cases) {
        // Adds the case's description to any failure below, since all cases share the same lines.
        SCOPED_TRACE(c.what);
        auto reader = openWorkbook(write(c.parts));
        // Fatal, since the next line takes element 0.
        ASSERT_EQ(reader->sheets().size(), 1u);
        EXPECT_EQ(reader->sheets()[0].name, "数据");
        const Worksheet sheet = reader->readSheet(0);
        ASSERT_TRUE(sheet.find(0, 0));
        EXPECT_EQ(sheet.find(0, 0)->number, 1.0);
    }
}

TEST_F(XlsxReader, ReadsStrictNamespacesAndAnyPrefix)
{
    // Strict files use other namespace addresses than the ones in the fixtures header, so this
    // package is written by hand instead of with the builders.
    const std::string strictRel = "http://purl.oclc.org/ooxml/officeDocument/relationships";
    const std::string pkgRels =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="a" Type=")"
        + strictRel + R"(/officeDocument" Target="wb.xml"/></Relationships>)";
    // The prefixes x and q replace the customary ones, and the ids "s" and "t" have no number in
    // them, so the reader must go by namespace and by the id as written. date1904 is spelled
    // "true" rather than "1".
    const std::string book = R"(<x:workbook xmlns:x="http://purl.oclc.org/ooxml/spreadsheetml/main" xmlns:q=")"
                             + strictRel
                             + R"("><x:workbookPr date1904="true"/><x:sheets><x:sheet name="P" sheetId="1" q:id="s"/>)"
                               R"(<x:sheet name="H" sheetId="2" state="hidden" q:id="t"/></x:sheets></x:workbook>)";
    // Both ids lead to the same part; two sheets sharing one part are listed separately.
    const std::string bookRels =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="s" Type=")"
        + strictRel + R"(/worksheet" Target="p.xml"/><Relationship Id="t" Type=")" + strictRel
        + R"(/worksheet" Target="p.xml"/></Relationships>)";
    // An inline string keeps the text within the sheet, so the package needs no shared strings. B2
    // is row 1, column 1 when counted from zero.
    const std::string sheet = R"(<x:worksheet xmlns:x="http://purl.oclc.org/ooxml/spreadsheetml/main"><x:sheetData>)"
                              R"(<x:row r="2"><x:c r="B2" t="inlineStr"><x:is><x:t>前缀</x:t></x:is></x:c></x:row>)"
                              R"(</x:sheetData></x:worksheet>)";
    auto reader = openWorkbook(
        write({{"_rels/.rels", pkgRels}, {"wb.xml", book}, {"_rels/wb.xml.rels", bookRels}, {"p.xml", sheet}}));
    EXPECT_EQ(reader->dateSystem(), DateSystem::Date1904);
    ASSERT_EQ(reader->sheets().size(), 2u);
    EXPECT_EQ(reader->sheets()[1].visibility, SheetVisibility::Hidden);
    const Worksheet s = reader->readSheet(0);
    ASSERT_TRUE(s.find(1, 1));
    EXPECT_EQ(s.find(1, 1)->text, "前缀");
}

// ---------------------------------------------------------------------------
// Refusals

TEST_F(XlsxReader, RefusesWhatIsNoReadableWorkbookWithTheReason)
{
    using tabrix::test::standardPackage;
    // Nested entities: a0 has 3 characters, a1 repeats it 4 times for 12, and a9 repeats that 5
    // times for 60. The expanded text is tiny, so its size is no reason to refuse; the
    // declarations are.
    const std::string entities =
        std::string(R"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY a0 "lol"><!ENTITY a1 "&a0;&a0;&a0;&a0;">)")
        + R"(<!ENTITY a9 "&a1;&a1;&a1;&a1;&a1;">]><worksheet xmlns=")" + tabrix::test::kMainNs
        + R"("><sheetData><row><c t="inlineStr"><is><t>&a9;</t></is></c></row></sheetData></worksheet>)";
    struct Case {
        const char *what;
        std::vector<ZipPart> parts;
        WorkbookErrorKind kind;
        const char *inDetail;
    } const cases[] = {
        {"no workbook part", {{"readme.txt", "hello"}}, WorkbookErrorKind::NotAWorkbook, "没有工作簿部件"},
        {"a word-processing document",
         {{"_rels/.rels", tabrix::test::relationships({{"officeDocument", "word/document.xml"}})},
          {"word/document.xml", "<document/>"}},
         WorkbookErrorKind::NotAWorkbook,
         "word/document.xml"},
        {"an OpenDocument spreadsheet",
         {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
          {"content.xml", "<x/>"},
          {"META-INF/manifest.xml", "<m/>"}},
         WorkbookErrorKind::Unsupported,
         "OpenDocument"},
        {"a binary workbook (.xlsb)",
         {{"_rels/.rels", tabrix::test::relationships({{"officeDocument", "xl/workbook.bin"}})},
          {"xl/workbook.bin", std::string("\x83\x01\x00", 3)}},
         WorkbookErrorKind::Unsupported,
         ".xlsb"},
        {"an empty workbook part", withPart(standardPackage({kOneCell}), "xl/workbook.xml", ""),
         WorkbookErrorKind::Damaged, "xl/workbook.xml"},
        {"malformed sheet XML", standardPackage({"<worksheet>\n<sheetData>\n<row><c></row></sheetData></worksheet>"}),
         WorkbookErrorKind::Damaged, "xl/worksheets/sheet1.xml 第 3 行：XML 格式错误"},
        {"entity declarations", standardPackage({entities}), WorkbookErrorKind::Damaged, "实体"},
        {"a number that is none", standardPackage({tabrix::test::sheetXml(R"(<row><c r="C7"><v>1,5</v></c></row>)")}),
         WorkbookErrorKind::Damaged, "单元格 C7 的数值无效：1,5"},
        {"a shared string beyond the table",
         standardPackage({tabrix::test::sheetXml(R"(<row><c r="A1" t="s"><v>1</v></c></row>)")},
                         tabrix::test::sharedStringsXml("<si><t>only</t></si>")),
         WorkbookErrorKind::Damaged, "共享字符串"},
        {"a cell address beyond the sheet",
         standardPackage({tabrix::test::sheetXml(R"(<row><c r="XFE1"><v>1</v></c></row>)")}),
         WorkbookErrorKind::Damaged, "XFE1"},
        {"an unknown cell type",
         standardPackage({tabrix::test::sheetXml(R"(<row><c r="A1" t="x"><v>1</v></c></row>)")}),
         WorkbookErrorKind::Damaged, "类型未知"},
        {"a sheet without its part", withoutPart(standardPackage({kOneCell}), "xl/worksheets/sheet1.xml"),
         WorkbookErrorKind::Damaged, "缺少其部件"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Covers opening and reading together, so a case does not fix which of the two steps
        // refuses.
        const auto error = failure(c.parts);
        // Fatal, because the checks below dereference the optional.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.kind) << error->what();
        EXPECT_NE(error->detail().find(c.inDetail), std::string::npos) << error->what();
        EXPECT_NE(std::string(error->what()).find("book.xlsx"), std::string::npos) << error->what();
    }
}

TEST_F(XlsxReader, RefusesEncryptedPartsAndTruncatedArchives)
{
    auto parts = tabrix::test::standardPackage({kOneCell});
    // Only the sheet is encrypted; the workbook part and its relationships stay readable, so the
    // check cannot depend on the first part alone.
    for (ZipPart &p : parts)
        p.encrypted = p.name == "xl/worksheets/sheet1.xml";
    auto error = failure(parts);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), WorkbookErrorKind::Encrypted) << error->what();

    // Overwrites the encrypted package of the first half with a plain one.
    const std::string path = write(tabrix::test::standardPackage({kOneCell}));
    std::string bytes;
    {
        // The inner block closes the input stream before the same file is rewritten below.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Keeps the first half of the bytes. A ZIP archive has its central directory at the end, so
    // the list of entries is lost while the file still starts like a ZIP. The temporary stream is
    // destroyed at the end of the statement, which flushes and closes the file before it is opened
    // again.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size() / 2));
    try {
        openWorkbook(path);
        FAIL() << "a truncated package was opened";
    } catch (const WorkbookError &e) {
        EXPECT_EQ(e.kind(), WorkbookErrorKind::Damaged) << e.what();
    }
}

TEST_F(XlsxReader, RefusesAZipBombEarly)
{
    // 24 MB of blanks inside a sheet compress about a thousand times.
    std::string sheet = tabrix::test::sheetXml("<row><c r=\"A1\"><v>1</v></c></row>" + std::string(24u << 20, ' '));
    auto parts = tabrix::test::standardPackage({sheet});
    // `parts` holds its own copy by now. clear() alone would keep the 24 MB allocated, so
    // shrink_to_fit() asks for the memory back.
    sheet.clear();
    sheet.shrink_to_fit();
    auto reader = openWorkbook(write(parts));
    // Only allowed after write() has returned, because libzip reads the parts' buffers until the
    // archive is closed.
    parts.clear();
    ASSERT_EQ(reader->sheets().size(), 1u); // listing does not touch the sheet
    try {
        // The refusal must come from here: an error in openWorkbook above would lie outside the
        // try and fail the test.
        reader->readSheet(0);
        FAIL() << "the bomb was read";
    } catch (const WorkbookError &e) {
        EXPECT_EQ(e.kind(), WorkbookErrorKind::TooLarge) << e.what();
        // The detail has to say which part is too large.
        EXPECT_NE(e.detail().find("xl/worksheets/sheet1.xml"), std::string::npos) << e.what();
    }
}

TEST_F(XlsxReader, RefusesMoreSharedStringsThanThePartCanHold)
{
    // Two million empty items compress to a few kilobytes: refused after the
    // first few hundred thousand, not after allocating them all.
    std::string items;
    // Each "<si/>" has 5 characters, so 10,000,000 bytes are reserved and the string never regrows
    // in the loop.
    items.reserve(2000000 * 5);
    for (int i = 0; i < 2000000; ++i)
        items += "<si/>";
    auto parts = tabrix::test::standardPackage({kOneCell}, tabrix::test::sharedStringsXml(items));
    items.clear();
    items.shrink_to_fit();
    // Opening succeeds because the strings are not parsed yet.
    auto reader = openWorkbook(write(parts));
    parts.clear();
    try {
        // The sheet holds just a number and refers to no string, yet reading it loads the table
        // and meets the limit.
        reader->readSheet(0);
        FAIL() << "the shared strings were read";
    } catch (const WorkbookError &e) {
        EXPECT_EQ(e.kind(), WorkbookErrorKind::TooLarge) << e.what();
        // The detail must name the part and the limit on shared strings, which tells this refusal
        // from one for the unpacked size of a part.
        EXPECT_NE(e.detail().find("xl/sharedStrings.xml：共享字符串超过"), std::string::npos) << e.what();
    }
}

TEST_F(XlsxReader, ListingReadsNeitherSheetsNorStrings)
{
    // Broken sheet and shared-string parts do not stop the listing.
    auto parts = tabrix::test::standardPackage({"<broken", kOneCell}, "<also broken");
    // The first sheet and the string table are broken XML; the second sheet is sound.
    auto reader = openWorkbook(write(parts));
    ASSERT_EQ(reader->sheets().size(), 2u);
    EXPECT_EQ(reader->sheets()[1].name, "S2");
    // Sheet 1 is the sound one, so the error can only stem from the string table.
    EXPECT_THROW(reader->readSheet(1), WorkbookError); // the strings are needed now
}

TEST_F(XlsxReader, ForgedCountsAllocateNothing)
{
    // The dimension claims the whole sheet, 1,048,576 rows by 16,384 columns or about 17 billion
    // cells, while a single cell exists. Reserving by that claim would exhaust memory.
    const std::string sheet = tabrix::test::sheetXml(R"(<row r="3"><c r="B3" t="s"><v>0</v></c></row>)",
                                                     R"(<dimension ref="A1:XFD1048576"/>)");
    // The counts promise 4,000,000,000 strings, which still fits an unsigned 32-bit number, so the
    // claim parses as a valid count. The table has one item, and the cell's index 0 refers to it.
    const std::string sst = std::string("<sst xmlns=\"") + tabrix::test::kMainNs
                            + R"(" count="4000000000" uniqueCount="4000000000"><si><t>x</t></si></sst>)";
    const Worksheet s = readOne(tabrix::test::standardPackage({sheet}, sst));
    // One cell, however large the claimed dimension is.
    EXPECT_EQ(s.cellCount(), 1u);
    // The used range comes from the cell actually read, not from the dimension, and a range of one
    // cell is written without a colon.
    EXPECT_EQ(s.usedRangeAddress(), "$B$3");
}

} // namespace
