/*
 * Reads the workbook-level part of an .xls stream in two separate passes. readGlobals walks the
 * records from offset 0 and collects them in one Globals value; the BOF comes first because the
 * version it sets decides how later strings and XF records are laid out. BIFF5 texts stay raw
 * bytes during the walk and become UTF-8 at the end, once the code page is settled. For the shared
 * strings only the record's offset is noted, and readSharedStrings opens its own reader there. In
 * both passes cursor and record errors come out as Damaged WorkbookErrors.
 */
#include "workbook/biff/Globals.h"

#include "workbook/WorkbookError.h"
#include "workbook/biff/BiffStrings.h"
#include "workbook/biff/ByteCursor.h"
#include "workbook/biff/RecordReader.h"

namespace tabrix::workbook::biff {

// [MS-XLS] 2.5.161, the colours of indexes 8 to 63.
const std::array<uint32_t, 56> kDefaultPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

namespace {

const char *const kGlobalsPart = "工作簿全局数据";

// Keeps references to the stream and the path, so both must outlive it. run() moves the result out
// of g_, so a parser serves for one call.
class GlobalsParser {
public:
    GlobalsParser(ByteSource &stream, const std::string &path) : stream_(stream), path_(path) {}

    Globals run()
    {
        RecordReader reader(stream_, 0);
        Record rec;
        try {
            if (!reader.next(rec))
                throw WorkbookError(WorkbookErrorKind::Damaged, path_, "工作簿数据流是空的");
            // The first record must pass readBof before any other is handled: until then
            // g_.version is only its default.
            readBof(rec);
            while (reader.next(rec)) {
                // The walk ends at the globals' EOF, at a further BOF if that EOF is absent, or
                // when the reader has no more records.
                if (rec.type == rt::Eof || rec.type == rt::Bof)
                    break;
                ByteCursor c(rec.data);
                handle(rec, c);
            }
        } catch (const CursorOverrun &) {
            throw damaged(rec, "长度不符");
        } catch (const RecordError &e) {
            throw damaged(rec, e.what());
        }
        decodeByteStrings();
        return std::move(g_);
    }

private:
    WorkbookError damaged(const Record &rec, const std::string &why) const
    {
        return WorkbookError(WorkbookErrorKind::Damaged, path_,
                             std::string(kGlobalsPart) + "第 " + std::to_string(rec.ordinal) + " 条记录（"
                                 + recordName(rec.type) + "）" + why);
    }

    void readBof(const Record &rec)
    {
        if (rec.type == rt::Bof2 || rec.type == rt::Bof3 || rec.type == rt::Bof4)
            throw WorkbookError(WorkbookErrorKind::Unsupported, path_, "Excel 4.0 及更早版本的工作簿");
        if (rec.type != rt::Bof)
            throw WorkbookError(WorkbookErrorKind::Damaged, path_, "工作簿数据流不以 BOF 记录开头");
        ByteCursor c(rec.data);
        // An unknown version number falls back on the BOF length: 16 bytes or more means BIFF8,
        // anything shorter BIFF5.
        const uint16_t version = c.u16();
        const uint16_t kind = c.u16();
        if (version == 0x0600)
            g_.version = BiffVersion::Biff8;
        else if (version == 0x0500)
            g_.version = BiffVersion::Biff5;
        else if (version == 0x0400 || version == 0x0300 || version == 0x0200)
            throw WorkbookError(WorkbookErrorKind::Unsupported, path_, "Excel 4.0 及更早版本的工作簿");
        else
            g_.version = rec.data.size() >= 16 ? BiffVersion::Biff8 : BiffVersion::Biff5;
        if (kind == 0x0100)
            throw WorkbookError(WorkbookErrorKind::Unsupported, path_, "这是 Excel 工作区文件，不是工作簿");
        if (kind != 0x0005)
            throw WorkbookError(WorkbookErrorKind::Unsupported, path_, "工作簿数据流不以工作簿全局数据开头");
        // Only a starting value: a CODEPAGE record met later in the walk replaces it.
        g_.codepage = g_.version == BiffVersion::Biff8 ? 1200 : 1252;
    }

    // A byte string with an 8-bit length (BIFF5). Kept as bytes until the
    // globals are read, because the code page may be declared after it.
    static void bytes8(ByteCursor &c, std::string &target)
    {
        const uint8_t n = c.u8();
        const auto b = c.bytes(n);
        target.assign(b.begin(), b.end());
    }

