/*
 * Encodes text and closes length-prefixed records in one growing buffer. UTF-8 is decoded a code
 * point at a time into UTF-16, whose units then decide between one and two bytes per character.
 * Only the start of the latest record is remembered, so each begin() needs its end() before the
 * next one. The shared-string table is built with the same calls but manages its own splits,
 * noting string positions for the index it writes last.
 */
#include "workbook/biff/RecordWriter.h"

#include <algorithm>
#include <stdexcept>

namespace tabrix::workbook::biff {

// ---------------------------------------------------------------------------
// Texts

namespace {
// Decodes one code point at text[i], advancing i; U+FFFD for a bad sequence.
uint32_t nextCodePoint(std::string_view text, size_t &i)
{
    const auto c = static_cast<unsigned char>(text[i]);
    size_t len = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // A truncated sequence consumes only its lead byte, and the bytes after it are decoded on
    // their own: the text E4 BD yields two U+FFFD.
    if (i + len > text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (size_t k = 1; k < len; ++k) {
        const auto cc = static_cast<unsigned char>(text[i + k]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = cp << 6 | (cc & 0x3F);
    }
    i += len;
    // Indexed by sequence length: the smallest code point that needs that many bytes. C0 80
    // decodes to 0, below 0x80, and is rejected as overlong; surrogates and values above U+10FFFF
    // are rejected too. Here the whole sequence has already been consumed.
    static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0xFFFD;
    return cp;
}
} // namespace

void utf8ToUtf16(std::string_view utf8, std::u16string &out)
{
    out.clear();
    // UTF-16 never needs more units than the UTF-8 text has bytes, so this one reservation is
    // enough.
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const uint32_t cp = nextCodePoint(utf8, i);
        if (cp >= 0x10000) {
            // Surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give D83D and
            // whose lower ten bits 0x200 give DE00.
            out.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
}

bool fitsCompressed(const std::u16string &units)
{
    return std::all_of(units.begin(), units.end(), [](char16_t u) { return u < 0x100; });
}

size_t utf16Length(std::string_view utf8)
{
    // Uses the same decoder as utf8ToUtf16(), so the count agrees with its output for malformed
    // text as well.
    size_t units = 0, i = 0;
    while (i < utf8.size())
        units += nextCodePoint(utf8, i) >= 0x10000 ? 2 : 1;
    return units;
}

// ---------------------------------------------------------------------------
// Records

void RecordWriter::end()
{
    // The four header bytes are not part of the length. It must fit the limit before it is stored,
    // low byte first, over the zero that begin() left.
    const size_t length = bytes_.size() - start_ - 4;
    if (length > kMaxRecordData)
        throw std::logic_error("BIFF record longer than 8224 bytes");
    bytes_[start_ + 2] = uint8_t(length);
    bytes_[start_ + 3] = uint8_t(length >> 8);
}

void RecordWriter::patch32(size_t at, uint32_t v)
{
    // Overwrites bytes already written, low byte first; at() throws if the position lies outside
    // the buffer.
    for (size_t i = 0; i < 4; ++i)
        bytes_.at(at + i) = uint8_t(v >> (8 * i));
}

void RecordWriter::chars(const std::u16string &units, bool compressed)
{
    if (compressed) {
        for (char16_t u : units)
            bytes_.push_back(uint8_t(u));
    } else {
        for (char16_t u : units)
            u16(uint16_t(u));
    }
}

RecordWriter &RecordWriter::string(std::string_view utf8, bool wideCount)
{
    utf8ToUtf16(utf8, scratch_);
    const bool compressed = fitsCompressed(scratch_);
    if (wideCount)
        u16(uint16_t(scratch_.size()));
    else
        u8(uint8_t(scratch_.size()));
    // The option byte follows the count: 0 for one byte per character, 1 for two.
    u8(compressed ? 0 : 1);
    chars(scratch_, compressed);
    return *this;
}

// ---------------------------------------------------------------------------
// Shared strings

void writeSharedStrings(RecordWriter &out, std::span<const std::string_view> strings, uint32_t references)
{
    constexpr uint16_t kSst = 0x00FC, kContinue = 0x003C, kExtSst = 0x00FF;
    // EXTSST indexes every dsst-th string in at most 128 buckets.
    const size_t perBucket = std::max<size_t>(8, (strings.size() + 127) / 128);
    // streamPos is the string's offset in the whole buffer, inRecord its distance from the header
    // of the record holding it. The first string has inRecord 12: four header bytes and the two
    // 32-bit counts.
    struct Bucket {
        uint32_t streamPos;
        uint16_t inRecord;
    };
    std::vector<Bucket> buckets;

    auto &bytes = out.bytes();
    size_t recordStart = bytes.size();
    out.begin(kSst).u32(references).u32(uint32_t(strings.size()));
    // Data bytes still free in the open record; right after the two counts that is 8224 - 8 =
    // 8216.
    auto room = [&] { return kMaxRecordData - (bytes.size() - recordStart - 4); };
    // recordStart has to move together with begin(), or room() would measure from the previous
    // record.
    auto nextRecord = [&] {
        out.end();
        recordStart = bytes.size();
        out.begin(kContinue);
    };

    std::u16string units;
    for (size_t i = 0; i < strings.size(); ++i) {
        utf8ToUtf16(strings[i], units);
        const bool compressed = fitsCompressed(units);
        const size_t width = compressed ? 1 : 2;
        // The 3-byte header and the first character stay in one record.
        if (room() < 3 + (units.empty() ? 0 : width))
            nextRecord();
        // Taken after the possible switch to a new record, so the position is where the string
        // really starts. With 2000 strings perBucket is 2127 / 128 = 16, which makes 125 buckets.
        if (i % perBucket == 0)
            buckets.push_back({uint32_t(bytes.size()), uint16_t(bytes.size() - recordStart)});
        out.u16(uint16_t(units.size())).u8(compressed ? 0 : 1);
        size_t done = 0;
        while (done < units.size()) {
            // Division by width keeps a two-byte character whole: one free byte gives fit 0 and
            // stays unused. A fresh CONTINUE takes 8224 - 1 = 8223 bytes, or 4111 wide characters.
            size_t fit = room() / width;
            if (fit == 0) {
                // The characters go on in a CONTINUE that starts with the option byte.
                nextRecord();
                out.u8(compressed ? 0 : 1);
                fit = room() / width;
            }
            const size_t take = std::min(fit, units.size() - done);
            for (size_t k = done; k < done + take; ++k) {
                if (compressed)
                    out.u8(uint8_t(units[k]));
                else
                    out.u16(uint16_t(units[k]));
            }
            done += take;
        }
    }
    out.end();

    // At most 128 buckets of 8 bytes plus this count make 1026 bytes, so the index always fits one
    // record.
    out.begin(kExtSst).u16(uint16_t(perBucket));
    for (const Bucket &b : buckets)
        out.u32(b.streamPos).u16(b.inRecord).u16(0);
    out.end();
}

} // namespace tabrix::workbook::biff
