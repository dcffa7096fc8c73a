// The .xls (BIFF8) writer: checks the workbook against the format's limits,
// builds the workbook stream in memory (globals, then one substream a sheet)
// and writes it into a compound file beside the target, renamed over the
// target only when everything was written.

#include "workbook/WorkbookWriter.h"

#include "workbook/WriteSupport.h"

#include "workbook/biff/GsfContainer.h"
#include "workbook/biff/RecordWriter.h"
#include "workbook/biff/StyleWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace tabrix::workbook {

namespace {

using biff::RecordWriter;

// --- Checks -------------------------------------------------------------------

// Checks the limits of .xls beyond those of both formats (checkSheets) before
// a byte is written, and notes which styles the cells use.
std::vector<bool> checkWorkbook(const Workbook &book, const std::string &path)
{
    auto tooLarge = [&](const std::string &what) { return WorkbookError(WorkbookErrorKind::TooLarge, path, what); };
    // One flag per style index; StyleWriter later gives an XF to the flagged styles, so this pass
    // must see the cells of every sheet before it is built.
    std::vector<bool> used(book.styles()->size(), false);
    for (const Worksheet &sheet : book.sheets()) {
        const std::string where = "工作表“" + sheet.name() + "”";
        sheet.forEachCell([&](const CellView &c) {
            // The writers below cast rows and columns to 16 bits without checking again, so they
            // depend on this test.
            if (c.row >= kXlsMaxRows || c.col >= kXlsMaxColumns)
                throw tooLarge(where + "的单元格 " + cellAddress(c.row, c.col) + " 超出 .xls 的 65536 行 × 256 列");
            if (c.style < used.size())
                used[c.style] = true;
        });
        for (const CellRange &m : sheet.merges()) {
            // Inverted ranges are refused too. With first <= last, testing the last row and column
            // also bounds the first ones.
            if (m.lastRow >= kXlsMaxRows || m.lastCol >= kXlsMaxColumns || m.firstRow > m.lastRow
                || m.firstCol > m.lastCol)
                throw tooLarge(where + "的合并区域 " + rangeAddress(m) + " 超出 .xls 的范围");
        }
        // Only the last entry is tested, which relies on columnWidths() being ordered by column;
        // the same goes for rowHeights() and rows.
        if (!sheet.columnWidths().empty() && sheet.columnWidths().rbegin()->first >= kXlsMaxColumns)
            throw tooLarge(where + "的列宽设置超出 .xls 的 256 列");
        if (!sheet.rowHeights().empty() && sheet.rowHeights().rbegin()->first >= kXlsMaxRows)
            throw tooLarge(where + "的行高设置超出 .xls 的 65536 行");
    }
    return used;
}

// --- Cells ----------------------------------------------------------------------

// The RK form of a number, when it has one ([MS-XLS] 2.5.217).
std::optional<uint32_t> toRk(double v)
{
    constexpr double kMin = -536870912.0, kMax = 536870911.0; // 30-bit integers
    // An RK keeps its payload in the upper 30 bits and two flags below: 2 marks an integer, 1 a
    // value to be divided by 100. So 5 becomes 5 << 2 | 2 = 22.
    if (v == std::floor(v) && v >= kMin && v <= kMax && !(v == 0 && std::signbit(v)))
        return uint32_t(int32_t(v)) << 2 | 2;
    // Hundredths stored as an integer: 1.5 gives 150, hence 150 << 2 | 3 = 603. The product may
    // have been rounded to a whole number, so the division must give back exactly v or the form is
    // not used.
    const double hundred = v * 100;
    if (hundred == std::floor(hundred) && hundred >= kMin && hundred <= kMax && hundred / 100 == v)
        return uint32_t(int32_t(hundred)) << 2 | 3;
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // A double whose low 34 bits are zero survives as its top 30 bits, and the two flag bits come
    // out as 0. For example 0.125 is 0x3FC0000000000000 and becomes 0x3FC00000.
    if ((bits & 0x3FFFFFFFFull) == 0)
        return uint32_t(bits >> 32);
    return std::nullopt;
}

// Collects the distinct cell texts in order of first use. Adding "a", "b", "a" returns 0, 1, 0 and
// leaves two strings and three references. Only views are stored, so the text they point to must
// stay alive until the table has been written.
class SharedStrings {
public:
    uint32_t add(std::string_view text)
    {
        ++references_;
        // The size before the insertion is the index the new string will get, which keeps index_
        // and strings_ in step.
        auto [it, inserted] = index_.try_emplace(text, uint32_t(strings_.size()));
        if (inserted)
            strings_.push_back(text);
        return it->second;
    }
    const std::vector<std::string_view> &strings() const { return strings_; }
    uint32_t references() const { return references_; }

private:
    std::unordered_map<std::string_view, uint32_t> index_;
    std::vector<std::string_view> strings_;
    uint32_t references_ = 0;
};

uint16_t twips(double points)
{
    // A twip is a twentieth of a point, so 15 points give 300. The clamp turns negative heights
    // into 0 and caps the result at 8190, or 409.5 points.
    return uint16_t(std::clamp(std::lround(points * 20), 0L, 8190L));
}

// Writes the one record that holds a cell. A text cell also adds a reference to sst, so call this
// once per cell or the reference total will be wrong.
void writeCell(RecordWriter &out, const CellView &c, uint16_t xf, SharedStrings &sst)
{
    const auto row = uint16_t(c.row), col = uint16_t(c.col);
    switch (c.type) {
    case CellType::Number:
        // The RK record takes 4 bytes for the value instead of 8, and is used whenever toRk()
        // finds a form.
        if (const auto rk = toRk(c.number))
            out.begin(0x027E).u16(row).u16(col).u16(xf).u32(*rk).end();
        else
            out.begin(0x0203).u16(row).u16(col).u16(xf).f64(c.number).end();
        break;
    case CellType::Text:
        out.begin(0x00FD).u16(row).u16(col).u16(xf).u32(sst.add(c.text)).end();
        break;
    case CellType::Boolean:
        out.begin(0x0205).u16(row).u16(col).u16(xf).u8(c.boolean ? 1 : 0).u8(0).end();
        break;
    case CellType::Error:
        // Booleans and errors share a record type; the last byte tells them apart, 0 for a boolean
        // and 1 for an error.
        out.begin(0x0205).u16(row).u16(col).u16(xf).u8(uint8_t(c.error)).u8(1).end();
        break;
    case CellType::Empty:
        out.begin(0x0201).u16(row).u16(col).u16(xf).end();
        break;
    }
}

// One sheet's substream: BOF, settings, column widths, DIMENSIONS, the rows in
// blocks of 32 (ROW records, then their cells), WINDOW2, merges, EOF.
void writeSheet(RecordWriter &out, const Worksheet &sheet, bool active, const biff::StyleWriter &styles,
                SharedStrings &sst)
{
    out.begin(0x0809).u16(0x0600).u16(0x0010).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06).end();
    out.word(0x000D, 1);                   // CALCMODE automatic
    out.word(0x000C, 100);                 // CALCCOUNT
    out.word(0x000F, 1);                   // REFMODE A1
    out.word(0x0011, 0);                   // ITERATION off
    out.begin(0x0010).f64(0.001).end();    // DELTA
    out.word(0x005F, 1);                   // SAVERECALC
    out.word(0x002A, 0);                   // PRINTHEADERS
    out.word(0x002B, 0);                   // PRINTGRIDLINES
    out.word(0x0082, 1);                   // GRIDSET
    out.begin(0x0080).u32(0).u32(0).end(); // GUTS
    const uint16_t defaultTwips = twips(sheet.defaultRowHeight());
    out.begin(0x0225).u16(0).u16(defaultTwips).end();
    out.word(0x0081, 0x04C1); // WSBOOL
    out.word(0x0055, uint16_t(std::clamp(std::lround(sheet.defaultColumnWidth()), 0L, 255L)));
    for (const auto &[col, width] : sheet.columnWidths()) {
        const bool hidden = width <= 0;
        // Widths are stored in 1/256 of a character, so 10 becomes 2560. A width of zero or less
        // means a hidden column, which gets the fixed width 2340 and the hidden flag instead.
        const auto units = uint16_t(std::clamp(std::lround(width * 256), 0L, 65535L));
        out.begin(0x007D).u16(uint16_t(col)).u16(uint16_t(col)).u16(hidden ? 2340 : units).u16(15);
        out.u16(hidden ? 1 : 0).u16(0).end();
    }

