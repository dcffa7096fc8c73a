// The .xls reader on hand-made workbook streams: one feature or one fault each.

#include "BiffBuilder.h"
#include "TempDir.h"

#include "workbook/NumberFormat.h"
#include "workbook/WorkbookError.h"
#include "workbook/WorkbookReader.h"
#include "workbook/biff/ByteSource.h"
#include "workbook/biff/XlsReader.h"

#include <gtest/gtest.h>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-stdio.h>

#include <filesystem>
#include <functional>

using namespace tabrix::workbook;
using namespace tabrix::test;

namespace {

// Builds .xls record streams byte by byte in memory, runs the reader over them and compares the
// resulting sheets, styles and errors with values worked out by hand. A stream starts with the
// globals, where boundSheet announces a sheet, and sheetStart with the same index then opens that
// sheet's body. Tests of good input go through readOnlySheet or open a reader themselves; the
// table of broken streams goes through refusal, which turns the thrown error into a value. The
// container tests at the end wrap such a stream in a real compound file on disk and enter through
// openWorkbook. The name below is a label for the in-memory streams, and refusal expects it in the
// error text.
const std::string kName = "/data/test.xls";

// Returns the sheet after the local reader is gone, so the tests also rely on a Worksheet keeping
// its texts and styles without its reader.
Worksheet readOnlySheet(const BiffBuilder &b)
{
    auto reader = biff::openBiffStream(b.data(), kName);
    return reader->readSheet(0);
}

// Opens the stream and reads each listed sheet inside one try block, because some faults show in
// the globals and others not until a sheet body is read. The error comes back by value, so callers
// can check its kind and text after the catch.
WorkbookError refusal(const BiffBuilder &b, bool readSheets = true)
{
    try {
        auto reader = biff::openBiffStream(b.data(), kName);
        for (size_t i = 0; readSheets && i < reader->sheets().size(); ++i)
            reader->readSheet(i);
    } catch (const WorkbookError &e) {
        EXPECT_NE(std::string(e.what()).find(kName), std::string::npos) << e.what();
        return e;
    }
    ADD_FAILURE() << "read without an error";
    return WorkbookError(WorkbookErrorKind::CannotRead, kName);
}

// Makes the row, column and XF index that start the single-cell records here; callers chain the
// value onto the result. Row and column count from 0. The styles test numbers its first added XF
// 16, so the default 15 lies just below the added ones.
Bytes cell(uint16_t row, uint16_t col, uint16_t xf = 15)
{
    Bytes b;
    b.u16(row).u16(col).u16(xf);
    return b;
}

TEST(XlsReader, NumbersInEveryEncoding)
{
    BiffBuilder b;
    minimalGlobals(b);
    b.boundSheet("Data").eof();
    b.sheetStart(0);
    b.record(0x0203, cell(0, 0).f64(3.14159));
    // The low two bits of this packed number are flags: bit 1 marks an integer, bit 0 a division
    // by 100. The value sits in the upper 30 bits, so the reader must shift it down with its sign
    // kept to get -1234 back.
    b.record(0x027E, cell(1, 0).u32(uint32_t(-1234) << 2 | 2)); // integer
    b.record(0x027E, cell(2, 0).u32(uint32_t(12345) << 2 | 3)); // integer / 100
    // With bit 1 clear, the upper 30 bits are the top of a double whose other bits are zero:
    // 0x3FF40000 followed by 32 zero bits is 1.25.
    b.record(0x027E, cell(3, 0).u32(0x3FF40000u));              // 1.25 as a truncated double
    b.record(0x027E, cell(4, 0).u32(0x40290000u | 1));          // 12.5 / 100
    // One record holds a run of cells: row 5, first column 1, three pairs of XF and packed number,
    // then the last column, 3. The last column comes after the pairs, so the number of pairs
    // follows from the record length.
    Bytes mulrk;                                                // B6, C6, D6
    mulrk.u16(5).u16(1);
    for (uint32_t v : {7u, 8u, 9u})
        mulrk.u16(15).u32(v << 2 | 2);
    b.record(0x00BD, mulrk.u16(3));
    b.eof();

    const Worksheet s = readOnlySheet(b);
    EXPECT_EQ(s.find(0, 0)->number, 3.14159);
    EXPECT_EQ(s.find(1, 0)->number, -1234);
    // The comparison is exact. Dividing 12345 by 100 gives the double nearest to 123.45, while
    // multiplying by 0.01 would bring in a second rounding.
    EXPECT_EQ(s.find(2, 0)->number, 123.45);
    EXPECT_EQ(s.find(3, 0)->number, 1.25);
    EXPECT_EQ(s.find(4, 0)->number, 0.125);
    EXPECT_EQ(s.find(5, 1)->number, 7);
    EXPECT_EQ(s.find(5, 2)->number, 8);
    EXPECT_EQ(s.find(5, 3)->number, 9);
    EXPECT_EQ(s.usedRangeAddress(), "$A$1:$D$6");
}

TEST(XlsReader, SharedStringsSplitAcrossContinueRecords)
{
    BiffBuilder g;
    minimalGlobals(g);
    g.boundSheet("S");
    Bytes sst;
    // The first number counts uses of strings, the second the distinct strings stored. Three cells
    // refer to the table although four uses are claimed, and the read must still succeed.
    sst.u32(4).u32(3);
    // The length counts characters, not bytes: 6 are declared and 3 stand here, so the reader
    // still owes 3 when the record ends. Flag 0 means one byte per character.
    sst.u16(6).u8(0).raw("abc"); // "abcdef", split after "abc" ...
    Bytes cont1;
    // When a record boundary falls inside the characters, the continuation opens with a fresh flag
    // byte, so the character width can change in mid-string. Taking that byte for text, or keeping
    // the old width, would garble the rest.
    cont1.u8(1).wide(u"d\u4E2D\u6587");            // ... continuing as UTF-16 "d中文"
    // Flag 0x08 adds a run count before the characters and 4 bytes per run after them. Those 4
    // bytes must be skipped, or the next string's length would be read from the wrong place.
    cont1.u16(2).u8(0x08).u16(1).raw("hi").u32(0); // "hi" with one rich-text run
    // Flag 0x05 combines wide characters (0x01) with phonetic data (0x04), whose size of 4 bytes
    // comes before the text. One of the 3 characters fits here; the other two and the 4 bytes
    // follow in the next record.
    cont1.u16(3).u8(0x05).u32(4).wide(u"\u5F20");  // "张三丰" with phonetic data, split
    Bytes cont2;
    cont2.u8(1).wide(u"\u4E09\u4E30").raw("PHON");
    g.record(0x00FC, sst).record(0x003C, cont1).record(0x003C, cont2).eof();
    g.sheetStart(0);
    g.record(0x00FD, cell(0, 0).u32(0)).record(0x00FD, cell(1, 0).u32(1)).record(0x00FD, cell(2, 0).u32(2));
    g.eof();

    const Worksheet s = readOnlySheet(g);
    EXPECT_EQ(s.find(0, 0)->text, "abcd中文");
    EXPECT_EQ(s.find(1, 0)->text, "hi");
    EXPECT_EQ(s.find(2, 0)->text, "张三丰");
}

TEST(XlsReader, FormulaResultsIncludingTextInAContinuedStringRecord)
{
    BiffBuilder b;
    minimalGlobals(b);
    b.boundSheet("F").eof();
    b.sheetStart(0);
    // Writes a formula cell in column 0 with the given 8-byte result. The formula itself has
    // length 0, so the value can come from nowhere but the stored result.
    auto formula = [&](uint16_t row, const Bytes &value) {
        Bytes f = cell(row, 0);
        for (uint8_t v : value.data())
            f.u8(v);
        b.record(0x0006, f.u16(0).u32(0).u16(0));
    };
    // Packs a result that is not a number into the same 8 bytes: the kind in byte 0, the value in
    // byte 2 and 0xFFFF in the last two. Read as a double, such a pattern would be a NaN, which is
    // how the reader can tell it from a numeric result.
    auto special = [](uint8_t kind, uint8_t value) {
        return Bytes().u8(kind).u8(0).u8(value).u8(0).u8(0).u8(0).u16(0xFFFF);
    };
    formula(0, Bytes().f64(42.5));
    // The result says no more than that text follows. The reader has to remember this cell until
    // the STRING record comes, and a record in between must not make it forget.
    formula(1, special(0, 0));        // text, in the STRING record below
    b.record(0x04BC, Bytes().u32(0)); // a SHRFMLA may stand between
    const std::string x(5000, 'x');
    // Declares 5002 characters and carries 5000 as single bytes; the last two come as UTF-16 in
    // the continuation, behind a flag byte of their own.
    b.record(0x0207, Bytes().u16(uint16_t(x.size() + 2)).u8(0).raw(x));
    b.record(0x003C, Bytes().u8(1).wide(u"\u5143\u6574"));
    formula(2, special(1, 1));    // TRUE
    formula(3, special(2, 0x07)); // #DIV/0!
    formula(4, special(3, 0));    // empty text
    // The sheet ends while the text is still awaited. The cell must be kept as a text cell; its
    // content is not checked.
    formula(5, special(0, 0));    // text whose STRING record is missing
    b.eof();

    const Worksheet s = readOnlySheet(b);
    EXPECT_EQ(s.find(0, 0)->number, 42.5);
    EXPECT_EQ(s.find(1, 0)->text, x + "元整");
    EXPECT_EQ(s.find(2, 0)->type, CellType::Boolean);
    EXPECT_TRUE(s.find(2, 0)->boolean);
    EXPECT_EQ(s.find(3, 0)->error, CellError::Div0);
    EXPECT_EQ(s.find(4, 0)->type, CellType::Text);
    EXPECT_EQ(s.find(4, 0)->text, "");
    EXPECT_EQ(s.find(5, 0)->type, CellType::Text);
}

TEST(XlsReader, Biff5TextsInTheCodePage)
{
    const std::string gbkSheet = "\xB9\xA4\xD7\xCA"; // 工资
    const std::string gbkText = "\xD5\xC5\xC8\xFD";  // 张三
    BiffBuilder b;
    minimalGlobals(b, 0x0500);
    // Selects code page 936 (GBK). Byte strings of this older format carry no encoding of their
    // own, so both the sheet name and the cell texts depend on this value.
    b.record(0x0042, Bytes().u16(936));
    b.record(0x0022, Bytes().u16(1)); // 1904 dates
    b.boundSheet(gbkSheet, 0, 0, false).eof();
    b.sheetStart(0, 0x0500);
    // The length counts bytes here: 4 for the two characters.
    b.record(0x0204, cell(0, 0).u16(uint16_t(gbkText.size())).raw(gbkText));
    // The literal is split because a hex escape takes as many hex digits as follow it: written in
    // one piece, \x80abc would be a single oversized escape. The length 5 is the 2 bad bytes plus
    // "abc".
    b.record(0x0204, cell(0, 1).u16(5).raw("\xFF\x80"
                                           "abc")); // invalid GBK
    b.eof();

    auto reader = biff::openBiffStream(b.data(), kName);
    // Fatal, because the next line indexes the list.
    ASSERT_EQ(reader->sheets().size(), 1u);
    EXPECT_EQ(reader->sheets()[0].name, "工资");
    EXPECT_EQ(reader->dateSystem(), DateSystem::Date1904);
    const Worksheet s = reader->readSheet(0);
    EXPECT_EQ(s.find(0, 0)->text, "张三");
    // Undecodable bytes must neither fail the read nor swallow the readable text after them. How
    // many replacement characters appear is left open.
    const std::string odd(s.find(0, 1)->text);
    EXPECT_NE(odd.find("abc"), std::string::npos);
    EXPECT_NE(odd.find("\uFFFD"), std::string::npos);
}

TEST(XlsReader, StylesFromFontsFormatsPaletteAndXf)
{
    BiffBuilder b;
    minimalGlobals(b);
    Bytes font; // 14 pt, bold italic, double underline, palette colour 10
    // The height is in twentieths of a point (280 / 20 = 14), 0x02 is the italic bit, 10 the
    // colour index, 700 the bold weight and the 2 after the next field a double underline.
    font.u16(280).u16(0x02).u16(10).u16(700).u16(0).u8(2).u8(0).u8(0).u8(0).str8("Cambria");
    b.record(0x0031, font);                                   // font index 5 (there is no 4)
    // The byte 0xA5 must come out as the two-byte UTF-8 form of the yen sign, or neither the
    // format comparison nor the currency check below would hold.
    b.record(0x041E, Bytes().u16(164).str16("\"\xA5\"0.00")); // "¥"0.00 in Latin-1
    Bytes palette;
    // Colour indexes 0 to 7 are fixed and the palette starts at 8, so index 10 means the third
    // entry, 0x778899. The fourth byte of an entry is padding.
    palette.u16(3); // indexes 8, 9, 10 as R, G, B, 0
    for (uint8_t v : {0x11, 0x22, 0x33, 0x00, 0x44, 0x55, 0x66, 0x00, 0x77, 0x88, 0x99, 0x00})
        palette.u8(v);
    b.record(0x0092, palette);
    Bytes xf; // font 5, format 164, centred, top, wrapped; thin red left, thick bottom; solid fill index 9
    // In the alignment byte, 0x02 is centred, 0x08 is wrapping and the vertical bits are 0, which
    // means top.
    xf.u16(5).u16(164).u16(0x0001).u8(0x02 | 0x08 | 0x00).u8(0).u8(0).u8(0);
    // The first word holds the line styles in 4-bit groups (left 1 = thin, bottom 5 = thick) and
    // the left colour from bit 16, where 2 is the fixed red. The second holds the bottom colour
    // from bit 7 (index 8, so 0x112233) and the fill pattern from bit 26 (1 = solid). The last
    // field is the fill colour, index 9.
    xf.u32(0x1 | 0x5 << 12 | 2u << 16).u32(8u << 7 | 1u << 26).u16(9);
    b.record(0x00E0, xf); // XF 16
    Bytes date;
    // No format record for number 14 is added here, so the date format has to come from the
    // reader's built-in formats.
    date.u16(0).u16(14).u16(0x0001).u8(0x20).u8(0).u8(0).u8(0).u32(0).u32(0).u16(0x20C0);
    b.record(0x00E0, date); // XF 17: built-in date format 14
    b.boundSheet("Styled").eof();
    b.sheetStart(0);
    b.record(0x0203, cell(0, 0, 16).f64(1));
    b.record(0x0203, cell(1, 0, 17).f64(45000));
    b.record(0x0201, cell(2, 2, 16));         // a styled blank
    b.record(0x0203, cell(3, 0, 999).f64(2)); // an XF the workbook does not have
    b.eof();

    const Worksheet s = readOnlySheet(b);
    const CellStyle &st = s.styleOf(*s.find(0, 0));
    EXPECT_EQ(st.font.name, "Cambria");
    EXPECT_EQ(st.font.size, 14);
    EXPECT_TRUE(st.font.bold);
    EXPECT_TRUE(st.font.italic);
    EXPECT_EQ(st.font.underline, Underline::Double);
    EXPECT_EQ(st.font.color, 0x778899u);
    EXPECT_EQ(st.numberFormat, "\"¥\"0.00");
    EXPECT_TRUE(isCurrencyFormat(st.numberFormat));
    EXPECT_EQ(st.horizontal, HorizontalAlignment::Center);
    EXPECT_EQ(st.vertical, VerticalAlignment::Top);
    EXPECT_TRUE(st.wrapText);
    EXPECT_EQ(st.left.style, BorderStyle::Thin);
    EXPECT_EQ(st.left.color, 0xFF0000u);
    EXPECT_EQ(st.bottom.style, BorderStyle::Thick);
    EXPECT_EQ(st.bottom.color, 0x112233u);
    EXPECT_EQ(st.right.style, BorderStyle::None);
    EXPECT_EQ(st.fillColor, 0x445566u);
    EXPECT_TRUE(isDateFormat(s.styleOf(*s.find(1, 0)).numberFormat));
    EXPECT_EQ(s.find(2, 2)->type, CellType::Empty);
    EXPECT_EQ(s.styleOf(*s.find(2, 2)), st);
    // A style index out of range does not reject the file: the cell keeps its value and gets style
    // 0.
    EXPECT_EQ(s.find(3, 0)->style, 0u);
    // The styled blank in C3 widens the range to column C, and the cell with the unknown XF takes
    // it down to row 4.
    EXPECT_EQ(s.usedRangeAddress(), "$A$1:$C$4");
}

TEST(XlsReader, LayoutMergesWidthsHeightsAndEmbeddedCharts)
{
    BiffBuilder b;
    minimalGlobals(b);
    b.boundSheet("Layout", 1).eof();
    b.sheetStart(0);
    b.record(0x0225, Bytes().u16(0).u16(300)); // default row height 15 pt
    b.record(0x0055, Bytes().u16(10));
    // Columns 1 to 3 (B to D), with the width in 1/256 of a character: 20 * 256 gives 20.0.
    b.record(0x007D, Bytes().u16(1).u16(3).u16(20 * 256).u16(15).u16(0).u16(0));
    // The range runs to column 300 but the sheet ends at 255, so it must be cut there. The hidden
    // flag wins over the stored width of 5000, and the width reads as 0.
    b.record(0x007D, Bytes().u16(4).u16(300).u16(5000).u16(15).u16(1).u16(0)); // hidden, past column 255
    Bytes row;
    // Heights are in twentieths of a point, so 600 is 30. Of the flags, 0x40 marks a height set by
    // hand and 0x20 a hidden row. Row 3 has neither and so reports no height of its own.
    b.record(0x0208, Bytes().u16(2).u16(0).u16(1).u16(600).u16(0).u16(0).u16(0x0140).u16(15)); // custom 30 pt
    b.record(0x0208, Bytes().u16(3).u16(0).u16(1).u16(300).u16(0).u16(0).u16(0x0100).u16(15)); // default
    b.record(0x0208, Bytes().u16(4).u16(0).u16(1).u16(300).u16(0).u16(0).u16(0x0120).u16(15)); // hidden
    b.record(0x0203, cell(0, 0).f64(1));
    // A chart is a complete substream nested in the sheet. Its cell must not land in the sheet,
    // and its end record must not end the sheet, which goes on with A2 below.
    b.bof(0x0020); // an embedded chart
    b.record(0x0203, cell(9, 9).f64(99));
    b.eof();
    b.record(0x0203, cell(1, 0).f64(2));
    Bytes merges;
    // The file stores first row, last row, first column, last column, while CellRange takes both
    // first values and then both last ones: 0, 1, 0, 2 becomes {0, 0, 1, 2}. The third range runs
    // from row 7 to row 6 and is left out of the result.
    merges.u16(3).u16(0).u16(1).u16(0).u16(2).u16(5).u16(5).u16(0).u16(3).u16(7).u16(6).u16(0).u16(
        0); // last one inverted
    b.record(0x00E5, merges);
    b.eof();

    auto reader = biff::openBiffStream(b.data(), kName);
    EXPECT_EQ(reader->sheets()[0].visibility, SheetVisibility::Hidden);
    const Worksheet s = reader->readSheet(0);
    EXPECT_EQ(s.cellCount(), 2u);
    EXPECT_FALSE(s.find(9, 9));
    EXPECT_EQ(s.merges(), (std::vector<CellRange>{{0, 0, 1, 2}, {5, 0, 5, 3}}));
    EXPECT_EQ(s.columnWidth(2), 20.0);
    EXPECT_EQ(s.columnWidth(255), 0.0);
    // Columns 1 to 3 and 4 to 255 make 3 + 252 = 255 entries; column 0 has none and falls back to
    // the default width.
    EXPECT_EQ(s.columnWidths().size(), 255u);
    EXPECT_EQ(s.defaultColumnWidth(), 10.0);
    EXPECT_EQ(s.defaultRowHeight(), 15.0);
    EXPECT_EQ(s.rowHeight(2), 30.0);
    EXPECT_FALSE(s.rowHeight(3));
    EXPECT_EQ(s.rowHeight(4), 0.0);
}

// Forged and broken streams: each is refused with the kind and the place.
TEST(XlsReader, BrokenStreamsAreRefusedWithTheirPlace)
{
    // Each case builds its own stream and names the error kind and a piece of the message, so a
    // refusal for another reason does not pass.
    struct Case {
        const char *name;
        std::function<void(BiffBuilder &)> build;
        WorkbookErrorKind kind;
        const char *mentions;
    };
    const Case cases[] = {
        {"sheet offset past the end",
         [](BiffBuilder &b) {
             minimalGlobals(b);
             b.boundSheet("Far").eof();
             // Moves the announced start of sheet 0 far beyond the data. The refusal must name the
             // sheet, because no record exists there that could be named.
             b.pointSheet(0, 0x7FFFFFFF);
         },
         WorkbookErrorKind::Damaged, "工作表“Far”的起始位置"},
        {"sheet offset not at a BOF",
         [](BiffBuilder &b) {
             minimalGlobals(b);
             b.boundSheet("Odd").eof();
             // The sheet's start leads to a NUMBER record where a BOF has to stand.
             b.pointSheet(0).record(0x0203, cell(0, 0).f64(1)).eof();
         },
         WorkbookErrorKind::Damaged, "BOF"},
        {"shared string out of range",
         [](BiffBuilder &b) {
             minimalGlobals(b);
             b.boundSheet("S").record(0x00FC, Bytes().u32(1).u32(1).str16("a")).eof();
             // The table holds one string, so index 7 is out of range. Records are counted from 1
             // with the sheet's BOF first, which makes this cell record 2.
             b.sheetStart(0).record(0x00FD, cell(0, 0).u32(7)).eof();
         },
         WorkbookErrorKind::Damaged, "第 2 条记录（LABELSST）"},
        {"record shorter than its fields",
         [](BiffBuilder &b) {
             minimalGlobals(b);
             b.boundSheet("Short").eof();
             // A NUMBER body takes 14 bytes, 6 for the cell and 8 for the double; this one has 6 +
             // 2 = 8.
             b.sheetStart(0).record(0x0203, cell(0, 0).u16(1)).eof();
         },
         WorkbookErrorKind::Damaged, "工作表“Short”第 2 条记录（NUMBER）长度不符"},
        {"record longer than the stream",
         [](BiffBuilder &b) {
             minimalGlobals(b);
             b.boundSheet("Cut").eof();
             b.sheetStart(0).record(0x0203, cell(0, 0).f64(1));
             // The record just written takes 18 bytes, a 4-byte header and 14 of content, so size
             // - 18 is where its header starts. Stored low byte first, the value keeps type 0x0203
             // and sets the length to 0xFFF0, far past the end. The patch must come straight after
             // that record, since the offset counts back from the end.
             b.patch32(b.data().size() - 18, 0xFFF00203);
         },
         WorkbookErrorKind::Damaged, "超出数据流末尾"},
        {"string cut inside the SST",
         [](BiffBuilder &b) {
             minimalGlobals(b);
             // The string declares 50 characters and supplies 3, with no continuation record after
             // it.
             b.boundSheet("S").record(0x00FC, Bytes().u32(1).u32(1).u16(50).u8(0).raw("abc")).eof();
             b.sheetStart(0).eof();
         },
         WorkbookErrorKind::Damaged, "SST"},
        {"password to open", [](BiffBuilder &b) { b.bof(0x0005).record(0x002F, Bytes().u16(1).u16(1).u16(1)).eof(); },
         WorkbookErrorKind::Encrypted, ""},
        {"Excel 4.0 worksheet", [](BiffBuilder &b) { b.record(0x0409, Bytes().u16(0).u16(0x0010).u16(0)); },
         WorkbookErrorKind::Unsupported, "Excel 4.0"},
        {"workspace file", [](BiffBuilder &b) { b.bof(0x0100).eof(); }, WorkbookErrorKind::Unsupported, "工作区"},
        {"no BOF", [](BiffBuilder &b) { b.record(0x0203, cell(0, 0).f64(1)); }, WorkbookErrorKind::Damaged, "BOF"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BiffBuilder b;
        c.build(b);
        const WorkbookError e = refusal(b);
        EXPECT_EQ(e.kind(), c.kind) << e.what();
        // An empty mention is found in any text, so the password case checks the kind alone.
        EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
}

// Counts and dimensions in the file are claims, not sizes: a forged count
// allocates nothing, and the cells are bounded by the records present.
TEST(XlsReader, ForgedCountsAllocateNothing)
{
    BiffBuilder b;
    minimalGlobals(b);
    // Claims over four billion strings and holds one. Unlike a string cut in its middle, a table
    // that ends after a complete string is accepted with what it has.
    b.boundSheet("Forged").record(0x00FC, Bytes().u32(0xFFFFFFFF).u32(0xFFFFFFFF).str16("only")).eof();
    b.sheetStart(0);
    b.record(0x0200, Bytes().u32(0).u32(0xFFFFFFFF).u16(0).u16(0xFFFF).u16(0)); // DIMENSIONS
    // One range follows the claimed 65535: row 0, columns 0 to 1. The number of merges must come
    // from the bytes present.
    b.record(0x00E5, Bytes().u16(0xFFFF).u16(0).u16(0).u16(0).u16(1));          // 65535 merges claimed
    // The last cell an .xls sheet can hold, so the bounds check must let it through while dropping
    // the one after it.
    b.record(0x00FD, cell(65535, 255).u32(0));
    b.record(0x0203, cell(1, 60000).f64(1)); // beyond any sheet: dropped
    b.eof();
    const Worksheet s = readOnlySheet(b);
    EXPECT_EQ(s.cellCount(), 1u);
    EXPECT_EQ(s.find(65535, 255)->text, "only");
    EXPECT_EQ(s.merges().size(), 1u);
}

// Listing the sheets reads the globals substream and nothing after it.
TEST(XlsReader, ListingReadsOnlyTheGlobals)
{
    // Serves the bytes from memory and remembers the furthest position handed out, which shows how
    // much of the stream a step has touched.
    class CountingSource final : public biff::ByteSource {
    public:
        explicit CountingSource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
        uint64_t size() const override { return bytes_.size(); }
        size_t readAt(uint64_t offset, uint8_t *dst, size_t n) override
        {
            // Adds the bytes delivered, not the bytes asked for. A block request that runs past
            // the end would otherwise lift the mark above size() and break the final equality.
            const size_t got = biff::MemorySource(bytes_).readAt(offset, dst, n);
            highest = std::max<uint64_t>(highest, offset + got);
            return got;
        }
        uint64_t highest = 0;

    private:
        std::vector<uint8_t> bytes_;
    };
    BiffBuilder b;
    minimalGlobals(b);
    b.boundSheet("Big").eof();
    b.sheetStart(0);
    // 60000 rows of 4 cells at 18 bytes each come to 4,320,000 bytes, well above the 512 KiB limit
    // checked below, so reading the whole stream on opening cannot go unnoticed.
    for (uint32_t row = 0; row < 60000; ++row) {
        for (uint16_t col = 0; col < 4; ++col)
            b.record(0x0203, cell(uint16_t(row), col).f64(row * 4.0 + col));
    }
    b.eof();
    auto source = std::make_unique<CountingSource>(b.data());
    // Taken before the source is moved away. The pointer stays valid just as long as the reader
    // keeps the source, so the reader must outlive its uses.
    CountingSource *counter = source.get();
    auto reader = biff::openBiffStream(std::move(source), kName);
    ASSERT_EQ(reader->sheets().size(), 1u);
    // Must be checked before readSheet, which moves the mark to the end. The limit leaves room for
    // reading ahead in blocks.
    EXPECT_LE(counter->highest, 512u * 1024u) << "of " << counter->size();
    const Worksheet s = reader->readSheet(0);
    EXPECT_EQ(s.cellCount(), 240000u);
    EXPECT_EQ(s.find(59999, 3)->number, 239999.0);
    EXPECT_EQ(counter->highest, counter->size());
}

} // namespace

namespace {

// Writes a compound file holding the named streams.
void writeCompoundFile(const std::string &path,
                       const std::vector<std::pair<std::string, std::vector<uint8_t>>> &streams)
{
    GError *err = nullptr;
    GsfOutput *sink = gsf_output_stdio_new(path.c_str(), &err);
    // A failed ASSERT leaves this helper alone, not the calling test, which then goes on to open
    // whatever file is there.
    ASSERT_NE(sink, nullptr);
    GsfOutfile *ole = gsf_outfile_msole_new(sink);
    // Streams are written one after another, each closed before the next is created and before the
    // container itself is closed, since that last step completes the file's directory.
    for (const auto &[name, bytes] : streams) {
        GsfOutput *child = gsf_outfile_new_child(ole, name.c_str(), FALSE);
        ASSERT_TRUE(gsf_output_write(child, bytes.size(), bytes.data()));
        ASSERT_TRUE(gsf_output_close(child));
        g_object_unref(child);
    }
    ASSERT_TRUE(gsf_output_close(GSF_OUTPUT(ole)));
    g_object_unref(ole); // closing the compound file closed its sink
    g_object_unref(sink);
}

TEST(XlsContainer, TheWorkbookStreamIsFoundByNameOrTheFileIsNamed)
{
    BiffBuilder b;
    minimalGlobals(b);
    b.boundSheet("One").eof();
    b.sheetStart(0).record(0x0203, cell(0, 0).f64(5)).eof();
    // Zeros will do where the stream names alone decide the outcome. In the last case they are the
    // workbook stream itself and lack a BOF.
    const std::vector<uint8_t> filler(5000, 0);
    struct Case {
        const char *name;
        std::vector<std::pair<std::string, std::vector<uint8_t>>> streams;
        // Empty means the file must open; otherwise it holds the expected error kind.
        std::optional<WorkbookErrorKind> refusal;
        const char *mentions;
    };
    // In the third case the stream named Book holds zeros and comes first, so a reader that took
    // it would fail on it.
    const Case cases[] = {
        {"Workbook", {{"Workbook", b.data()}}, std::nullopt, ""},
        {"BOOK in capitals", {{"BOOK", b.data()}}, std::nullopt, ""},
        {"Workbook preferred to Book", {{"Book", filler}, {"Workbook", b.data()}}, std::nullopt, ""},
        {"Word document", {{"WordDocument", filler}, {"1Table", filler}}, WorkbookErrorKind::NotAWorkbook, "Word"},
        {"encrypted package",
         {{"EncryptionInfo", filler}, {"EncryptedPackage", filler}},
         WorkbookErrorKind::Encrypted,
         "2007"},
        {"other streams only", {{"Contents", filler}}, WorkbookErrorKind::NotAWorkbook, "Workbook"},
        {"workbook stream of zeros", {{"Workbook", filler}}, WorkbookErrorKind::Damaged, "BOF"},
    };
    TempDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("case.xls");
        writeCompoundFile(path, c.streams);
        try {
            auto reader = openWorkbook(path);
            EXPECT_FALSE(c.refusal);
            EXPECT_EQ(reader->format(), FileFormat::Xls);
            EXPECT_EQ(reader->readSheet(0).find(0, 0)->number, 5);
        } catch (const WorkbookError &e) {
            // Must be fatal: the next line dereferences the optional, which is empty in the cases
            // that should open.
            ASSERT_TRUE(c.refusal) << e.what();
            EXPECT_EQ(e.kind(), *c.refusal) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    // A compound file cut short.
    const std::string path = dir.file("case.xls");
    writeCompoundFile(path, {{"Workbook", b.data()}});
    // Leaves the 512-byte header and less than one full sector after it. The file is still
    // recognisable as a compound file, so the error must be Damaged and not NotAWorkbook.
    std::filesystem::resize_file(path, 1000);
    try {
        // Opening and reading share one try block, so the test does not fix which of the two steps
        // notices the cut.
        openWorkbook(path)->readSheet(0);
        ADD_FAILURE() << "read a truncated file";
    } catch (const WorkbookError &e) {
        EXPECT_EQ(e.kind(), WorkbookErrorKind::Damaged) << e.what();
    }
}

} // namespace
