#pragma once
// Readable, stable names for the cases of parameterised tests, so that
// `ctest -R` and `--rerun-failed` find the same case on every build.

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace tabrix::test {

// `text` as a test-name fragment: ASCII letters and digits stay, every other
// ASCII character becomes "_", and each other code point is written as "u"
// and its hexadecimal number ("个" is u4E2A).
inline std::string caseName(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += std::isalnum(c) ? char(c) : '_';
            ++i;
            continue;
        }
        const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        char32_t code = length == 4 ? c & 0x07 : length == 3 ? c & 0x0F : length == 2 ? c & 0x1F : c;
        for (int k = 1; k < length && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        char hex[16];
        std::snprintf(hex, sizeof hex, "u%04X", unsigned(code));
        out += hex;
        i += size_t(length);
    }
    return out.empty() ? "empty" : out;
}

// The case's position, two digits, then its fragments joined by "_": unique
// through the position, readable through the rest.
template <typename... Parts>
std::string numberedCaseName(size_t index, const Parts &...parts)
{
    char number[8];
    std::snprintf(number, sizeof number, "%02zu", index);
    std::string out = number;
    ((out += "_" + caseName(parts)), ...);
    return out;
}

} // namespace tabrix::test
