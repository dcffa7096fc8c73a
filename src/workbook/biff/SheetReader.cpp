/*
 * Parses one sheet substream in two passes over the same bytes: the first counts cells to reserve
 * memory, the second decodes the records at the sheet's own nesting level. The text result of a
 * formula comes in a later STRING record, so the formula's cell is held as pending between
 * records. Column widths are likewise collected and handed over after the last record. Reader
 * errors, overruns and length errors raised on the way become WorkbookErrors that name the sheet.
 */
#include "workbook/biff/SheetReader.h"

#include "workbook/WorkbookError.h"
#include "workbook/biff/ByteCursor.h"
#include "workbook/biff/RecordReader.h"

#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace tabrix::workbook::biff {

namespace {

// An RK value: a 30-bit integer or the top 30 bits of a double, optionally
// divided by 100 ([MS-XLS] 2.5.217).
inline double decodeRk(uint32_t rk)
{
    double v;
    // Bit 1 selects the integer form, and the signed shift drops the two flag bits but keeps the
    // sign; bit 0 asks for the division. For example 0xC0E7 has both bits set, holds 12345 and
    // gives 123.45.
    if (rk & 2) {
        v = double(int32_t(rk) >> 2);
    } else {
        // The flag bits are masked off and the rest becomes the upper half of a double whose lower
        // half is zero: 0x3FF00000 gives 1.0.
        const uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return rk & 1 ? v / 100 : v;
}

// The filler is negative because 0 is a real width, the one a hidden column gets.
std::array<double, kXlsMaxColumns> filledWidths()
{
    std::array<double, kXlsMaxColumns> w;
    w.fill(-1);
    return w;
}

class SheetParser {
public:
    // The parser keeps references to all four arguments, so they must outlive it. The string
    // format is settled once from the globals.
    SheetParser(ByteSource &stream, const SheetEntry &entry, SheetContext &ctx, Worksheet &out)
        : stream_(stream), entry_(entry), ctx_(ctx), out_(out), biff8_(ctx.globals.version == BiffVersion::Biff8)
    {}

    void run()
    {
        // Without this test next() would return false at once, and the error would blame a missing
        // BOF instead of the offset.
        if (entry_.offset >= stream_.size())
            throw WorkbookError(WorkbookErrorKind::Damaged, ctx_.path,
                                where() + "的起始位置 " + std::to_string(entry_.offset) + " 超出工作簿数据流（"
                                    + std::to_string(stream_.size()) + " 字节）");
        // Declared outside the try block so that the handlers can name the record the main loop
        // had reached.
        Record rec;
        try {
            // Reserving the cells the records hold (counted, not taken from the
            // file's claims) spares the copies and the doubled memory of growth.
            out_.reserveCells(countCells());
            RecordReader reader(stream_, entry_.offset);
            // Only STRING is joined. A CONTINUE behind any other type arrives as a record of its
            // own and has no case in handle().
            reader.joinContinuesOf({rt::String});
            if (!reader.next(rec) || rec.type != rt::Bof)
                throw WorkbookError(WorkbookErrorKind::Damaged, ctx_.path, where() + "的起始位置不是 BOF 记录");
            ByteCursor bof(rec.data);
            // The version field is passed over, since biff8_ already comes from the globals; the
            // next field tells the kind of substream.
            bof.skip(2);
            if (bof.u16() == 0x0020)
                return; // a chart sheet has no cells
            // The sheet's BOF has just been consumed, so depth starts at 1 here, whereas
            // countCells() starts at 0 and meets that BOF in its loop.
            int depth = 1;
            while (reader.next(rec)) {
                if (rec.type == rt::Bof) {
                    ++depth; // an embedded chart's substream
                } else if (rec.type == rt::Eof) {
                    if (--depth == 0)
                        break;
                } else if (depth == 1) {
                    handle(rec);
                }
            }
            // EOF does not go through handle(), so a text formula that was the last cell record is
            // still pending here.
            finishPendingString();
            for (uint32_t col = 0; col < kXlsMaxColumns; ++col) {
                if (widths_[col] >= 0)
                    out_.setColumnWidth(col, widths_[col]);
            }
        } catch (const CursorOverrun &) {
            // Raised for list records whose size does not fit their entries, as well as for reads
            // past a record's data.
            throw damaged(rec, "长度不符");
        } catch (const RecordError &e) {
            throw damaged(rec, e.what());
        } catch (const std::length_error &) {
            throw WorkbookError(WorkbookErrorKind::TooLarge, ctx_.path,
                                where() + "的单元格超过 " + std::to_string(Worksheet::kMaxCells) + " 个");
        }
    }

private:
    std::string where() const { return "工作表“" + entry_.name + "”"; }

    WorkbookError damaged(const Record &rec, const std::string &why) const
    {
        return WorkbookError(WorkbookErrorKind::Damaged, ctx_.path,
                             where() + "第 " + std::to_string(rec.ordinal) + " 条记录（" + recordName(rec.type) + "）"
                                 + why);
    }

    uint32_t style(uint16_t xf) { return ctx_.styles.styleOf(xf); }

    // The number of cells the substream's records hold, bounded by its bytes.
    size_t countCells()
    {
        // A reader of its own leaves the main pass to start again from the same offset. Nothing is
        // joined here, as only types and sizes matter.
        RecordReader reader(stream_, entry_.offset);
        Record rec;
        size_t cells = 0;
        int depth = 0;
        while (reader.next(rec)) {
            if (rec.type == rt::Bof) {
                ++depth;
            } else if (rec.type == rt::Eof) {
                // The test is <= 0 so that an EOF without a preceding BOF also ends the count.
                if (--depth <= 0)
                    break;
            } else if (depth == 1) {
                switch (rec.type) {
                case rt::Number:
                case rt::Rk:
                case rt::LabelSst:
                case rt::Label:
                case rt::RString:
                case rt::BoolErr:
                case rt::Formula:
                case rt::Blank:
                    ++cells;
                    break;
                case rt::MulRk:
                    // Dividing the whole size counts slightly high: three cells take 4 + 18 + 2 =
                    // 24 bytes and count as 4. MULBLANK errs the same way, 12 bytes for three
                    // cells counting as 6, so the reservation covers the cells in these lists.
                    cells += rec.data.size() / 6;
                    break;
                case rt::MulBlank:
                    cells += rec.data.size() / 2;
                    break;
                default:
                    break;
                }
            }
        }
        return cells;
    }

    void number(uint32_t row, uint32_t col, double value, uint16_t xf)
    {
        // Cells beyond the column limit are dropped silently here and in the other cell handlers,
        // so the rest of the sheet still loads.
        if (col >= kMaxColumns)
            return;
        // A NaN or an infinity is stored as the Num error instead of a number.
        if (std::isfinite(value))
            out_.setNumber(row, col, value, style(xf));
        else
            out_.setError(row, col, CellError::Num, style(xf));
    }

    void text(uint32_t row, uint32_t col, std::string_view value, uint16_t xf)
    {
        if (col < kMaxColumns)
            out_.setText(row, col, value, style(xf));
    }

    // A string stored in a cell record: BIFF8 unicode or BIFF5 code-page bytes.
    void readCellString(ByteCursor &c, std::span<const uint32_t> continues)
    {
        if (biff8_) {
            UnicodeStringReader(c, continues).read16(scratch_);
        } else {
            // BIFF5 stores a byte count, not a character count. scratch_ still holds the previous
            // string and is cleared before the decoder appends to it.
            const uint16_t n = c.u16();
            const auto bytes = c.bytes(n);
            scratch_.clear();
            ctx_.decoder.append(scratch_, bytes.data(), bytes.size());
        }
    }

    void finishPendingString()
    {
        // A formula whose text result has no STRING record: its value is unknown.
        if (pending_)
            text(pendingRow_, pendingCol_, {}, pendingXf_);
        pending_ = false;
    }

    void handle(const Record &rec)
    {
        ByteCursor c(rec.data);
        // SHRFMLA, ARRAY and TABLE may stand between a FORMULA and its STRING.
        if (pending_ && rec.type != rt::String && rec.type != 0x04BC && rec.type != 0x0221 && rec.type != 0x0236)
            finishPendingString();
        // The pending formula was settled above, before this record is handled, so cells reach the
        // Worksheet in file order.
        switch (rec.type) {
        case rt::Number: {
            // Declarators in one statement are evaluated from left to right, so these reads follow
            // the order of the fields.
            const uint16_t row = c.u16(), col = c.u16(), xf = c.u16();
            number(row, col, c.f64(), xf);
            break;
        }
        case rt::Rk: {
            const uint16_t row = c.u16(), col = c.u16(), xf = c.u16();
            number(row, col, decodeRk(c.u32()), xf);
            break;
        }
        case rt::MulRk: {
            const uint16_t row = c.u16(), first = c.u16();
            // Behind row and first column come 6-byte pairs of XF and RK, then a 2-byte last
            // column. Three cells leave 20 bytes, and (20 - 2) / 6 = 3. The count comes from the
            // size, and the last column is not read.
            if (c.remaining() < 2 || (c.remaining() - 2) % 6 != 0)
                throw CursorOverrun();
            const size_t count = (c.remaining() - 2) / 6;
            for (size_t i = 0; i < count; ++i) {
                // Read in its own statement: as an argument next to the RK read below, the order
                // of the two reads would be unspecified.
                const uint16_t xf = c.u16();
                number(row, first + uint32_t(i), decodeRk(c.u32()), xf);
            }
            break;
        }
        case rt::LabelSst: {
            const uint16_t row = c.u16(), col = c.u16(), xf = c.u16();
            const uint32_t index = c.u32();
            // The cell stores only the index into the table, so it is checked before use; a
            // missing table counts as a bad index. run() turns the RecordError into one that names
            // sheet and record.
            const auto &sst = ctx_.sharedStrings;
            if (!sst || index >= sst->size())
                throw RecordError("引用了不存在的共享字符串 " + std::to_string(index));
            if (col < kMaxColumns)
                out_.setSharedText(row, col, index, style(xf));
            break;
        }
        case rt::Label:
        case rt::RString: {
            const uint16_t row = c.u16(), col = c.u16(), xf = c.u16();
            // No CONTINUE offsets are passed, because records of these types are not joined.
            readCellString(c, {});
            text(row, col, scratch_, xf);
            break;
        }
        case rt::BoolErr: {
            const uint16_t row = c.u16(), col = c.u16(), xf = c.u16();
            const uint8_t value = c.u8(), isError = c.u8();
            if (col >= kMaxColumns)
                break;
            // The second byte tells whether the first is an error code or a boolean. A code
            // without a known CellError becomes NA.
            if (isError)
                out_.setError(row, col, cellErrorFromCode(value).value_or(CellError::NA), style(xf));
            else
                out_.setBoolean(row, col, value != 0, style(xf));
            break;
        }
        case rt::Formula:
            formula(c);
            break;
        case rt::String:
            // A STRING is used only when a formula waits for it; otherwise it is skipped, as after
            // a formula beyond the column limit.
            if (pending_) {
                readCellString(c, rec.continues);
                pending_ = false;
                text(pendingRow_, pendingCol_, scratch_, pendingXf_);
            }
            break;
        case rt::Blank: {
            const uint16_t row = c.u16(), col = c.u16(), xf = c.u16();
            if (col < kMaxColumns)
                out_.setBlank(row, col, style(xf));
            break;
        }
        case rt::MulBlank: {
            const uint16_t row = c.u16(), first = c.u16();
            // The entries are 2-byte XFs followed by a 2-byte last column: three cells leave 8
            // bytes, and (8 - 2) / 2 = 3.
            if (c.remaining() < 2 || c.remaining() % 2 != 0)
                throw CursorOverrun();
            const size_t count = (c.remaining() - 2) / 2;
            for (size_t i = 0; i < count; ++i) {
                const uint16_t xf = c.u16();
                if (first + i < kMaxColumns)
                    out_.setBlank(row, uint32_t(first + i), style(xf));
            }
            break;
        }
        case rt::MergedCells:
            mergedCells(c);
            break;
        case rt::ColInfo:
            columnInfo(c);
            break;
        case rt::Row:
            rowInfo(c);
            break;
        case rt::DefColWidth:
            // STANDARDWIDTH wins in either order: coming later it overwrites this value, coming
            // earlier it has set the flag that blocks it.
            if (!standardWidth_)
                out_.setDefaultColumnWidth(c.u16());
            break;
        case rt::StandardWidth:
            standardWidth_ = true;
            out_.setDefaultColumnWidth(c.u16() / 256.0);
            break;
        case rt::DefaultRowHeight:
            c.skip(2);
            // The top bit is not part of the height. The value is kept in twentieths of a point
            // because rowInfo() compares later ROW records with it.
            defaultRowTwips_ = c.u16() & 0x7FFF;
            out_.setDefaultRowHeight(defaultRowTwips_ / 20.0);
            break;
        default:
            break;
        }
    }

    void formula(ByteCursor &c)
    {
        const uint16_t row = c.u16(), col = c.u16(), xf = c.u16();
        const auto value = c.bytes(8);
        // The eight bytes are a plain double unless the top two are FFFF, a pattern that as a
        // double would be a NaN. In that case the first byte tells the kind of result and the
        // third holds a boolean or error code.
        if (le16(value.data() + 6) != 0xFFFF) {
            number(row, col, leF64(value.data()), xf);
            return;
        }
        // Returning before pending_ is set also makes the STRING record of such a formula be
        // ignored.
        if (col >= kMaxColumns)
            return;
        switch (value[0]) {
        case 0: // text, in the STRING record that follows
            pending_ = true;
            pendingRow_ = row;
            pendingCol_ = col;
            pendingXf_ = xf;
            break;
        case 1:
            out_.setBoolean(row, col, value[2] != 0, style(xf));
            break;
        case 2:
            out_.setError(row, col, cellErrorFromCode(value[2]).value_or(CellError::NA), style(xf));
            break;
        case 3: // an empty text
            out_.setText(row, col, {}, style(xf));
            break;
        default:
            break;
        }
    }

    void mergedCells(ByteCursor &c)
    {
        // The claimed count is capped by the bytes present: a claim of 1000 ranges in 80 bytes
        // reads 10.
        const size_t count = std::min<size_t>(c.u16(), c.remaining() / 8);
        for (size_t i = 0; i < count; ++i) {
            // The record lists both rows before both columns, while CellRange takes row and column
            // of one corner and then of the other.
            const uint16_t r1 = c.u16(), r2 = c.u16(), c1 = c.u16(), c2 = c.u16();
            if (r1 > r2 || c1 > c2 || c2 >= kMaxColumns)
                continue;
            out_.merges().push_back(CellRange{r1, c1, r2, c2});
        }
    }

    void columnInfo(ByteCursor &c)
    {
        const uint16_t first = c.u16();
        // The cap keeps the loop inside widths_. When first lies beyond it, the loop does not run
        // at all.
        const uint16_t last = std::min<uint16_t>(c.u16(), uint16_t(kXlsMaxColumns - 1));
        const uint16_t width = c.u16();
        c.skip(2); // XF
        const uint16_t flags = c.u16();
        // Widths come in 1/256 of a character, so 2560 means 10. Flag bit 0 hides the column,
        // which is stored as width 0. Where ranges overlap, the later record wins.
        const double characters = flags & 1 ? 0.0 : width / 256.0;
        // Kept here until the end: a file of many COLINFO records over all
        // columns must not cost a map update per column and record.
        for (uint32_t col = first; col <= last; ++col)
            widths_[col] = characters;
    }

    void rowInfo(ByteCursor &c)
    {
        const uint16_t row = c.u16();
        c.skip(4); // first and last column
        const uint16_t height = c.u16() & 0x7FFF;
        c.skip(4);
        const uint16_t flags = c.u16();
        const bool hidden = flags & 0x20, custom = flags & 0x40;
        // Hidden takes precedence over any height. Otherwise a height is stored only if flagged as
        // custom or different from the default: 300 against a default of 255 gives 15 points,
        // while an unflagged 255 adds nothing.
        if (hidden)
            out_.setRowHeight(row, 0);
        else if (custom || height != defaultRowTwips_)
            out_.setRowHeight(row, height / 20.0);
    }

    ByteSource &stream_;
    const SheetEntry &entry_;
    SheetContext &ctx_;
    Worksheet &out_;
    const bool biff8_;
    std::string scratch_;
    bool pending_ = false;
    // Meaningful only while pending_ is true.
    uint16_t pendingRow_ = 0, pendingCol_ = 0, pendingXf_ = 0;
    bool standardWidth_ = false;
    std::array<double, kXlsMaxColumns> widths_ = filledWidths(); // < 0: no COLINFO
    // In twentieths of a point, so 12.75 points; it applies to ROW records read before any
    // DEFAULTROWHEIGHT.
    uint16_t defaultRowTwips_ = 255;
};

} // namespace

void readSheetStream(ByteSource &stream, const SheetEntry &entry, SheetContext &ctx, Worksheet &out)
{
    // Handed over before parsing, because LABELSST cells refer to this table by index.
    if (ctx.sharedStrings)
        out.setSharedStrings(ctx.sharedStrings);
    SheetParser(stream, entry, ctx, out).run();
}

} // namespace tabrix::workbook::biff