    // Handles one record after the BOF; types without a case are ignored. Fields are consumed in
    // file order, so an unused field still needs its skip() or what follows is misread.
    void handle(const Record &rec, ByteCursor &c)
    {
        const bool b8 = g_.version == BiffVersion::Biff8;
        switch (rec.type) {
        case rt::FilePass:
            throw WorkbookError(WorkbookErrorKind::Encrypted, path_);
        case rt::CodePage:
            g_.codepage = c.u16();
            break;
        case rt::DateMode:
            g_.dateSystem = c.u16() == 1 ? DateSystem::Date1904 : DateSystem::Date1900;
            break;
        case rt::Font: {
            FontRecord f;
            // Heights are in twentieths of a point: 200 gives 10.0.
            f.font.size = c.u16() / 20.0;
            const uint16_t flags = c.u16();
            f.colorIndex = c.u16();
            const uint16_t weight = c.u16();
            c.skip(2); // super- or subscript
            const uint8_t underline = c.u8();
            c.skip(3); // family, character set, reserved
            // Weight is a number, not a flag: 400 stays regular, 700 becomes bold.
            f.font.bold = weight >= 600;
            f.font.italic = flags & 0x02;
            f.font.strikeout = flags & 0x08;
            switch (underline) {
            case 0x01:
                f.font.underline = Underline::Single;
                break;
            case 0x02:
                f.font.underline = Underline::Double;
                break;
            case 0x21:
                f.font.underline = Underline::SingleAccounting;
                break;
            case 0x22:
                f.font.underline = Underline::DoubleAccounting;
                break;
            default:
                f.font.underline = Underline::None;
                break;
            }
            g_.fonts.push_back(std::move(f));
            if (b8)
                readUnicode8(c, g_.fonts.back().font.name);
            else
                bytes8(c, g_.fonts.back().font.name);
            break;
        }
        case rt::Format: {
            const uint16_t id = c.u16();
            // Finds the existing entry or creates one, and both readers replace its text, so the
            // last FORMAT with a given id wins.
            std::string &code = g_.formats[id];
            if (b8)
                readUnicode16(c, code);
            else
                bytes8(c, code);
            break;
        }
        case rt::Xf:
            g_.xfs.push_back(b8 ? readXf8(c) : readXf5(c));
            break;
        case rt::Palette: {
            // A count above 56 is cut to the array's size; with fewer entries the rest keep their
            // default colours. Each entry is red, green, blue and an unused byte: FF 80 00 00 is
            // stored as 0xFF8000.
            const size_t count = std::min<size_t>(c.u16(), g_.palette.size());
            for (size_t i = 0; i < count; ++i) {
                const uint8_t r = c.u8(), gr = c.u8(), b = c.u8();
                c.skip(1);
                g_.palette[i] = uint32_t(r) << 16 | uint32_t(gr) << 8 | b;
            }
            break;
        }
        case rt::BoundSheet: {
            SheetEntry s;
            s.offset = c.u32();
            const uint8_t state = c.u8();
            const uint8_t type = c.u8();
            // Only the low two bits count: 1 is hidden, 2 very hidden, 0 and 3 visible.
            s.visibility = (state & 3) == 1   ? SheetVisibility::Hidden
                           : (state & 3) == 2 ? SheetVisibility::VeryHidden
                                              : SheetVisibility::Visible;
            // Leaves before the push, so modules take no place in g_.sheets and positions there
            // can differ from the order of BOUNDSHEET records.
            if (type == 6)
                break; // a Visual Basic module, not a sheet
            s.kind = type == 2 ? SheetKind::Chartsheet : type == 1 ? SheetKind::Macrosheet : SheetKind::Worksheet;
            g_.sheets.push_back(std::move(s));
            if (b8)
                readUnicode8(c, g_.sheets.back().name);
            else
                bytes8(c, g_.sheets.back().name);
            break;
        }
        case rt::Sst:
            // Keeps the first SST only, as an offset, without reading its strings. BIFF5 has no
            // shared string table, so the record is ignored there.
            if (!g_.hasSst && b8) {
                g_.hasSst = true;
                g_.sstOffset = rec.offset;
            }
            break;
        default:
            break;
        }
    }

