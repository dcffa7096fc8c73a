#pragma once
// Texts in BIFF records. BIFF8 stores Unicode strings either "compressed" (one
// byte per character, the low byte of UTF-16) or as UTF-16LE, with optional
// rich-text runs and phonetic data after the characters; when a string's
// characters go on in a CONTINUE record, that record starts with a fresh option
// byte. BIFF5 stores byte strings in the workbook's code page.

#include "workbook/biff/ByteCursor.h"

#include <cstdint>
#include <span>
#include <string>

namespace tabrix::workbook::biff {

// Appends UTF-16LE code units as UTF-8; unpaired surrogates become U+FFFD.
void appendUtf16Le(std::string &out, const uint8_t *bytes, size_t units);
// Appends the bytes of a compressed BIFF8 string (code points 0-255) as UTF-8.
void appendLatin1(std::string &out, const uint8_t *bytes, size_t count);

// Decodes byte strings of a Windows or Macintosh code page (CODEPAGE record)
// to UTF-8 through iconv. Unknown code pages are read as Windows-1252.
class CodepageDecoder {
public:
    explicit CodepageDecoder(uint16_t codepage = 1252);
    ~CodepageDecoder();
    CodepageDecoder(const CodepageDecoder &) = delete;
    CodepageDecoder &operator=(const CodepageDecoder &) = delete;

    void append(std::string &out, const uint8_t *bytes, size_t count);
    uint16_t codepage() const { return codepage_; }

private:
    uint16_t codepage_;
    void *iconv_ = nullptr; // iconv_t, or null for plain Latin-1
};

// Reads BIFF8 strings from a record whose CONTINUE records were joined
// (RecordReader::joinContinuesOf). `continues` are the offsets where each
// CONTINUE's data begins; the reader must move forward only.
class UnicodeStringReader {
public:
    UnicodeStringReader(ByteCursor &cursor, std::span<const uint32_t> continues) : cur_(cursor), continues_(continues)
    {}
    // A string with a 16-bit (XLUnicodeString) or 8-bit (ShortXLUnicodeString)
    // character count, its runs and phonetic data skipped. Replaces `out`.
    void read16(std::string &out) { readChars(cur_.u16(), out); }
    void read8(std::string &out) { readChars(cur_.u8(), out); }
    // The option byte and what follows, for `count` characters already read.
    void readChars(size_t count, std::string &out);

private:
    size_t nextBoundary();

    ByteCursor &cur_;
    std::span<const uint32_t> continues_;
    size_t boundary_ = 0; // index of the first boundary not behind the cursor
};

// A BIFF8 string in a single record (no CONTINUE boundaries).
inline void readUnicode16(ByteCursor &cursor, std::string &out)
{
    UnicodeStringReader(cursor, {}).read16(out);
}
inline void readUnicode8(ByteCursor &cursor, std::string &out)
{
    UnicodeStringReader(cursor, {}).read8(out);
}

} // namespace tabrix::workbook::biff
