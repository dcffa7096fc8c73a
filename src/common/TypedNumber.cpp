/*
 * Reads a whole number from UTF-8 text in stages: decode to code points, trim blanks, take a sign,
 * then add up digits. Working on code points lets full-width characters be compared like ASCII
 * ones. Any failure on the way gives an empty result, and the caller builds the message separately
 * with typedIntegerMessage.
 */
#include "common/TypedNumber.h"

#include <climits>

namespace tabrix {

namespace {

// The code point at `at` of a UTF-8 text and its length in bytes; 0 bytes for
// an invalid sequence.
char32_t codePointAt(std::string_view text, size_t at, size_t &length)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // A length of 0 is the error signal, since a returned code point of 0 could also be a real NUL
    // character.
    if (length == 0 || at + length > text.size()) {
        length = 0;
        return 0;
    }
    // The mask keeps the payload bits of the lead byte. For "３", bytes EF BC 93, the parts F, 3C
    // and 13 join to U+FF13, which digitValue turns into 3.
    char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            length = 0;
            return 0;
        }
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    return c;
}

bool isBlank(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == U'\v' || c == U'\f' || c == U'\u3000';
}

// 0..9 for an ASCII or full-width digit, -1 otherwise.
int digitValue(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    if (c >= U'\uFF10' && c <= U'\uFF19')
        return int(c - U'\uFF10');
    return -1;
}

} // namespace

std::optional<int> parseTypedInteger(std::string_view utf8)
{
    std::u32string chars;
    for (size_t at = 0; at < utf8.size();) {
        size_t length = 0;
        const char32_t c = codePointAt(utf8, at, length);
        if (length == 0)
            return std::nullopt;
        chars.push_back(c);
        at += length;
    }
    size_t first = 0, end = chars.size();
    while (first < end && isBlank(chars[first]))
        ++first;
    while (end > first && isBlank(chars[end - 1]))
        --end;
    bool negative = false;
    if (first < end && (chars[first] == U'-' || chars[first] == U'\uFF0D')) {
        negative = true;
        ++first;
    }
    // Catches empty or blank text and a sign with nothing after it.
    if (first == end)
        return std::nullopt;
    long long value = 0;
    for (size_t i = first; i < end; ++i) {
        const int digit = digitValue(chars[i]);
        if (digit < 0)
            return std::nullopt;
        value = value * 10 + digit;
        // The bound is one above INT_MAX so that "-2147483648" gets through; stopping here also
        // keeps long digit strings from overflowing the sum.
        if (value > static_cast<long long>(INT_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Now that the sign is applied, a positive 2147483648 is refused.
    if (value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

std::string typedIntegerMessage(std::string_view boxName, std::string_view typed, int minimum)
{
    return "“" + std::string(boxName) + "”需要一个不小于 " + std::to_string(minimum) + " 的整数，“" + std::string(typed)
           + "”不是。";
}

} // namespace tabrix
