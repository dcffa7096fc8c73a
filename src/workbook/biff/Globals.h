#pragma once
// The workbook globals substream of an .xls file: everything before the first
// sheet that the sheets refer to (sheet list, fonts, number formats, XF
// records, palette, date system, code page) and where the shared strings are.

#include "workbook/Workbook.h"
#include "workbook/biff/ByteSource.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tabrix::workbook::biff {

enum class BiffVersion : uint8_t { Biff5, Biff8 };

// The colours of palette indexes 8-63 when a workbook has no PALETTE record.
extern const std::array<uint32_t, 56> kDefaultPalette;

struct FontRecord {
    Font font; // colour left automatic; see colorIndex
    uint16_t colorIndex = 0x7FFF;
};

// An XF record reduced to what a CellStyle needs. BIFF5 and BIFF8 lay these
// fields out differently; both decode into this.
struct XfRecord {
    uint16_t font = 0;
    uint16_t format = 0;
    uint8_t horizontal = 0; // 0-7, HorizontalAlignment order
    uint8_t vertical = 2;   // 0-4, VerticalAlignment order
    bool wrap = false;
    uint8_t fillPattern = 0; // 0 none, 1 solid, others patterns
    uint16_t fillColor = 64;
    std::array<uint8_t, 4> borderStyle{}; // left, right, top, bottom
    std::array<uint16_t, 4> borderColor{64, 64, 64, 64};
};

struct SheetEntry {
    std::string name;
    uint32_t offset = 0; // stream offset of the sheet's BOF record
    SheetVisibility visibility = SheetVisibility::Visible;
    SheetKind kind = SheetKind::Worksheet;
};

struct Globals {
    BiffVersion version = BiffVersion::Biff8;
    uint16_t codepage = 1252;
    DateSystem dateSystem = DateSystem::Date1900;
    std::vector<FontRecord> fonts;
    std::unordered_map<uint16_t, std::string> formats; // FORMAT records by id
    std::vector<XfRecord> xfs;
    std::array<uint32_t, 56> palette = kDefaultPalette;
    std::vector<SheetEntry> sheets; // worksheets, charts, macro sheets; no VB modules
    bool hasSst = false;
    uint64_t sstOffset = 0; // stream offset of the SST record
};

// Reads the globals substream at the start of `stream`, stopping at its EOF;
// the shared strings are left for readSharedStrings. Throws WorkbookError
// (Damaged, Encrypted, Unsupported); `path` names the file.
Globals readGlobals(ByteSource &stream, const std::string &path);

// Reads the SST record at `offset` with its CONTINUE records.
std::vector<std::string> readSharedStrings(ByteSource &stream, uint64_t offset, const std::string &path);

} // namespace tabrix::workbook::biff
