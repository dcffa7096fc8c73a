/*
 * Maps a workbook's style table onto the fonts, number formats, XFs and 56-colour palette of an
 * .xls file. The constructor does the collecting: it walks the used styles, merges equal fonts and
 * format codes, and settles the palette last, once the colours in use are known. write() then
 * emits the lists in the order they were built, because the indexes already handed out are
 * positions in them. Inserting or reordering entries in between would make cells point at the
 * wrong style.
 */
#include "workbook/biff/StyleWriter.h"

#include "workbook/NumberFormat.h"
#include "workbook/WorkbookError.h"
#include "workbook/biff/Globals.h"

#include <algorithm>
#include <cmath>

namespace tabrix::workbook::biff {

namespace {
constexpr uint16_t kFirstCustomFormat = 164;
// Written for a font without a colour of its own; kAutomaticLine does the same for borders. Both
// lie outside the palette indexes 8 to 63.
constexpr uint16_t kAutomaticFont = 0x7FFF;
constexpr uint16_t kAutomaticLine = 64;

// Built-in ids whose codes read the same in every language version; any other
// code (dates, currencies, the Chinese ids) is written as a FORMAT record so
// that every reader shows exactly that code.
bool portableBuiltin(unsigned id)
{
    return id <= 4 || (id >= 9 && id <= 13) || (id >= 45 && id <= 49);
}

// Palette index for a font: there is no FONT record 4.
uint16_t fontRecordIndex(size_t position)
{
    // Positions 0 to 3 keep their number and position 4 becomes index 5.
    return uint16_t(position < 4 ? position : position + 1);
}

// Squared RGB distance. It is only compared, so no root is needed, and its maximum of 3 * 255 *
// 255 fits an int.
int distance(uint32_t a, uint32_t b)
{
    const int dr = int(a >> 16 & 0xFF) - int(b >> 16 & 0xFF);
    const int dg = int(a >> 8 & 0xFF) - int(b >> 8 & 0xFF);
    const int db = int(a & 0xFF) - int(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}
} // namespace

StyleWriter::StyleWriter(const StyleTable &table, const std::vector<bool> &used, const std::string &path)
    : path_(path), palette_(kDefaultPalette)
{
    const CellStyle &base = table.at(0);
    // The base font fills positions 0 to 3, so the first different font lands behind the gap, at
    // index 5.
    for (int i = 0; i < 4; ++i)
        fonts_.push_back(base.font);
    // XF 15 is the first cell XF, behind the 15 style XFs. Style 0 and the styles not in use keep
    // it.
    xfOfStyle_.assign(table.size(), 15);
    // Each entry keeps a pointer to its style, so the table must outlive this writer.
    xfs_.push_back({0, formatIndex(base.numberFormat), &base});
    for (uint32_t s = 1; s < table.size(); ++s) {
        if (s >= used.size() || !used[s])
            continue;
        const CellStyle &style = table.at(s);
        // Counts the 15 style XFs, the cell XFs so far and the one about to be added.
        if (16 + xfs_.size() > kMaxXfs)
            throw WorkbookError(WorkbookErrorKind::TooLarge, path,
                                "单元格样式超过 .xls 格式允许的 " + std::to_string(kMaxXfs - 16) + " 种");
        const uint16_t font = fontIndex(style.font);
        if (fonts_.size() > kMaxFonts)
            throw WorkbookError(WorkbookErrorKind::TooLarge, path,
                                "字体超过 .xls 格式允许的 " + std::to_string(kMaxFonts) + " 种");
        // Computed before the push: the first used style finds one entry, the base, and gets 16.
        xfOfStyle_[s] = uint16_t(15 + xfs_.size());
        xfs_.push_back({font, formatIndex(style.numberFormat), &style});
    }
    // Font colours are collected first and so get first claim on free palette places when there
    // are too few for all.
    for (const Font &f : fonts_)
        collectColor(f.color);
    for (const Xf &xf : xfs_) {
        collectColor(xf.style->fillColor);
        for (const Border *b : {&xf.style->left, &xf.style->right, &xf.style->top, &xf.style->bottom}) {
            // A border that is not drawn must not use up a palette place for its colour.
            if (b->style != BorderStyle::None)
                collectColor(b->color);
        }
    }
    assignColors();
}

uint16_t StyleWriter::fontIndex(const Font &font)
{
    // A style with the base font matches position 0, so the three extra copies are never
    // referenced.
    for (size_t i = 0; i < fonts_.size(); ++i) {
        if (fonts_[i] == font)
            return fontRecordIndex(i);
    }
    fonts_.push_back(font);
    return fontRecordIndex(fonts_.size() - 1);
}

uint16_t StyleWriter::formatIndex(const std::string &code)
{
    if (utf16Length(code) > 255)
        throw WorkbookError(WorkbookErrorKind::TooLarge, path_, "数字格式“" + code.substr(0, 40) + "…”超过 255 个字符");
    // Exactly the built-in code ("GENERAL" is kept as written, in a FORMAT record).
    if (const auto id = builtinNumberFormatId(code); id && portableBuiltin(*id) && builtinNumberFormat(*id) == code)
        return uint16_t(*id);
    // The position in formats_ fixes the id, 164 for the first code; write() derives the same ids
    // from the same order.
    for (size_t i = 0; i < formats_.size(); ++i) {
        if (formats_[i] == code)
            return uint16_t(kFirstCustomFormat + i);
    }
    formats_.push_back(code);
    return uint16_t(kFirstCustomFormat + formats_.size() - 1);
}

void StyleWriter::collectColor(const Color &color)
{
    if (color && std::find(colors_.begin(), colors_.end(), *color) == colors_.end())
        colors_.push_back(*color);
}

// Colours of the default palette keep their places; others take the places of
// palette colours nobody uses, from the end; when none is left, the nearest
// palette colour stands in.
void StyleWriter::assignColors()
{
    std::array<bool, 56> taken{};
    std::vector<uint32_t> missing;
    // All palette colours in use are marked before any place is given away, or a new colour could
    // overwrite one that is needed.
    for (uint32_t c : colors_) {
        auto it = std::find(palette_.begin(), palette_.end(), c);
        if (it != palette_.end())
            taken[size_t(it - palette_.begin())] = true;
        else
            missing.push_back(c);
    }
    // slot only moves down, as every place above it is taken. If the last entry is free, the first
    // missing colour goes to 55, which is index 63 in the file.
    size_t slot = palette_.size();
    for (uint32_t c : missing) {
        while (slot > 0 && taken[slot - 1])
            --slot;
        if (slot == 0)
            break;
        --slot;
        palette_[slot] = c;
        taken[slot] = true;
        paletteChanged_ = true;
    }
}

uint16_t StyleWriter::colorIndex(const Color &color, uint16_t automatic) const
{
    if (!color)
        return automatic;
    // Palette entry 0 has index 8 in the file. An exact match returns at once; among equally near
    // colours the first wins, because the comparison is strict.
    size_t best = 0;
    for (size_t i = 0; i < palette_.size(); ++i) {
        if (palette_[i] == *color)
            return uint16_t(8 + i);
        if (distance(palette_[i], *color) < distance(palette_[best], *color))
            best = i;
    }
    return uint16_t(8 + best);
}

void StyleWriter::writeXf(RecordWriter &out, const Xf &xf, bool isStyleXf) const
{
    const CellStyle &s = *xf.style;
    // Horizontal alignment sits in the low bits, wrapping in bit 3, vertical alignment from bit 4.
    // The enum values go in unchanged, as do the border styles below, so renumbering those enums
    // would change the file.
    const uint8_t align = uint8_t(uint8_t(s.horizontal) | (s.wrapText ? 0x08 : 0) | uint8_t(s.vertical) << 4);
    auto line = [&](const Border &b, uint32_t shift) { return uint32_t(b.style) << shift; };
    auto lineColor = [&](const Border &b) {
        return uint32_t(b.style == BorderStyle::None ? kAutomaticLine : colorIndex(b.color, kAutomaticLine));
    };
    // Four 4-bit line styles, then two 7-bit colours at bits 16 and 23: a left line of style 1 in
    // colour 8 adds 0x00080001. Colour indexes reach 64 at most and so stay within 7 bits.
    const uint32_t borders1 = line(s.left, 0) | line(s.right, 4) | line(s.top, 8) | line(s.bottom, 12)
                              | lineColor(s.left) << 16 | lineColor(s.right) << 23;
    const uint32_t pattern = s.fillColor ? 1 : 0;
    const uint32_t borders2 = lineColor(s.top) | lineColor(s.bottom) << 7 | pattern << 26;
    const uint16_t fore = s.fillColor ? colorIndex(s.fillColor, 64) : 64;
    // The shift binds before the or: foreground in the low 7 bits, 65 as background above it.
    // Without a fill colour this gives 0x20C0.
    const uint16_t fill = uint16_t(fore | 65 << 7);
    out.begin(0x00E0).u16(xf.font).u16(xf.format);
    // Style XFs: locked, style, no parent. Cell XFs: locked, parent XF 0.
    out.u16(isStyleXf ? 0xFFF5 : 0x0001).u8(align).u8(0).u8(0).u8(isStyleXf ? 0 : 0xFC);
    out.u32(borders1).u32(borders2).u16(fill).end();
}

void StyleWriter::write(RecordWriter &out) const
{
    for (const Font &f : fonts_) {
        uint8_t underline = 0;
        switch (f.underline) {
        case Underline::None:
            underline = 0;
            break;
        case Underline::Single:
            underline = 0x01;
            break;
        case Underline::Double:
            underline = 0x02;
            break;
        case Underline::SingleAccounting:
            underline = 0x21;
            break;
        case Underline::DoubleAccounting:
            underline = 0x22;
            break;
        }
        // Heights are in twentieths of a point, so 11 points become 220; the clamp keeps them
        // between 1 and 409.55 points.
        const auto height = uint16_t(std::clamp(std::lround(f.size * 20), 20L, 8191L));
        const uint16_t flags = uint16_t((f.italic ? 0x02 : 0) | (f.strikeout ? 0x08 : 0));
        out.begin(0x0031).u16(height).u16(flags).u16(colorIndex(f.color, kAutomaticFont));
        out.u16(f.bold ? 700 : 400).u16(0).u8(underline).u8(0).u8(1).u8(0); // family, character set 1 (default)
        // 255 bytes of UTF-8 give at most 255 UTF-16 units, so the count fits the single byte
        // string8() writes.
        out.string8(f.name.substr(0, 255)).end();
    }
    for (size_t i = 0; i < formats_.size(); ++i)
        out.begin(0x041E).u16(uint16_t(kFirstCustomFormat + i)).string16(formats_[i]).end();
    // These 15 style XFs must come first: they are what puts the first cell XF at index 15.
    for (int i = 0; i < 15; ++i)
        writeXf(out, xfs_.front(), true);
    for (const Xf &xf : xfs_)
        writeXf(out, xf, false);
    out.begin(0x0293).u16(0x8000).u8(0).u8(0xFF).end(); // the built-in style "Normal" on XF 0
    if (paletteChanged_) {
        out.begin(0x0092).u16(uint16_t(palette_.size()));
        // Palette values hold red in the highest of their three bytes, so 0xFF8000 is written as
        // FF 80 00 and a zero.
        for (uint32_t c : palette_)
            out.u8(uint8_t(c >> 16)).u8(uint8_t(c >> 8)).u8(uint8_t(c)).u8(0);
        out.end();
    }
}

} // namespace tabrix::workbook::biff
