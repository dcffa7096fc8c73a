/*
 * Builds CellStyle values from raw XF records by looking up their font, number format and colour
 * indexes in the workbook's Globals. cellStyle() starts from a default CellStyle and overrides
 * just what resolves, calling color() for font, fill and borders. Globals is held by reference, so
 * it must outlive the object.
 */
#include "workbook/biff/XfStyles.h"

#include "workbook/NumberFormat.h"

namespace tabrix::workbook::biff {

namespace {
// Palette indexes 0-7 are fixed; the PALETTE record only changes 8-63.
constexpr uint32_t kFixedColors[8] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
} // namespace

// The cache gets one slot per XF, with -1 for not converted yet, so globals must be fully read by
// now.
XfStyles::XfStyles(const Globals &globals, std::shared_ptr<StyleTable> table)
    : globals_(globals), table_(std::move(table)), cache_(globals.xfs.size(), -1)
{}

Color XfStyles::color(uint16_t index) const
{
    if (index < 8)
        return kFixedColors[index];
    if (index < 64)
        return globals_.palette[index - 8];
    return std::nullopt; // 64 window text, 65 window background, 0x7FFF automatic
}

CellStyle XfStyles::cellStyle(const XfRecord &xf) const
{
    CellStyle s;
    // There is no font 4: indexes from 4 on refer to the record before.
    const size_t font = xf.font < 4 ? xf.font : size_t(xf.font) - 1;
    // Font reference 5 selects record 4; a reference past the table keeps the default font.
    if (font < globals_.fonts.size()) {
        const FontRecord &f = globals_.fonts[font];
        s.font = f.font;
        s.font.color = color(f.colorIndex);
    }
    // A format code stored in the workbook wins over the built-in one of the same id.
    if (auto it = globals_.formats.find(xf.format); it != globals_.formats.end())
        s.numberFormat = it->second;
    else if (auto code = builtinNumberFormat(xf.format))
        s.numberFormat = *code;
    if (xf.fillPattern != 0)
        s.fillColor = color(xf.fillColor);
    Border *borders[4] = {&s.left, &s.right, &s.top, &s.bottom};
    for (size_t i = 0; i < 4; ++i) {
        const uint8_t style = xf.borderStyle[i];
        if (style == 0 || style > uint8_t(BorderStyle::SlantDashDot))
            continue;
        borders[i]->style = BorderStyle(style);
        borders[i]->color = color(xf.borderColor[i]);
    }
    if (xf.horizontal <= uint8_t(HorizontalAlignment::Distributed))
        s.horizontal = HorizontalAlignment(xf.horizontal);
    if (xf.vertical <= uint8_t(VerticalAlignment::Distributed))
        s.vertical = VerticalAlignment(xf.vertical);
    s.wrapText = xf.wrap;
    return s;
}

} // namespace tabrix::workbook::biff
