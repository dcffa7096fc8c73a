/*
 * Converts the text of BIFF records to UTF-8, from UTF-16LE, from single bytes or from a code page
 * through iconv. UnicodeStringReader::readChars() takes a string apart at its CONTINUE boundaries
 * and sends each piece to appendUtf16Le() or appendLatin1(). Undecodable characters become U+FFFD
 * and decoding goes on, whereas a string that runs out of data throws.
 */
#include "workbook/biff/BiffStrings.h"

#include "workbook/Utf8.h"
#include "workbook/biff/RecordReader.h"

#include <cerrno>
#include <iconv.h>

namespace tabrix::workbook::biff {

// ---------------------------------------------------------------------------
// UTF-8 output

namespace {
constexpr uint32_t kReplacement = 0xFFFD;
} // namespace

void appendUtf16Le(std::string &out, const uint8_t *bytes, size_t units)
{
    for (size_t i = 0; i < units; ++i) {
        const uint32_t u = le16(bytes + 2 * i);
        if (u < 0x80) {
            out.push_back(char(u));
        } else if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < units) {
                const uint32_t low = le16(bytes + 2 * (i + 1));
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra ++i
                    // consumes the low half.
                    appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                    ++i;
                    continue;
                }
            }
            // Only the unpaired high half is replaced; the unit after it is decoded on its own.
            appendUtf8(out, kReplacement);
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
}

void appendLatin1(std::string &out, const uint8_t *bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const uint8_t b = bytes[i];
        if (b < 0x80) {
            out.push_back(char(b));
        } else {
            // Two bytes are enough up to 0xFF: 0xE9 becomes C3 A9.
            out.push_back(char(0xC0 | b >> 6));
            out.push_back(char(0x80 | (b & 0x3F)));
        }
    }
}

// ---------------------------------------------------------------------------
// Code pages

namespace {
std::string iconvName(uint16_t codepage)
{
    switch (codepage) {
    case 367:
    case 20127:
        return "ASCII";
    case 1200:
    case 1252:
    case 32769:
        return "CP1252";
    case 10000:
    case 32768:
        return "MACINTOSH";
    case 1361:
        return "JOHAB";
    case 65001:
        return "UTF-8";
    default:
        return "CP" + std::to_string(codepage);
    }
}
} // namespace

CodepageDecoder::CodepageDecoder(uint16_t codepage) : codepage_(codepage)
{
    iconv_t cd = iconv_open("UTF-8", iconvName(codepage).c_str());
    if (cd == iconv_t(-1)) {
        // An encoding iconv does not know is read as 1252, and codepage_ is changed to match. If
        // that fails too, iconv_ stays null and append() falls back to Latin-1.
        codepage_ = 1252;
        cd = iconv_open("UTF-8", "CP1252");
    }
    iconv_ = cd == iconv_t(-1) ? nullptr : cd;
}

CodepageDecoder::~CodepageDecoder()
{
    if (iconv_)
        iconv_close(iconv_t(iconv_));
}

void CodepageDecoder::append(std::string &out, const uint8_t *bytes, size_t count)
{
    size_t ascii = 0;
    // The leading ASCII run bypasses iconv. In double-byte code pages such as 936 lead bytes are
    // 0x80 or above, so the cut cannot split a character.
    while (ascii < count && bytes[ascii] < 0x80)
        ++ascii;
    out.append(reinterpret_cast<const char *>(bytes), ascii);
    if (ascii == count)
        return;
    if (!iconv_) {
        appendLatin1(out, bytes + ascii, count - ascii);
        return;
    }
    auto cd = iconv_t(iconv_);
    // The descriptor is reused between calls, so state left by an earlier string has to be
    // cleared.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *in = reinterpret_cast<char *>(const_cast<uint8_t *>(bytes + ascii));
    size_t inLeft = count - ascii;
    char buffer[1024];
    while (inLeft > 0) {
        char *o = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
        out.append(buffer, size_t(o - buffer));
        if (rc != size_t(-1))
            continue;
        // The buffer was full. Its content is already appended and iconv has advanced in and
        // inLeft, so the loop just continues.
        if (errno == E2BIG)
            continue;
        // An invalid or incomplete sequence: show U+FFFD for its first byte.
        appendUtf8(out, kReplacement);
        // Skipping one byte guarantees progress and lets the byte after it start a new character.
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
}

// ---------------------------------------------------------------------------
// BIFF8 strings across CONTINUE boundaries

size_t UnicodeStringReader::nextBoundary()
{
    const size_t pos = cur_.position();
    // Passed boundaries are dropped for good, so continues_ must ascend and reading must only move
    // forward. A boundary equal to the position is kept, as readChars() has to notice it.
    while (boundary_ < continues_.size() && continues_[boundary_] < pos)
        ++boundary_;
    return boundary_ < continues_.size() ? continues_[boundary_] : cur_.size();
}

// count is in characters, not bytes, and out is replaced. The option byte tells whether a run
// count and a phonetic size precede the characters; their data follows the characters.
void UnicodeStringReader::readChars(size_t count, std::string &out)
{
    out.clear();
    uint8_t flags = cur_.u8();
    size_t runs = 0;
    uint32_t phonetic = 0;
    if (flags & 0x08)
        runs = cur_.u16();
    if (flags & 0x04)
        phonetic = cur_.u32();
    bool wide = flags & 0x01;
    // Capped by the bytes left, so a damaged count cannot cause a huge allocation.
    out.reserve(std::min(count, cur_.remaining()));
    size_t left = count;
    while (left > 0) {
        size_t limit = nextBoundary();
        if (limit == cur_.position() && limit < cur_.size()) {
            // The characters go on in the next CONTINUE, after a new option byte.
            flags = cur_.u8();
            // The width can change here: a string may begin with one-byte characters and continue
            // with two-byte ones.
            wide = flags & 0x01;
            ++boundary_;
            limit = nextBoundary();
        }
        const size_t width = wide ? 2 : 1;
        const size_t avail = (limit - cur_.position()) / width;
        // Less than one character fits before the limit. With 7 bytes of wide text, 3 characters
        // are taken and the next round finds 1 byte: an overrun at the end of the data, a broken
        // string at an inner boundary.
        if (avail == 0) {
            if (limit == cur_.size())
                throw CursorOverrun();
            throw RecordError("字符串在续接记录处断开");
        }
        const size_t take = std::min(left, avail);
        const uint8_t *p = cur_.bytes(take * width).data();
        if (wide)
            appendUtf16Le(out, p, take);
        else
            appendLatin1(out, p, take);
        left -= take;
    }
    // Formatting runs (4 bytes each) and phonetic data are not used, but must be passed over to
    // leave the cursor behind the whole string.
    cur_.skip(runs * 4);
    cur_.skip(phonetic);
}

} // namespace tabrix::workbook::biff