    static XfRecord readXf8(ByteCursor &c)
    {
        XfRecord x;
        x.font = c.u16();
        x.format = c.u16();
        c.skip(2); // protection, style flag, parent
        const uint8_t align = c.u8();
        c.skip(3); // rotation, indent, used-attribute flags
        // b1 holds the four line styles in its low 16 bits with the left and right colours above
        // them; b2 starts with the top and bottom colours and has the fill pattern in its top six
        // bits. With b1 = 0x1021 the styles are left 1, right 2, top 0, bottom 1.
        const uint32_t b1 = c.u32();
        const uint32_t b2 = c.u32();
        const uint16_t fill = c.u16();
        x.horizontal = align & 7;
        x.wrap = align & 8;
        x.vertical = align >> 4 & 7;
        x.borderStyle = {uint8_t(b1 & 0xF), uint8_t(b1 >> 4 & 0xF), uint8_t(b1 >> 8 & 0xF), uint8_t(b1 >> 12 & 0xF)};
        x.borderColor = {uint16_t(b1 >> 16 & 0x7F), uint16_t(b1 >> 23 & 0x7F), uint16_t(b2 & 0x7F),
                         uint16_t(b2 >> 7 & 0x7F)};
        x.fillPattern = b2 >> 26 & 0x3F;
        x.fillColor = fill & 0x7F;
        return x;
    }

    // BIFF5 packs the same fields in another order, with three-bit line styles. The bottom border
    // sits in p1 beside the fill, the other three in p2, and the initialisers reorder them to
    // left, right, top, bottom. p2 = 0x51 gives top 1, left 2, right 1.
    static XfRecord readXf5(ByteCursor &c)
    {
        XfRecord x;
        x.font = c.u16();
        x.format = c.u16();
        c.skip(2);
        const uint16_t align = c.u16();
        const uint32_t p1 = c.u32();
        const uint32_t p2 = c.u32();
        x.horizontal = align & 7;
        x.wrap = align & 8;
        x.vertical = align >> 4 & 7;
        x.fillColor = p1 & 0x7F;
        x.fillPattern = p1 >> 16 & 0x3F;
        x.borderStyle = {uint8_t(p2 >> 3 & 7), uint8_t(p2 >> 6 & 7), uint8_t(p2 & 7), uint8_t(p1 >> 22 & 7)};
        x.borderColor = {uint16_t(p2 >> 16 & 0x7F), uint16_t(p2 >> 23 & 0x7F), uint16_t(p2 >> 9 & 0x7F),
                         uint16_t(p1 >> 25 & 0x7F)};
        return x;
    }

    // Must run once, after the last record. BIFF8 texts are already UTF-8, and decoding them again
    // would garble non-ASCII characters.
    void decodeByteStrings()
    {
        if (g_.version != BiffVersion::Biff5)
            return;
        CodepageDecoder decoder(g_.codepage);
        auto decode = [&decoder](std::string &text) {
            // append() adds to its output, so the raw bytes are moved aside first; clear() is
            // needed because a moved-from string has unspecified content.
            const std::string bytes = std::move(text);
            text.clear();
            decoder.append(text, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
        };
        for (auto &f : g_.fonts)
            decode(f.font.name);
        for (auto &[id, code] : g_.formats)
            decode(code);
        for (auto &s : g_.sheets)
            decode(s.name);
    }

    ByteSource &stream_;
    const std::string &path_;
    Globals g_;
};

} // namespace

Globals readGlobals(ByteSource &stream, const std::string &path)
{
    return GlobalsParser(stream, path).run();
}

std::vector<std::string> readSharedStrings(ByteSource &stream, uint64_t offset, const std::string &path)
{
    RecordReader reader(stream, offset);
    reader.joinContinuesOf({rt::Sst});
    Record rec;
    std::vector<std::string> strings;
    auto damaged = [&](const std::string &why) {
        return WorkbookError(WorkbookErrorKind::Damaged, path,
                             "共享字符串表（SST）第 " + std::to_string(strings.size() + 1) + " 个字符串" + why);
    };
    try {
        // The offset must be that of the SST record itself; any other record there, or none, is
        // reported as Damaged.
        if (!reader.next(rec) || rec.type != rt::Sst)
            throw RecordError("不在记录的位置");
        ByteCursor c(rec.data);
        c.skip(4); // total count of references
        const uint32_t unique = c.u32();
        // Every string takes at least three bytes; the count itself is not trusted.
        strings.reserve(std::min<size_t>(unique, c.remaining() / 3));
        UnicodeStringReader text(c, rec.continues);
        // Runs to the end of the joined data, not to the declared count, which only helps size the
        // reservation: with 12 bytes left, room for at most 4 strings is requested.
        while (!c.atEnd()) {
            strings.emplace_back();
            text.read16(strings.back());
        }
    } catch (const CursorOverrun &) {
        throw damaged("长度不符");
    } catch (const RecordError &e) {
        throw damaged(e.what());
    }
    return strings;
}

} // namespace tabrix::workbook::biff
