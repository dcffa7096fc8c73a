#pragma once
// BIFF record framing: a record is a 2-byte type, a 2-byte length and that many
// bytes of data. Records longer than the format's limit continue in CONTINUE
// records; RecordReader joins them on request and remembers where each
// CONTINUE began, because strings split there restart with an option byte
// (see BiffStrings.h). All framing and joining of the reader is here.

#include "workbook/biff/ByteSource.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tabrix::workbook::biff {

// Record types the reader and the writer both know.
namespace rt {
inline constexpr uint16_t Formula = 0x0006;
inline constexpr uint16_t Eof = 0x000A;
inline constexpr uint16_t DateMode = 0x0022;
inline constexpr uint16_t FilePass = 0x002F;
inline constexpr uint16_t Font = 0x0031;
inline constexpr uint16_t Continue = 0x003C;
inline constexpr uint16_t Window1 = 0x003D;
inline constexpr uint16_t CodePage = 0x0042;
inline constexpr uint16_t DefColWidth = 0x0055;
inline constexpr uint16_t ColInfo = 0x007D;
inline constexpr uint16_t WsBool = 0x0081;
inline constexpr uint16_t BoundSheet = 0x0085;
inline constexpr uint16_t Palette = 0x0092;
inline constexpr uint16_t StandardWidth = 0x0099;
inline constexpr uint16_t MulRk = 0x00BD;
inline constexpr uint16_t MulBlank = 0x00BE;
inline constexpr uint16_t RString = 0x00D6;
inline constexpr uint16_t Xf = 0x00E0;
inline constexpr uint16_t MergedCells = 0x00E5;
inline constexpr uint16_t Sst = 0x00FC;
inline constexpr uint16_t LabelSst = 0x00FD;
inline constexpr uint16_t ExtSst = 0x00FF;
inline constexpr uint16_t Dimensions = 0x0200;
inline constexpr uint16_t Blank = 0x0201;
inline constexpr uint16_t Number = 0x0203;
inline constexpr uint16_t Label = 0x0204;
inline constexpr uint16_t BoolErr = 0x0205;
inline constexpr uint16_t String = 0x0207;
inline constexpr uint16_t Row = 0x0208;
inline constexpr uint16_t DefaultRowHeight = 0x0225;
inline constexpr uint16_t Window2 = 0x023E;
inline constexpr uint16_t Rk = 0x027E;
inline constexpr uint16_t Style = 0x0293;
inline constexpr uint16_t Format = 0x041E;
inline constexpr uint16_t Bof = 0x0809;
// BOF of the older versions: Excel 2.1, 3.0, 4.0.
inline constexpr uint16_t Bof2 = 0x0009;
inline constexpr uint16_t Bof3 = 0x0209;
inline constexpr uint16_t Bof4 = 0x0409;
} // namespace rt

// The name of a record type for error texts ("SST", or "0x00FC" when unnamed).
std::string recordName(uint16_t type);

// A broken stream or record; `what()` is the reason in the user's language.
// The parsers add where it happened (sheet and record) before it reaches the user.
struct RecordError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Record {
    uint16_t type = 0;
    uint32_t ordinal = 0; // 1-based position in the substream being read
    uint64_t offset = 0;  // stream offset of the record's header
    std::span<const uint8_t> data;
    // Offsets into `data` at which a joined CONTINUE record's data begins.
    std::span<const uint32_t> continues;
};

class RecordReader {
public:
    // Reads `source` from `start`. The source must outlive the reader.
    RecordReader(ByteSource &source, uint64_t start);

    // Records of these types get the CONTINUE records that follow them
    // appended to their data; other CONTINUE records come back as records of
    // their own.
    void joinContinuesOf(std::initializer_list<uint16_t> types) { joinTypes_.assign(types); }

    // Reads the next record into `rec`; false at the end of the stream. The
    // data stays valid until the next call. Throws RecordError when a record
    // runs past the end of the stream or the container cannot deliver it.
    bool next(Record &rec);

    uint64_t position() const { return pos_; }
    uint64_t streamSize() const { return size_; }

private:
    // Makes the n bytes at pos_ available in the buffer; the pointer to them,
    // or null when the stream ends first.
    const uint8_t *window(size_t n);

    ByteSource &source_;
    uint64_t size_;
    uint64_t pos_;
    uint32_t ordinal_ = 0;
    std::vector<uint8_t> buf_;
    uint64_t bufStart_ = 0;
    size_t bufLen_ = 0;
    std::vector<uint16_t> joinTypes_;
    std::vector<uint8_t> joined_;
    std::vector<uint32_t> continues_;
};

} // namespace tabrix::workbook::biff