    const size_t count = sheet.cellCount();
    // The end row and column are exclusive: cells in rows 2 to 5 give r1 = 2 and r2 = 6. An empty
    // sheet writes zeros.
    uint32_t r1 = 0, r2 = 0, c1 = 0, c2 = 0;
    if (count > 0) {
        // Cells are ordered by row, so the first and last give the row range; the column range
        // needs a pass over them all.
        r1 = sheet.cellAt(0).row;
        r2 = sheet.cellAt(count - 1).row + 1;
        c1 = UINT32_MAX;
        sheet.forEachCell([&](const CellView &c) {
            c1 = std::min(c1, c.col);
            c2 = std::max(c2, c.col + 1);
        });
    }
    out.begin(0x0200).u32(r1).u32(r2).u16(uint16_t(c1)).u16(uint16_t(c2)).u16(0).end();

    auto heights = sheet.rowHeights().begin();
    const auto heightsEnd = sheet.rowHeights().end();
    Worksheet::CellCursor next = sheet.firstCell();
    // Walks two ordered sequences together, the cells and the row heights, since a row may have
    // either without the other. Each round handles one block and moves both past its end, so the
    // loop finishes.
    while (!next.atEnd() || heights != heightsEnd) {
        uint32_t first = UINT32_MAX;
        if (!next.atEnd())
            first = next.row();
        if (heights != heightsEnd)
            first = std::min(first, heights->first);
        // Blocks are aligned to multiples of 32: if the next used row is 40, the block ends before
        // row 64 and the scan starts at 40.
        const uint32_t blockEnd = (first / 32 + 1) * 32;
        // ROW records of the block.
        Worksheet::CellCursor scan = next;
        // scan runs ahead over the block's cells to find each row's column span, while next stays
        // at the block's start for the second pass that writes them.
        for (uint32_t row = first; row < blockEnd; ++row) {
            const bool hasCells = !scan.atEnd() && scan.row() == row;
            const bool hasHeight = heights != heightsEnd && heights->first == row;
            if (!hasCells && !hasHeight)
                continue;
            uint16_t colFirst = 0, colLast = 0;
            if (hasCells) {
                colFirst = uint16_t((*scan).col);
                // Leaves scan on the first cell of a later row and colLast one past this row's
                // last column.
                for (; !scan.atEnd() && scan.row() == row; ++scan)
                    colLast = uint16_t((*scan).col + 1);
            }
            // The upper half of the flags names the row's XF, here 15, the default cell XF.
            uint32_t flags = 0x0100 | 15u << 16;
            uint16_t height = defaultTwips;
            if (hasHeight) {
                // A height of zero or less hides the row; the record then keeps the default
                // height.
                if (heights->second <= 0) {
                    flags |= 0x20; // hidden
                } else {
                    height = twips(heights->second);
                    flags |= 0x40; // a height of its own
                }
                ++heights;
            }
            out.begin(0x0208).u16(uint16_t(row)).u16(colFirst).u16(colLast).u16(height).u16(0).u16(0);
            out.u32(flags).end();
            // Skip further rows of this block if nothing is left there.
            if ((scan.atEnd() || scan.row() >= blockEnd) && (heights == heightsEnd || heights->first >= blockEnd))
                break;
        }
        // The cells of the block.
        for (; !next.atEnd() && next.row() < blockEnd; ++next) {
            const CellView c = *next;
            // An empty cell with the default style holds nothing to store. One with another style
            // must be written to keep its formatting.
            if (c.type == CellType::Empty && c.style == 0)
                continue;
            writeCell(out, c, styles.xfOf(c.style), sst);
        }
    }

