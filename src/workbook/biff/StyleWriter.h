#pragma once
// The formatting records of an .xls being written: FONT, FORMAT, XF, STYLE and,
// when the styles use colours outside the default palette, PALETTE. Each cell
// style in use gets one cell XF.

#include "workbook/Workbook.h"
#include "workbook/biff/RecordWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tabrix::workbook::biff {

class StyleWriter {
public:
    // The most XF records a workbook may hold, the 16 standard ones included.
    static constexpr size_t kMaxXfs = 4000;
    static constexpr size_t kMaxFonts = 510;

    // `used[i]` tells whether style i of `table` is on any cell. Throws
    // WorkbookError TooLarge when there are more styles or fonts than the format allows.
    StyleWriter(const StyleTable &table, const std::vector<bool> &used, const std::string &path);

    // The XF index of a style index (15, the default cell XF, for unused ones).
    uint16_t xfOf(uint32_t style) const { return style < xfOfStyle_.size() ? xfOfStyle_[style] : 15; }

    void write(RecordWriter &out) const;

private:
    struct Xf {
        uint16_t font;
        uint16_t format;
        const CellStyle *style;
    };
    uint16_t fontIndex(const Font &font);
    uint16_t formatIndex(const std::string &code);
    void collectColor(const Color &color);
    uint16_t colorIndex(const Color &color, uint16_t automatic) const;
    void assignColors();
    void writeXf(RecordWriter &out, const Xf &xf, bool isStyleXf) const;

    const std::string &path_;
    std::vector<Font> fonts_;          // FONT records in order (index 4 skipped when referring)
    std::vector<std::string> formats_; // custom codes, ids from 164 on
    std::vector<Xf> xfs_;              // cell XFs from index 15 on
    std::vector<uint16_t> xfOfStyle_;
    std::array<uint32_t, 56> palette_;
    bool paletteChanged_ = false;
    std::vector<uint32_t> colors_; // distinct colours the styles use
};

} // namespace tabrix::workbook::biff
