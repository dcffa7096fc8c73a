// What the .xlsx reader makes of cells, styles and layout, on packages made here.

#include "TempDir.h"
#include "XlsxFixtures.h"
#include "workbook/NumberFormat.h"
#include "workbook/WorkbookReader.h"

#include <gtest/gtest.h>

using namespace tabrix::workbook;
using tabrix::test::sheetXml;
using tabrix::test::standardPackage;

namespace {

// Builds small .xlsx packages from XML fragments, reads them through openWorkbook and checks what
// the reader makes of values, addresses, styles and layout. A test passes its parts to
// readPackage, which zips them into a temporary file and returns the reader together with the
// first sheet. The reader is kept because workbook-wide facts such as the date system are asked of
// it, while cells and styles come from the sheet. Values are compared as short strings made by
// describe, so that one table can cover different cell types.
struct Read {
    std::unique_ptr<WorkbookReader> reader;
    Worksheet sheet;
};

// The folder is static and lives until the program ends, and the counter gives each call a file of
// its own (cells1.xlsx, cells2.xlsx and so on), so a later call does not overwrite a file whose
// reader is still in use.
Read readPackage(const std::vector<tabrix::test::ZipPart> &parts)
{
    static tabrix::test::TempDir dir;
    static int n = 0;
    const std::string path = dir.file("cells" + std::to_string(++n) + ".xlsx");
    tabrix::test::writeZip(path, parts);
    // Filled in two steps, because the sheet is read through the reader already stored in the
    // result.
    Read r{openWorkbook(path), Worksheet()};
    r.sheet = r.reader->readSheet(0);
    return r;
}

// Turns a lookup into a tagged string. "none" means the sheet has no such cell, "blank" a cell
// that is kept without a value; the layout test depends on the difference.
std::string describe(const std::optional<CellView> &c)
{
    if (!c)
        return "none";
    switch (c->type) {
    case CellType::Empty:
        return "blank";
    case CellType::Number: {
        std::ostringstream s;
        // With the default six digits, 44197.54 would print as 44197.5 and a wrong fraction could
        // pass.
        s.precision(15);
        s << c->number;
        return "n:" + s.str();
    }
    case CellType::Text:
        return "s:" + std::string(c->text);
    case CellType::Boolean:
        return c->boolean ? "b:true" : "b:false";
    case CellType::Error:
        return "e:" + std::string(cellErrorText(c->error));
    }
    return "?";
}

TEST(XlsxCells, ValuesOfEveryKind)
{
    // The second entry joins its runs to "rich runs " and leaves out the phonetic text. In the
    // third, _x000D_ decodes to a carriage return, while _x005F_ is an escaped underscore, so
    // _x005F_x000D_ yields the literal text _x000D_ and must not be decoded twice. The fourth is
    // an empty string.
    const std::string sst = tabrix::test::sharedStringsXml(
        "<si><t>plain</t></si>"
        "<si><r><rPr><b/></rPr><t>rich </t></r><r><t xml:space=\"preserve\">runs </t></r><rPh sb=\"0\" eb=\"1\">"
        "<t>ルビ</t></rPh></si>"
        "<si><t>line_x000D_\nbreak _x005F_x000D_ &amp; 😀</t></si>"
        "<si><t/></si>");
    // An empty shared string (D1) is a text cell, whereas an empty value element (E3, F3) gives no
    // cell. Dates become serial numbers: noon adds 0.5, and 06:00 alone is 6 / 24 = 0.25. For 28
    // February 1900 the serial is 31 + 28 = 59, just below the 60 that the 1900 system gives to a
    // day that never existed.
    const std::string rows =
        R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c>)"
        R"(<c r="D1" t="s"><v>3</v></c></row>)"
        R"(<row r="2"><c r="A2"><v>-1.5E-3</v></c><c r="B2" t="n"><v>42</v></c><c r="C2" t="b"><v>1</v></c>)"
        R"(<c r="D2" t="b"><v>0</v></c><c r="E2" t="e"><v>#DIV/0!</v></c><c r="F2" t="e"><v>#SPILL!</v></c></row>)"
        R"(<row r="3"><c r="A3" t="str"><f>"a"&amp;"b"</f><v>ab</v></c><c r="B3" t="inlineStr"><is><r><t>in</t></r>)"
        R"(<r><t>line</t></r></is></c><c r="C3" t="inlineStr"><v>given as v</v></c><c r="D3"><f>1+1</f><v>2</v></c>)"
        R"(<c r="E3" t="str"><f>""</f><v></v></c><c r="F3" t="s"><v/></c></row>)"
        R"(<row r="4"><c r="A4" t="d"><v>2021-01-01</v></c><c r="B4" t="d"><v>2021-01-01T12:00:00Z</v></c>)"
        R"(<c r="C4" t="d"><v>06:00:00</v></c><c r="D4" t="d"><v>1900-02-28</v></c></row>)";
    const Read r = readPackage(standardPackage({sheetXml(rows)}, sst));
    const struct {
        const char *at;
        std::string expected;
    } cases[] = {
        {"A1", "s:plain"},   {"B1", "s:rich runs "}, {"C1", "s:line\r\nbreak _x000D_ & 😀"},
        {"D1", "s:"},        {"A2", "n:-0.0015"},    {"B2", "n:42"},
        {"C2", "b:true"},    {"D2", "b:false"},      {"E2", "e:#DIV/0!"},
        {"F2", "e:#VALUE!"}, // errors the model does not know read as #VALUE!
        {"A3", "s:ab"},      {"B3", "s:inline"},     {"C3", "s:given as v"},
        {"D3", "n:2"},       {"E3", "none"},         {"F3", "none"},
        {"A4", "n:44197"},   {"B4", "n:44197.5"},    {"C4", "n:0.25"},
        {"D4", "n:59"},
    };
    for (const auto &c : cases) {
        // Turns an address such as "B3" into the row and column, counted from 0, that find takes.
        const auto at = parseRangeAddress(c.at);
        EXPECT_EQ(describe(r.sheet.find(at->firstRow, at->firstCol)), c.expected) << c.at;
    }
}