    out.begin(0x023E).u16(active ? 0x06B6 : 0x00B6).u16(0).u16(0).u16(64).u16(0).u16(0).u16(0).u32(0).end();
    const auto &merges = sheet.merges();
    // A BIFF8 record holds at most 8224 bytes of data. With 8 bytes a range and 2 for the count,
    // 1027 ranges take 8218 bytes and one more would not fit; 2000 merges become records of 1027
    // and 973.
    for (size_t i = 0; i < merges.size(); i += 1027) {
        const size_t n = std::min<size_t>(1027, merges.size() - i);
        out.begin(0x00E5).u16(uint16_t(n));
        for (size_t k = i; k < i + n; ++k) {
            const CellRange &m = merges[k];
            out.u16(uint16_t(m.firstRow)).u16(uint16_t(m.lastRow)).u16(uint16_t(m.firstCol)).u16(uint16_t(m.lastCol));
        }
        out.end();
    }
    out.empty(0x000A);
}

// --- Globals --------------------------------------------------------------------

// The globals substream; returns where each BOUNDSHEET's offset field is.
std::vector<size_t> writeGlobals(RecordWriter &out, const Workbook &book, size_t activeSheet,
                                 const biff::StyleWriter &styles, const SharedStrings &sst)
{
    const size_t sheetCount = book.sheets().size();
    out.begin(0x0809).u16(0x0600).u16(0x0005).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06).end();
    out.word(0x00E1, 0x04B0); // INTERFACEHDR
    out.word(0x00C1, 0);      // MMS
    out.empty(0x00E2);        // INTERFACEEND
    // The 4 skips the record's type and length fields, so the loop below pads the data itself, not
    // the whole record, to 112 bytes with spaces.
    const size_t writeAccess = out.size() + 4;
    out.begin(0x005C).string16("Tabrix");
    while (out.size() - writeAccess < 112)
        out.u8(' ');
    out.end();
    out.word(0x0042, 1200); // CODEPAGE: UTF-16
    out.word(0x0161, 0);    // DSF
    // At two bytes a sheet, 4000 sheets take 8000 bytes, which still fits one record; beyond that
    // TABID is left out.
    if (sheetCount <= 4000) {
        out.begin(0x013D); // TABID
        for (size_t i = 0; i < sheetCount; ++i)
            out.u16(uint16_t(i + 1));
        out.end();
    }
    out.word(0x009C, 14); // FNGROUPCOUNT
    out.word(0x0019, 0);  // WINDOWPROTECT
    out.word(0x0012, 0);  // PROTECT
    out.word(0x0013, 0);  // PASSWORD
    out.word(0x01AF, 0);  // PROT4REV
    out.word(0x01BC, 0);  // PROT4REVPASS
    out.begin(0x003D).u16(0x0168).u16(0x001E).u16(0x3A98).u16(0x2328).u16(0x0038);
    out.u16(uint16_t(activeSheet)).u16(0).u16(1).u16(0x0258).end(); // WINDOW1
    out.word(0x0040, 0);                                            // BACKUP
    out.word(0x008D, 0);                                            // HIDEOBJ
    out.word(0x0022, book.dateSystem() == DateSystem::Date1904 ? 1 : 0);
    out.word(0x000E, 1); // PRECISION
    out.word(0x01B7, 0); // REFRESHALL
    out.word(0x00DA, 0); // BOOKBOOL
    styles.write(out);
    out.word(0x0160, 1); // USESELFS
    std::vector<size_t> offsets;
    for (const Worksheet &sheet : book.sheets()) {
        const uint8_t state = sheet.visibility() == SheetVisibility::Hidden       ? 1
                              : sheet.visibility() == SheetVisibility::VeryHidden ? 2
                                                                                  : 0;
        // Notes where the sheet's offset field will lie, just after the 4-byte record header. It
        // is written as 0 here because the globals' final size is not known yet; writeXls()
        // patches it.
        offsets.push_back(out.size() + 4);
        out.begin(0x0085).u32(0).u8(state).u8(0).string8(sheet.name()).end();
    }
    out.begin(0x008C).u16(1).u16(86).end(); // COUNTRY
    // The string table must be complete here, so every sheet has to be written before the globals.
    biff::writeSharedStrings(out, sst.strings(), sst.references());
    out.empty(0x000A);
    return offsets;
}

