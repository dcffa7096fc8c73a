#pragma once
// The default colour palette of both file formats: indexed colours 0-63
// ([MS-XLS] 2.5.161 Icv; ECMA-376 Part 1, 18.8.27 indexedColors). A workbook may
// replace entries 8-63 with its own palette. Index 64 (system foreground) and
// 65 (system background) mean "automatic" and have no fixed colour.

#include <array>
#include <cstdint>
#include <optional>

namespace tabrix::workbook {

inline constexpr std::array<uint32_t, 64> kDefaultPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, // 0-7
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, // 8-15
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, // 16-23
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, // 24-31
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, // 32-39
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, // 40-47
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, // 48-55
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333, // 56-63
};

// The default colour of an index; nothing for "automatic" and unknown indexes.
inline std::optional<uint32_t> defaultPaletteColor(unsigned index)
{
    if (index < kDefaultPalette.size())
        return kDefaultPalette[index];
    return std::nullopt;
}

} // namespace tabrix::workbook