TEST(XlsxCells, CellsWithoutAddressesFollowTheirNeighbours)
{
    // A row or cell without an address comes right after the one before it: the cell after C5 is
    // D5, the row after 5 is row 6, and the column starts again at A in a new row.
    const std::string rows = R"(<row><c><v>1</v></c><c><v>2</v></c></row>)"
                             R"(<row r="5"><c r="C5"><v>3</v></c><c><v>4</v></c></row><row><c><v>5</v></c></row>)";
    const Read r = readPackage(standardPackage({sheetXml(rows)}));
    EXPECT_EQ(describe(r.sheet.find(0, 1)), "n:2");
    EXPECT_EQ(describe(r.sheet.find(4, 3)), "n:4");
    EXPECT_EQ(describe(r.sheet.find(5, 0)), "n:5");
    EXPECT_EQ(r.sheet.usedRangeAddress(), "$A$1:$D$6");
}

TEST(XlsxCells, DatesOfThe1904System)
{
    const std::string rows = R"(<row r="1"><c r="A1" t="d"><v>1904-01-02</v></c></row>)";
    const Read r = readPackage(standardPackage({sheetXml(rows)}, {}, {}, R"(<workbookPr date1904="1"/>)"));
    EXPECT_EQ(r.reader->dateSystem(), DateSystem::Date1904);
    // 1 January 1904 is day 0 in this system, so the 2nd is 1. Counted in the 1900 system the same
    // date would be 1463.
    EXPECT_EQ(describe(r.sheet.find(0, 0)), "n:1");
}

