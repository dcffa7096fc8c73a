#pragma once
// Building BIFF8 records in memory for the .xls writer: a growing byte buffer
// with record framing, BIFF8 unicode strings, and the shared-string table
// split into CONTINUE records by the format's rules.

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tabrix::workbook::biff {

// The most data one BIFF8 record may hold; longer data goes on in CONTINUE records.
inline constexpr size_t kMaxRecordData = 8224;

// UTF-8 to UTF-16 code units; invalid sequences become U+FFFD.
void utf8ToUtf16(std::string_view utf8, std::u16string &out);
// True when every unit fits a compressed (one byte a character) BIFF8 string.
bool fitsCompressed(const std::u16string &units);
// The number of UTF-16 units of a UTF-8 text, as the format counts characters.
size_t utf16Length(std::string_view utf8);

class RecordWriter {
public:
    std::vector<uint8_t> &bytes() { return bytes_; }
    size_t size() const { return bytes_.size(); }

    // Starts a record; end() fills in its length.
    RecordWriter &begin(uint16_t type)
    {
        start_ = bytes_.size();
        u16(type).u16(0);
        return *this;
    }
    void end();
    // A record with no data or with one 16-bit value.
    void empty(uint16_t type) { begin(type).end(); }
    void word(uint16_t type, uint16_t value) { begin(type).u16(value).end(); }

    RecordWriter &u8(uint8_t v)
    {
        bytes_.push_back(v);
        return *this;
    }
    RecordWriter &u16(uint16_t v)
    {
        const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        bytes_.insert(bytes_.end(), b, b + 2);
        return *this;
    }
    RecordWriter &u32(uint32_t v)
    {
        const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        bytes_.insert(bytes_.end(), b, b + 4);
        return *this;
    }
    RecordWriter &f64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return u32(uint32_t(bits)).u32(uint32_t(bits >> 32));
    }
    RecordWriter &zeros(size_t n)
    {
        bytes_.insert(bytes_.end(), n, 0);
        return *this;
    }
    // BIFF8 strings with a 16-bit or 8-bit character count; the caller has
    // checked the length.
    RecordWriter &string16(std::string_view utf8) { return string(utf8, true); }
    RecordWriter &string8(std::string_view utf8) { return string(utf8, false); }
    void patch32(size_t at, uint32_t v);

private:
    RecordWriter &string(std::string_view utf8, bool wideCount);
    void chars(const std::u16string &units, bool compressed);

    std::vector<uint8_t> bytes_;
    size_t start_ = 0;
    std::u16string scratch_;
};

// Writes SST (with CONTINUE records) and EXTSST for `strings`; `out` must be
// the globals buffer at the stream offset where the SST goes (the globals
// come first in the stream, so buffer offsets are stream offsets).
void writeSharedStrings(RecordWriter &out, std::span<const std::string_view> strings, uint32_t references);

} // namespace tabrix::workbook::biff
