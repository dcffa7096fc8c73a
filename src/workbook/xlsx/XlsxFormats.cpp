/*
 * Turns the styles of a StyleTable into libxlsxwriter formats. format() looks in a cache and, on a
 * miss, adds a format to the workbook and lets configure() copy the style's attributes into it.
 * isDate() has a cache of its own and reads only the style table, so it still works once the
 * workbook is closed, when pointers from format() no longer do.
 */
#include "workbook/xlsx/XlsxFormats.h"

#include "workbook/NumberFormat.h"

#include <xlsxwriter.h>

namespace tabrix::workbook::xlsx {

namespace {

// libxlsxwriter reads 0 as "no colour"; black has its own value.
lxw_color_t lxwColor(uint32_t rgb)
{
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(rgb);
}

uint8_t lxwVertical(VerticalAlignment v)
{
    // Without a default case, a compiler that checks enum switches can report a new enumerator;
    // Bottom leaves through the return below.
    switch (v) {
    case VerticalAlignment::Top:
        return LXW_ALIGN_VERTICAL_TOP;
    case VerticalAlignment::Center:
        return LXW_ALIGN_VERTICAL_CENTER;
    case VerticalAlignment::Justify:
        return LXW_ALIGN_VERTICAL_JUSTIFY;
    case VerticalAlignment::Distributed:
        return LXW_ALIGN_VERTICAL_DISTRIBUTED;
    case VerticalAlignment::Bottom:
        break;
    }
    return LXW_ALIGN_VERTICAL_BOTTOM;
}

// Built-in ids are written as ids only where every version of the application
// shows the same format; the ids of Chinese versions (27-36, 50-58) and codes
// without an id are written as their text.
bool writeAsBuiltin(unsigned id)
{
    return id <= 22 || (id >= 37 && id <= 49);
}

void configure(lxw_format *f, const CellStyle &s)
{
    format_set_font_name(f, s.font.name.c_str());
    format_set_font_size(f, s.font.size);
    if (s.font.bold)
        format_set_bold(f);
    if (s.font.italic)
        format_set_italic(f);
    if (s.font.strikeout)
        format_set_font_strikeout(f);
    if (s.font.underline != Underline::None)
        format_set_underline(f, uint8_t(s.font.underline)); // same order as LXW_UNDERLINE_*
    // An absent colour keeps the library's default, while black, stored as 0, is present and still
    // gets set.
    if (s.font.color)
        format_set_font_color(f, lxwColor(*s.font.color));
    if (s.fillColor) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, lxwColor(*s.fillColor)); // the solid colour
    }
    // BorderStyle follows the BIFF line-style codes, as LXW_BORDER_* does.
    const struct {
        const Border &border;
        void (*style)(lxw_format *, uint8_t);
        void (*color)(lxw_format *, lxw_color_t);
    } sides[] = {{s.left, format_set_left, format_set_left_color},
                 {s.right, format_set_right, format_set_right_color},
                 {s.top, format_set_top, format_set_top_color},
                 {s.bottom, format_set_bottom, format_set_bottom_color}};
    for (const auto &side : sides) {
        // A side without a line style is skipped, and so is its colour.
        if (side.border.style == BorderStyle::None)
            continue;
        side.style(f, uint8_t(side.border.style));
        if (side.border.color)
            side.color(f, lxwColor(*side.border.color));
    }
    if (s.horizontal != HorizontalAlignment::General)
        format_set_align(f, uint8_t(s.horizontal)); // same order as LXW_ALIGN_LEFT..DISTRIBUTED
    if (s.vertical != VerticalAlignment::Bottom)
        format_set_align(f, lxwVertical(s.vertical));
    if (s.wrapText)
        format_set_text_wrap(f);
    const auto id = builtinNumberFormatId(s.numberFormat);
    if (id && writeAsBuiltin(*id)) {
        // Id 0 is General, which a new format already has. Id 14 is set by index; id 27 fails
        // writeAsBuiltin() and goes out as text.
        if (*id != 0)
            format_set_num_format_index(f, uint8_t(*id));
    } else {
        format_set_num_format(f, s.numberFormat.c_str());
    }
}

} // namespace

// Both caches are sized once, so a style added to the table later is treated as style 0. The table
// is held by reference and must outlive this object.
XlsxFormats::XlsxFormats(lxw_workbook *book, const StyleTable &styles)
    : book_(book), styles_(styles), formats_(styles.size(), nullptr), isDate_(styles.size(), -1)
{}

lxw_format *XlsxFormats::format(uint32_t style)
{
    // With 5 styles, index 7 shares slot 0, so the table must hold at least one style.
    if (style >= formats_.size())
        style = 0;
    if (!formats_[style]) {
        lxw_format *f = workbook_add_format(book_);
        // The slot stays null, so a later call tries again.
        if (!f)
            return nullptr;
        configure(f, styles_.at(style));
        formats_[style] = f;
    }
    return formats_[style];
}

bool XlsxFormats::isDate(uint32_t style)
{
    if (style >= isDate_.size())
        style = 0;
    if (isDate_[style] < 0)
        isDate_[style] = isDateFormat(styles_.at(style).numberFormat) ? 1 : 0;
    return isDate_[style] == 1;
}

} // namespace tabrix::workbook::xlsx