TEST(XlsxCells, StylesFromTheStylesAndThemeParts)
{
    // The custom palette comes last, after the fonts and fills that point into it, so an indexed
    // colour cannot be settled at the moment it is read. Its entries count from 0, which makes 8
    // the colour 123456 and 10 the colour 654321.
    const std::string styles = tabrix::test::stylesXml(
        R"(<numFmts count="3"><numFmt numFmtId="164" formatCode="&quot;￥&quot;0.00"/>)"
        R"(<numFmt numFmtId="165" formatCode="&quot;个数:&quot;0"/><numFmt numFmtId="166" formatCode="yyyy&quot;年&quot;m&quot;月&quot;"/></numFmts>)"
        R"(<fonts><font><sz val="11"/><name val="等线"/></font>)"
        R"(<font><b/><i val="1"/><u val="double"/><strike/><sz val="14.5"/><color rgb="FF00B050"/><name val="黑体"/></font>)"
        R"(<font><b val="0"/><u/><color theme="4" tint="-0.5"/><name val="Arial"/></font>)"
        R"(<font><color indexed="10"/><name val="Arial"/></font></fonts>)"
        R"(<fills><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>)"
        R"(<fill><patternFill patternType="solid"><fgColor rgb="FFFFFF00"/><bgColor indexed="64"/></patternFill></fill>)"
        R"(<fill><patternFill patternType="solid"><fgColor indexed="8"/></patternFill></fill></fills>)"
        R"(<borders><border/><border><left style="thin"><color rgb="FFFF0000"/></left><right style="mediumDashDot"/>)"
        R"(<top style="double"><color auto="1"/></top><bottom style="hair"/><diagonal/></border></borders>)"
        R"(<cellXfs><xf/><xf numFmtId="164" fontId="1" fillId="2" borderId="1"><alignment horizontal="centerContinuous" )"
        R"(vertical="center" wrapText="1"/></xf><xf numFmtId="165" fontId="2" fillId="3"/>)"
        R"(<xf numFmtId="166" fontId="3"/><xf numFmtId="14"/><xf numFmtId="200"/></cellXfs>)"
        R"(<colors><indexedColors>)"
        + std::string(8, ' ')
        + R"(<rgbColor rgb="FF000000"/><rgbColor rgb="FFFFFFFF"/><rgbColor rgb="FFFF0000"/><rgbColor rgb="FF00FF00"/>)"
          R"(<rgbColor rgb="FF0000FF"/><rgbColor rgb="FFFFFF00"/><rgbColor rgb="FFFF00FF"/><rgbColor rgb="FF00FFFF"/>)"
          R"(<rgbColor rgb="FF123456"/><rgbColor rgb="FFFFFFFF"/><rgbColor rgb="FF654321"/></indexedColors></colors>)");
    // The theme number 4 used by the third font stands for accent1, 4F81BD.
    const std::string theme =
        R"(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:themeElements><a:clrScheme name="x">)"
        R"(<a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1><a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1>)"
        R"(<a:dk2><a:srgbClr val="1F497D"/></a:dk2><a:lt2><a:srgbClr val="EEECE1"/></a:lt2>)"
        R"(<a:accent1><a:srgbClr val="4F81BD"/></a:accent1></a:clrScheme></a:themeElements></a:theme>)";
    // The column matches the format index: A1 has none and takes format 0, B1 to F1 use 1 to 5,
    // and G1 asks for 99, which does not exist.
    const std::string rows =
        R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1" s="1"><v>1</v></c><c r="C1" s="2"><v>1</v></c>)"
        R"(<c r="D1" s="3"><v>1</v></c><c r="E1" s="4"><v>1</v></c><c r="F1" s="5"><v>1</v></c>)"
        R"(<c r="G1" s="99"><v>1</v></c></row>)";
    auto parts = standardPackage({sheetXml(rows)}, {}, styles);
    parts.push_back({"xl/theme/theme1.xml", theme});
    for (auto &p : parts) {
        // The closing tag </Relationships> is 16 characters long, so the new entry goes in
        // directly before it. This needs the part to end exactly with that tag, without a trailing
        // line break.
        if (p.name == "xl/_rels/workbook.xml.rels")
            p.data.insert(p.data.size() - 16, std::string("<Relationship Id=\"t\" Type=\"") + tabrix::test::kRelNs
                                                  + "/theme\" Target=\"theme/theme1.xml\"/>");
    }
    const Read r = readPackage(parts);
    // Returns a copy of the style, which is why the results can be held and compared freely below.
    auto style = [&](uint32_t col) { return r.sheet.styleOf(*r.sheet.find(0, col)); };

    EXPECT_EQ(style(0).font.name, "等线");
    EXPECT_EQ(style(0).numberFormat, "General");
    EXPECT_EQ(style(6), style(0)); // an unknown format index gets the first format

    const CellStyle b = style(1);
    EXPECT_EQ(b.font, (Font{"黑体", 14.5, true, true, true, Underline::Double, 0x00B050}));
    EXPECT_EQ(b.fillColor, 0xFFFF00u);
    EXPECT_EQ(b.left, (Border{BorderStyle::Thin, 0xFF0000}));
    EXPECT_EQ(b.right.style, BorderStyle::MediumDashDot);
    // An automatic colour is not a fixed one, so the border keeps its style and has no colour
    // value.
    EXPECT_EQ(b.top, (Border{BorderStyle::Double, std::nullopt}));
    EXPECT_EQ(b.bottom.style, BorderStyle::Hair);
    EXPECT_EQ(b.horizontal, HorizontalAlignment::CenterAcrossSelection);
    EXPECT_EQ(b.vertical, VerticalAlignment::Center);
    EXPECT_TRUE(b.wrapText);
    EXPECT_EQ(b.numberFormat, "\"￥\"0.00");
    EXPECT_TRUE(isCurrencyFormat(b.numberFormat));

    const CellStyle c = style(2);
    // The element is present with val="0", so its mere presence must not switch bold on. The
    // underline without a value, in contrast, means a single line.
    EXPECT_FALSE(c.font.bold);
    EXPECT_EQ(c.font.underline, Underline::Single);
    // The tint -0.5 multiplies the lightness by 0.5: the largest and smallest parts, 0xBD and
    // 0x4F, add up to 268, and 0x61 and 0x25 to 134.
    EXPECT_EQ(c.font.color, 0x254061u); // accent1 4F81BD at half its lightness (as Python's colorsys computes)
    EXPECT_EQ(c.fillColor, 0x123456u);  // the workbook's own palette
    EXPECT_EQ(c.numberFormat, "\"个数:\"0");
    EXPECT_FALSE(isDateFormat(c.numberFormat));

    // Index 10 is red in the default palette, so this value shows that the workbook's own palette
    // replaced it.
    EXPECT_EQ(style(3).font.color, 0x654321u);
    EXPECT_TRUE(isDateFormat(style(3).numberFormat));
    EXPECT_EQ(style(4).numberFormat, *builtinNumberFormat(14));
    EXPECT_EQ(style(5).numberFormat, "General"); // an id neither built in nor defined
}