// --- The file -------------------------------------------------------------------

} // namespace

void writeXls(const Workbook &book, const std::string &path)
{
    // Everything down to the StyleWriter constructor can refuse the workbook, and runs before any
    // output file is opened.
    refuseSourceTarget(path);
    const size_t active = checkSheets(book, path, ".xls"); // Excel needs a visible active sheet
    const std::vector<bool> used = checkWorkbook(book, path);
    const biff::StyleWriter styles(*book.styles(), used, path);
    const auto &sheets = book.sheets();

    // Sheets are built first although they follow the globals in the stream, because writeSheet()
    // fills sst and the globals contain it.
    SharedStrings sst;
    std::vector<RecordWriter> sheetStreams(sheets.size());
    for (size_t i = 0; i < sheets.size(); ++i)
        writeSheet(sheetStreams[i], sheets[i], i == active, styles, sst);
    RecordWriter globals;
    const std::vector<size_t> offsetFields = writeGlobals(globals, book, active, styles, sst);
    // Sheet offsets count from the start of the stream. With 5000 bytes of globals and sheets of
    // 300 and 200 bytes, they are 5000 and 5300. The sum is 64-bit so it can pass the 32-bit limit
    // and be caught below.
    uint64_t offset = globals.size();
    // The pieces are spans, not copies: the RecordWriters must stay alive, with nothing appended
    // to them, until the compound file is written. Patching an offset keeps the size unchanged.
    std::vector<std::span<const uint8_t>> pieces{globals.bytes()};
    for (size_t i = 0; i < sheets.size(); ++i) {
        if (offset > UINT32_MAX)
            throw WorkbookError(WorkbookErrorKind::TooLarge, path, "工作簿超过 .xls 格式的 4 GB 上限");
        globals.patch32(offsetFields[i], uint32_t(offset));
        offset += sheetStreams[i].size();
        pieces.emplace_back(sheetStreams[i].bytes());
    }

    TempOutput file(path);
    biff::writeCompoundWorkbook(file.fd(), pieces, path);
    file.commit();
}

} // namespace tabrix::workbook
