/*
 * Reads cell formats and their colours from the styles and theme parts into the model's style
 * table. StylesHandler collects fonts, fills, borders and formats in file order, because formats
 * refer to them by position, and ThemeHandler collects the colour scheme. Colours stay unresolved
 * as ColorSpec during parsing, since the palette and theme they may point to are complete only
 * afterwards. readStyles then joins the pieces for each format, resolves its colours and returns
 * the table index for each format position.
 */
#include "workbook/xlsx/StylesPart.h"

#include "workbook/NumberFormat.h"
#include "workbook/Palette.h"
#include "workbook/xlsx/Package.h"
#include "workbook/xlsx/XmlStream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

namespace tabrix::workbook::xlsx {

namespace {

// A colour as the file gives it, resolved once the palette and theme are known.
struct ColorSpec {
    // The kind decides how value is read: a 0xRRGGBB colour, a palette index or a theme index.
    // Unset resolves to no colour.
    enum Kind : uint8_t { Unset, Rgb, Indexed, Theme } kind = Unset;
    uint32_t value = 0;
    // From -1 (black) to 1 (white); 0 leaves the colour as it is.
    double tint = 0;
};

struct RawFont {
    Font font;
    ColorSpec color;
};
struct RawBorder {
    // This side order is shared with borderElement and with the sides array in readStyles; all
    // three must change together.
    std::array<BorderStyle, 4> style{}; // left, right, top, bottom
    std::array<ColorSpec, 4> color{};
};
struct RawXf {
    // font, fill and border are positions in the handler's lists, while numFmt is an id looked up
    // in a map. Attributes missing from the file count as 0.
    uint32_t numFmt = 0, font = 0, fill = 0, border = 0;
    HorizontalAlignment horizontal = HorizontalAlignment::General;
    VerticalAlignment vertical = VerticalAlignment::Bottom;
    bool wrap = false;
};

// Reads "336699" or "FF336699" as 0x336699. A null text, another length or a character that is no
// hex digit gives nothing, so the caller can try another source or fall back.
std::optional<uint32_t> hexColor(const char *text)
{
    if (!text)
        return std::nullopt;
    std::string_view s(text);
    if (s.size() == 8)
        s.remove_prefix(2); // ARGB: the alpha byte is not kept
    if (s.size() != 6)
        return std::nullopt;
    uint32_t value = 0;
    for (char c : s) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | uint32_t(digit);
    }
    return value;
}

// Takes the first usable attribute in the order rgb, theme, indexed; an rgb that cannot be read
// does not stop the others from being tried. With none usable the kind stays Unset.
ColorSpec colorSpec(const char **attrs)
{
    ColorSpec spec;
    if (auto rgb = hexColor(attribute(attrs, "rgb"))) {
        spec.kind = ColorSpec::Rgb;
        spec.value = *rgb;
    } else if (auto theme = unsignedValue(attribute(attrs, "theme"))) {
        spec.kind = ColorSpec::Theme;
        spec.value = *theme;
    } else if (auto indexed = unsignedValue(attribute(attrs, "indexed"))) {
        spec.kind = ColorSpec::Indexed;
        spec.value = *indexed;
    }
    // An unreadable tint counts as 0. The clamp matters to applyTint, whose lightness formula
    // stays within 0 to 1 only for tints from -1 to 1.
    if (const char *tint = attribute(attrs, "tint"))
        spec.tint = std::clamp(numberValue(tint).value_or(0.0), -1.0, 1.0);
    return spec;
}

// Lightens (tint > 0) or darkens (tint < 0) a colour in HLS space, as the
// application applies theme tints (ECMA-376 Part 1, 18.8.19 "tint").
uint32_t applyTint(uint32_t rgb, double tint)
{
    // Untinted colours come back exactly, without a round trip through floating point.
    if (tint == 0)
        return rgb;
    const double r = ((rgb >> 16) & 0xFF) / 255.0, g = ((rgb >> 8) & 0xFF) / 255.0, b = (rgb & 0xFF) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double h = 0, s = 0, l = (mx + mn) / 2;
    // A grey has no hue, and d would be 0 in the divisions below, so its hue and saturation stay
    // 0.
    if (mx != mn) {
        const double d = mx - mn;
        // With mx and mn different, neither divisor can be 0: the first is used only when their
        // sum is above 1, and mn is then still below 1; in the second, mx is above 0.
        s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        // The hue is counted in sixths of the colour circle, with red at 0, green at 2 and blue at
        // 4. Adding 6 where green is below blue keeps it from going negative, and the division by
        // 6 brings it to the range 0 to 1.
        if (mx == r)
            h = (g - b) / d + (g < b ? 6 : 0);
        else if (mx == g)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h /= 6;
    }
    // Darkening scales the lightness towards 0, lightening moves it towards 1. From 0.4, a tint of
    // -0.5 gives 0.2 and a tint of 0.5 gives 0.4 * 0.5 + 0.5 = 0.7.
    l = tint < 0 ? l * (1 + tint) : l * (1 - tint) + tint;
    // Gives one channel from its place t on the colour circle, running between the low level p and
    // the high level q. One wrap either way suffices, as t is a hue from 0 to 1 moved by at most a
    // third.
    auto hue = [](double p, double q, double t) {
        if (t < 0)
            t += 1;
        if (t > 1)
            t -= 1;
        if (t < 1.0 / 6)
            return p + (q - p) * 6 * t;
        if (t < 0.5)
            return q;
        if (t < 2.0 / 3)
            return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    double nr = l, ng = l, nb = l;
    if (s != 0) {
        const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
        const double p = 2 * l - q;
        nr = hue(p, q, h + 1.0 / 3);
        ng = hue(p, q, h);
        nb = hue(p, q, h - 1.0 / 3);
    }
    // The clamp keeps a rounding error from spilling into the neighbouring channel once the bytes
    // are shifted together. Black with a tint of 0.5 has lightness 0.5, and 127.5 rounds to 128,
    // giving 0x808080.
    auto byte = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return byte(nr) << 16 | byte(ng) << 8 | byte(nb);
}

// Drops entries beyond the cap instead of failing. Those kept hold their positions, so lower
// indexes still match, and readStyles checks each index against the list size.
template <typename T>
void pushCapped(std::vector<T> &list, T value)
{
    if (list.size() < kMaxCellFormats)
        list.push_back(std::move(value));
}

HorizontalAlignment horizontalOf(std::string_view v)
{
    if (v == "left")
        return HorizontalAlignment::Left;
    if (v == "center")
        return HorizontalAlignment::Center;
    if (v == "right")
        return HorizontalAlignment::Right;
    if (v == "fill")
        return HorizontalAlignment::Fill;
    if (v == "justify")
        return HorizontalAlignment::Justify;
    if (v == "centerContinuous")
        return HorizontalAlignment::CenterAcrossSelection;
    if (v == "distributed")
        return HorizontalAlignment::Distributed;
    return HorizontalAlignment::General;
}

VerticalAlignment verticalOf(std::string_view v)
{
    if (v == "top")
        return VerticalAlignment::Top;
    if (v == "center")
        return VerticalAlignment::Center;
    if (v == "justify")
        return VerticalAlignment::Justify;
    if (v == "distributed")
        return VerticalAlignment::Distributed;
    return VerticalAlignment::Bottom;
}

// A missing or unknown style gives None, and readStyles then leaves that side without a colour as
// well.
BorderStyle borderStyleOf(const char *v)
{
    static const std::map<std::string_view, BorderStyle> names = {
        {"thin", BorderStyle::Thin},
        {"medium", BorderStyle::Medium},
        {"dashed", BorderStyle::Dashed},
        {"dotted", BorderStyle::Dotted},
        {"thick", BorderStyle::Thick},
        {"double", BorderStyle::Double},
        {"hair", BorderStyle::Hair},
        {"mediumDashed", BorderStyle::MediumDashed},
        {"dashDot", BorderStyle::DashDot},
        {"mediumDashDot", BorderStyle::MediumDashDot},
        {"dashDotDot", BorderStyle::DashDotDot},
        {"mediumDashDotDot", BorderStyle::MediumDashDotDot},
        {"slantDashDot", BorderStyle::SlantDashDot},
    };
    if (!v)
        return BorderStyle::None;
    auto it = names.find(v);
    return it == names.end() ? BorderStyle::None : it->second;
}

// A missing value means a single underline, because a bare u element turns underlining on. "none"
// and unknown names both give None.
Underline underlineOf(const char *v)
{
    if (!v || std::strcmp(v, "single") == 0)
        return Underline::Single;
    if (std::strcmp(v, "double") == 0)
        return Underline::Double;
    if (std::strcmp(v, "singleAccounting") == 0)
        return Underline::SingleAccounting;
    if (std::strcmp(v, "doubleAccounting") == 0)
        return Underline::DoubleAccounting;
    return Underline::None;
}

// ---------------------------------------------------------------------------
// styles.xml

class StylesHandler : public XmlHandler {
public:
    // Keyed by id rather than position, since the file numbers its formats explicitly and may
    // leave gaps.
    std::map<uint32_t, std::string> numFmts;
    std::vector<RawFont> fonts;
    std::vector<ColorSpec> fills;
    std::vector<RawBorder> borders;
    std::vector<RawXf> xfs;
    std::vector<uint32_t> palette; // the workbook's own indexedColors, if any

    // Elements are read according to the container they stand in, held in section_, because names
    // such as font or fill also occur elsewhere in the part. dxfs and cellStyleXfs are recorded as
    // sections without a branch of their own, so the fonts, fills and xf elements inside them add
    // nothing to the lists.
    void start(std::string_view name, const char **attrs) override
    {
        if (name == "numFmts" || name == "fonts" || name == "fills" || name == "borders" || name == "cellXfs"
            || name == "indexedColors" || name == "dxfs" || name == "cellStyleXfs") {
            section_ = name;
            return;
        }
        if (section_ == "numFmts" && name == "numFmt") {
            const auto id = unsignedValue(attribute(attrs, "numFmtId"));
            const char *code = attribute(attrs, "formatCode");
            if (id && code && numFmts.size() < kMaxCellFormats)
                numFmts[*id] = code;
        } else if (section_ == "fonts") {
            fontElement(name, attrs);
        } else if (section_ == "fills") {
            if (name == "fill") {
                // An entry is added before its pattern is known, so that even a fill without a
                // colour takes up its position and later fill indexes stay right.
                pushCapped(fills, ColorSpec{});
                solid_ = false;
            } else if (name == "patternFill") {
                const char *type = attribute(attrs, "patternType");
                // Other patterns, and gradients, leave the entry Unset, so such cells show no fill
                // colour.
                solid_ = type && std::strcmp(type, "solid") == 0;
            } else if (solid_ && !fills.empty() && (name == "fgColor" || name == "bgColor")) {
                // The solid colour is the foreground; a background colour only stands in.
                if (name == "fgColor" || fills.back().kind == ColorSpec::Unset)
                    fills.back() = colorSpec(attrs);
            }
        } else if (section_ == "borders") {
            borderElement(name, attrs);
        } else if (section_ == "cellXfs") {
            if (name == "xf") {
                RawXf xf;
                xf.numFmt = unsignedValue(attribute(attrs, "numFmtId")).value_or(0);
                xf.font = unsignedValue(attribute(attrs, "fontId")).value_or(0);
                xf.fill = unsignedValue(attribute(attrs, "fillId")).value_or(0);
                xf.border = unsignedValue(attribute(attrs, "borderId")).value_or(0);
                pushCapped(xfs, xf);
            } else if (name == "alignment" && !xfs.empty()) {
                RawXf &xf = xfs.back();
                if (const char *h = attribute(attrs, "horizontal"))
                    xf.horizontal = horizontalOf(h);
                if (const char *v = attribute(attrs, "vertical"))
                    xf.vertical = verticalOf(v);
                // An alignment element without wrapText, or with an unreadable one, means no
                // wrapping.
                xf.wrap = booleanValue(attribute(attrs, "wrapText")).value_or(false);
            }
        } else if (section_ == "indexedColors" && name == "rgbColor") {
            // An unreadable colour is stored as black rather than skipped, as skipping would shift
            // the index of each colour after it.
            if (palette.size() < 64)
                palette.push_back(hexColor(attribute(attrs, "rgb")).value_or(0));
        }
    }

    // Undoes the state set by start. Clearing section_ keeps elements outside the containers from
    // being collected, and clearing side_ keeps a later color element from being credited to a
    // side already closed.
    void end(std::string_view name) override
    {
        if (name == section_)
            section_ = {};
        else if (name == "fill")
            solid_ = false;
        else if (name == "border")
            side_ = -1;
        else if (side_ >= 0
                 && (name == "left" || name == "right" || name == "top" || name == "bottom" || name == "start"
                     || name == "end"))
            side_ = -1;
    }

private:
    void fontElement(std::string_view name, const char **attrs)
    {
        if (name == "font") {
            RawFont font;
            font.font.name = "Calibri"; // the format's default when the font names none
            pushCapped(fonts, std::move(font));
            return;
        }
        if (fonts.empty())
            return;
        RawFont &f = fonts.back();
        const char *val = attribute(attrs, "val");
        // A missing val means on, as in a bare b element; a val that is present but not readable
        // as a boolean counts as off. The same holds for italic and strike.
        if (name == "b")
            f.font.bold = booleanValue(val).value_or(val == nullptr);
        else if (name == "i")
            f.font.italic = booleanValue(val).value_or(val == nullptr);
        else if (name == "strike")
            f.font.strikeout = booleanValue(val).value_or(val == nullptr);
        else if (name == "u")
            f.font.underline = underlineOf(val);
        else if (name == "sz") {
            // A missing, unreadable or out-of-range size leaves the size that Font starts with.
            if (auto size = numberValue(val ? val : ""); size && *size > 0 && *size < 1000)
                f.font.size = *size;
        } else if (name == "name" && val)
            f.font.name = val;
        else if (name == "color") {
            f.color = colorSpec(attrs);
            // The theme's text colour, untinted, is how writers spell the
            // automatic font colour.
            if (f.color.kind == ColorSpec::Theme && f.color.value == 1 && f.color.tint == 0)
                f.color = ColorSpec{};
        }
    }

    // Side elements carry the line style as an attribute but the colour as a child, so the side is
    // kept in side_ until its end tag and the color element that follows is stored there.
    void borderElement(std::string_view name, const char **attrs)
    {
        if (name == "border") {
            pushCapped(borders, RawBorder{});
            side_ = -1;
            return;
        }
        if (borders.empty())
            return;
        int side = -1;
        if (name == "left" || name == "start")
            side = 0;
        else if (name == "right" || name == "end")
            side = 1;
        else if (name == "top")
            side = 2;
        else if (name == "bottom")
            side = 3;
        // A diagonal matches no side, and side_ was cleared when the side before it ended, so its
        // colour is ignored.
        if (side >= 0) {
            side_ = side;
            borders.back().style[size_t(side)] = borderStyleOf(attribute(attrs, "style"));
        } else if (name == "color" && side_ >= 0) {
            borders.back().color[size_t(side_)] = colorSpec(attrs);
        }
    }

    std::string section_;
    bool solid_ = false;
    int side_ = -1;
};

// ---------------------------------------------------------------------------
// theme1.xml: the colour scheme theme indexes refer to

class ThemeHandler : public XmlHandler {
public:
    // In theme index order: lt1, dk1, lt2, dk2, accent1-6, hlink, folHlink.
    std::array<std::optional<uint32_t>, 12> colors{};

    // Works in two steps inside the colour scheme: an element named in kSlots selects the slot,
    // then a colour element within it fills that slot. Colours outside the scheme are passed over
    // because no slot is selected there.
    void start(std::string_view name, const char **attrs) override
    {
        if (name == "clrScheme") {
            inScheme_ = true;
        } else if (inScheme_ && slot_ < 0) {
            for (size_t i = 0; i < kSlots.size(); ++i) {
                if (name == kSlots[i])
                    slot_ = int(i);
            }
        } else if (slot_ >= 0 && (name == "srgbClr" || name == "sysClr")) {
            // A sysClr names a system colour in val and keeps the RGB value last used for it in
            // lastClr, so that is the one read. An unreadable value leaves the slot empty.
            colors[size_t(slot_)] = hexColor(attribute(attrs, name == "srgbClr" ? "val" : "lastClr"));
        }
    }
    void end(std::string_view name) override
    {
        if (name == "clrScheme")
            done = true; // only the first scheme counts
        else if (slot_ >= 0 && name == kSlots[size_t(slot_)])
            slot_ = -1;
    }

private:
    // The position here is the theme index that colours refer to. It differs from the usual order
    // in the file, where dk1 comes before lt1, so sorting the names to match the file would swap
    // light and dark.
    static constexpr std::array<std::string_view, 12> kSlots = {"lt1",     "dk1",     "lt2",     "dk2",
                                                                "accent1", "accent2", "accent3", "accent4",
                                                                "accent5", "accent6", "hlink",   "folHlink"};
    bool inScheme_ = false;
    int slot_ = -1;
};

} // namespace

std::vector<uint32_t> readStyles(const ZipArchive &archive, const std::string &stylesPart, const std::string &themePart,
                                 StyleTable &table)
{
    StylesHandler styles;
    // Without a styles part the lists stay empty, and the single default format added below is
    // used.
    if (!stylesPart.empty())
        parseXmlPart(archive, stylesPart, kSmallPartLimit, styles);
    ThemeHandler theme;
    // A theme part that is named but absent from the archive is no error; theme colours then
    // resolve to nothing.
    if (!themePart.empty() && archive.contains(themePart))
        parseXmlPart(archive, themePart, kSmallPartLimit, theme);

    // Runs after both parts are parsed, because it needs the finished palette and theme. No value
    // means that no explicit colour is set.
    auto resolve = [&](const ColorSpec &spec) -> Color {
        switch (spec.kind) {
        case ColorSpec::Unset:
            return std::nullopt;
        case ColorSpec::Rgb:
            return applyTint(spec.value, spec.tint);
        case ColorSpec::Indexed:
            // The workbook's own palette wins for the indexes it covers, the default one serves
            // the rest. With 10 own entries, index 5 comes from the workbook and index 12 from the
            // default palette.
            if (spec.value < styles.palette.size())
                return applyTint(styles.palette[spec.value], spec.tint);
            if (auto c = defaultPaletteColor(spec.value))
                return applyTint(*c, spec.tint);
            return std::nullopt;
        case ColorSpec::Theme:
            // An index past the twelve slots, or a slot the theme left empty, gives no colour
            // rather than a substitute.
            if (spec.value < theme.colors.size() && theme.colors[spec.value])
                return applyTint(*theme.colors[spec.value], spec.tint);
            return std::nullopt;
        }
        return std::nullopt;
    };

    // A package without cell formats (or a format without its font) shows the
    // format's default font, the one every writer puts first.
    if (styles.xfs.empty())
        styles.xfs.push_back(RawXf{});
    // Gets exactly one entry per cell format, in file order, so a cell's format index can be used
    // directly as a position in it.
    std::vector<uint32_t> map;
    map.reserve(styles.xfs.size());
    for (const RawXf &xf : styles.xfs) {
        CellStyle style;
        style.font.name = "Calibri";
        // Indexes come from the file and may point past the lists. Each is checked, and one that
        // is out of range keeps the default for its part of the style.
        if (xf.font < styles.fonts.size()) {
            style.font = styles.fonts[xf.font].font;
            style.font.color = resolve(styles.fonts[xf.font].color);
        }
        if (xf.fill < styles.fills.size())
            style.fillColor = resolve(styles.fills[xf.fill]);
        if (xf.border < styles.borders.size()) {
            const RawBorder &b = styles.borders[xf.border];
            Border *sides[4] = {&style.left, &style.right, &style.top, &style.bottom};
            for (size_t i = 0; i < 4; ++i) {
                sides[i]->style = b.style[i];
                // A side without a line gets no colour even when the file names one.
                if (b.style[i] != BorderStyle::None)
                    sides[i]->color = resolve(b.color[i]);
            }
        }
        style.horizontal = xf.horizontal;
        style.vertical = xf.vertical;
        style.wrapText = xf.wrap;
        // A format code given in the file wins over the built-in one with the same id. If neither
        // exists, the style keeps its initial number format.
        if (auto it = styles.numFmts.find(xf.numFmt); it != styles.numFmts.end())
            style.numberFormat = it->second;
        else if (auto code = builtinNumberFormat(xf.numFmt))
            style.numberFormat = *code;
        map.push_back(table.add(style));
    }
    return map;
}

} // namespace tabrix::workbook::xlsx