TEST(XlsxCells, LayoutMergesAndBlanks)
{
    // Column numbers in the file count from 1 and include both ends, so 2 to 3 are indexes 1 and
    // 2, and 16384 is index 16383. Column 4 carries a style but no width and must report none.
    const std::string before = R"(<sheetFormatPr defaultRowHeight="16" defaultColWidth="10.5"/>)"
                               R"(<cols><col min="2" max="3" width="20.25" customWidth="1"/><col min="5" max="16384" )"
                               R"(width="3"/><col min="4" max="4" style="1"/></cols>)";
    // B1 and J9 have no value but a style; A2 has neither. Row 2 states a height equal to the
    // default without marking it as set by hand.
    const std::string rows = R"(<row r="1" ht="30" customHeight="1"><c r="A1"><v>1</v></c><c r="B1" s="1"/></row>)"
                             R"(<row r="2" ht="16"><c r="A2"/></row><row r="9"><c r="J9" s="1"/></row>)";
    // The unreadable reference is passed over, and the two good merges beside it must still
    // arrive.
    const std::string after =
        R"(<mergeCells><mergeCell ref="A1:B2"/><mergeCell ref="D4:D9"/><mergeCell ref="bad"/></mergeCells>)";
    const std::string styles = tabrix::test::stylesXml(
        R"(<fills><fill/><fill/><fill><patternFill patternType="solid"><fgColor rgb="FF00FF00"/>)"
        R"(</patternFill></fill></fills><cellXfs><xf/><xf fillId="2"/></cellXfs>)");
    const Read r = readPackage(standardPackage({sheetXml(rows, before, after)}, {}, styles));
    const Worksheet &s = r.sheet;
    EXPECT_EQ(s.defaultRowHeight(), 16);
    EXPECT_EQ(s.defaultColumnWidth(), 10.5);
    EXPECT_EQ(s.columnWidth(0), std::nullopt);
    EXPECT_EQ(s.columnWidth(1), 20.25);
    EXPECT_EQ(s.columnWidth(2), 20.25);
    EXPECT_EQ(s.columnWidth(3), std::nullopt);
    EXPECT_EQ(s.columnWidth(16383), 3);
    EXPECT_EQ(s.rowHeight(0), 30);
    EXPECT_EQ(s.rowHeight(1), std::nullopt); // the default height is not repeated per row
    EXPECT_EQ(s.merges(), (std::vector<CellRange>{{0, 0, 1, 1}, {3, 3, 8, 3}}));
    // Styled blanks count for the used range, unstyled ones are not kept.
    EXPECT_EQ(describe(s.find(0, 1)), "blank");
    EXPECT_EQ(s.find(1, 0), std::nullopt);
    // The styled blank J9 alone sets the far corner: no value lies beyond A1, and the merge down
    // to D9 ends in an earlier column.
    EXPECT_EQ(s.usedRangeAddress(), "$A$1:$J$9");
}

} // namespace
