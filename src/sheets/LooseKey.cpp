#include "sheets/LooseKey.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <cstdint>
#include <vector>

namespace tabrix::sheets {

namespace {

bool isBlank(UChar32 c)
{
    return u_isUWhiteSpace(c) || c == 0x200B || c == 0xFEFF; // also zero-width space and BOM
}

// Byte-wise fallback for text ICU cannot read: ASCII blanks removed, ASCII case folded.
std::string asciiLoose(std::string_view text)
{
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ' || (c >= '\t' && c <= '\r'))
            continue;
        out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : ch;
    }
    return out;
}

} // namespace

// The loose form without ICU when the text holds only ASCII and CJK unified
// ideographs (U+3400..U+4DBF, U+4E00..U+9FFF): those ideographs have no
// compatibility decomposition and no case, so only ASCII blanks and case
// change. Nothing when another character needs ICU. Keys such as names and
// codes ("张伟", "员工001") take this way, which is several times faster.
static bool plainLoose(std::string_view text, std::string &out)
{
    out.clear();
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c != ' ' && (c < '\t' || c > '\r'))
                out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : char(c);
            ++i;
            continue;
        }
        if ((c & 0xF0) != 0xE0 || i + 2 >= text.size())
            return false;
        const auto c1 = static_cast<unsigned char>(text[i + 1]), c2 = static_cast<unsigned char>(text[i + 2]);
        if ((c1 & 0xC0) != 0x80 || (c2 & 0xC0) != 0x80)
            return false;
        const uint32_t cp = (uint32_t(c & 0x0F) << 12) | (uint32_t(c1 & 0x3F) << 6) | uint32_t(c2 & 0x3F);
        if (!((cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF)))
            return false;
        out.append(text.substr(i, 3));
        i += 3;
    }
    return true;
}

void looseKeyText(std::string_view utf8, std::string &out)
{
    if (!plainLoose(utf8, out))
        out = looseKeyText(utf8);
}

std::string looseKeyText(std::string_view utf8)
{
    std::string plain;
    if (plainLoose(utf8, plain))
        return plain;

    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2 *nfkcCasefold = unorm2_getNFKCCasefoldInstance(&status);
    if (U_FAILURE(status))
        return asciiLoose(utf8);
    int32_t length = 0;
    status = U_ZERO_ERROR;
    u_strFromUTF8(nullptr, 0, &length, utf8.data(), int32_t(utf8.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return asciiLoose(utf8);
    std::vector<UChar> source(size_t(length) + 1);
    status = U_ZERO_ERROR;
    u_strFromUTF8(source.data(), int32_t(source.size()), nullptr, utf8.data(), int32_t(utf8.size()), &status);
    if (U_FAILURE(status))
        return asciiLoose(utf8);

    // NFKC_Casefold can grow a text (ligatures, some foldings): try, then size exactly.
    std::vector<UChar> folded(size_t(length) * 2 + 16);
    status = U_ZERO_ERROR;
    int32_t foldedLength =
        unorm2_normalize(nfkcCasefold, source.data(), length, folded.data(), int32_t(folded.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        folded.resize(size_t(foldedLength) + 1);
        status = U_ZERO_ERROR;
        foldedLength =
            unorm2_normalize(nfkcCasefold, source.data(), length, folded.data(), int32_t(folded.size()), &status);
    }
    if (U_FAILURE(status))
        return asciiLoose(utf8);

    std::vector<UChar> kept;
    kept.reserve(size_t(foldedLength));
    for (int32_t i = 0; i < foldedLength;) {
        UChar32 c;
        const int32_t start = i;
        U16_NEXT(folded.data(), i, foldedLength, c);
        if (!isBlank(c))
            kept.insert(kept.end(), folded.begin() + start, folded.begin() + i);
    }
    std::string out(kept.size() * 3, '\0');
    int32_t outLength = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), int32_t(out.size()), &outLength, kept.data(), int32_t(kept.size()), &status);
    if (U_FAILURE(status))
        return asciiLoose(utf8);
    out.resize(size_t(outLength));
    return out;
}

} // namespace tabrix::sheets
