/*
 * Translates between built-in format ids and their codes through one table, and classifies codes
 * by scanning them. Both classifiers walk the UTF-8 text from left to right, step over whole
 * characters and bracketed sections, and stop at the first token that decides the answer. They
 * need no parsed format and keep no state.
 */
#include "workbook/NumberFormat.h"

#include <array>
#include <cctype>

namespace tabrix::workbook {

namespace {

struct Builtin {
    unsigned id;
    std::string_view code;
};

// ECMA-376 Part 1, 18.8.30, with the ids 27-36 and 50-58 of Chinese (PRC) versions.
constexpr Builtin kBuiltins[] = {
    {0, "General"},
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {5, "\"$\"#,##0_);(\"$\"#,##0)"},
    {6, "\"$\"#,##0_);[Red](\"$\"#,##0)"},
    {7, "\"$\"#,##0.00_);(\"$\"#,##0.00)"},
    {8, "\"$\"#,##0.00_);[Red](\"$\"#,##0.00)"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "# ?/?"},
    {13, "# ?\?/??"},
    {14, "yyyy/m/d"},
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "yyyy/m/d h:mm"},
    {27, "yyyy\"年\"m\"月\""},
    {28, "m\"月\"d\"日\""},
    {29, "m\"月\"d\"日\""},
    {30, "m-d-yy"},
    {31, "yyyy\"年\"m\"月\"d\"日\""},
    {32, "h\"时\"mm\"分\""},
    {33, "h\"时\"mm\"分\"ss\"秒\""},
    {34, "上午/下午h\"时\"mm\"分\""},
    {35, "上午/下午h\"时\"mm\"分\"ss\"秒\""},
    {36, "yyyy\"年\"m\"月\""},
    {37, "#,##0_);(#,##0)"},
    {38, "#,##0_);[Red](#,##0)"},
    {39, "#,##0.00_);(#,##0.00)"},
    {40, "#,##0.00_);[Red](#,##0.00)"},
    {41, "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)"},
    {42, "_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)"},
    {43, "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)"},
    {44, "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mm:ss.0"},
    {48, "##0.0E+0"},
    {49, "@"},
    {50, "yyyy\"年\"m\"月\""},
    {51, "m\"月\"d\"日\""},
    {52, "yyyy\"年\"m\"月\""},
    {53, "m\"月\"d\"日\""},
    {54, "m\"月\"d\"日\""},
    {55, "上午/下午h\"时\"mm\"分\""},
    {56, "上午/下午h\"时\"mm\"分\"ss\"秒\""},
    {57, "yyyy\"年\"m\"月\""},
    {58, "m\"月\"d\"日\""},
};

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter because std::tolower is undefined for negative values, which bytes of
        // UTF-8 text can be where char is signed.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Length in bytes of the UTF-8 sequence starting with byte c (1 for stray bytes).
size_t utf8Length(unsigned char c)
{
    // The lead byte alone decides: 年 begins with 0xE5 and gives 3. The result is at least 1, so
    // the scanners always advance, but for cut-off text it may reach past the end.
    if (c >= 0xF0)
        return 4;
    if (c >= 0xE0)
        return 3;
    if (c >= 0xC0)
        return 2;
    return 1;
}

// The half-width and full-width forms are different byte sequences, so each needs its own entry.
constexpr std::array<std::string_view, 7> kCurrencySymbols = {"$", "¥", "￥", "€", "£", "￡", "＄"};

bool startsWithCurrencySymbol(std::string_view text)
{
    for (std::string_view s : kCurrencySymbols) {
        // substr() shortens itself at the end of the text, so a tail shorter than the symbol just
        // compares unequal.
        if (text.substr(0, s.size()) == s)
            return true;
    }
    return false;
}

} // namespace

std::optional<std::string> builtinNumberFormat(unsigned id)
{
    for (const auto &b : kBuiltins) {
        if (b.id == id)
            return std::string(b.code);
    }
    return std::nullopt;
}

std::optional<unsigned> builtinNumberFormatId(std::string_view code)
{
    // The table order decides between ids that share a code: the year and month code of 27, 36,
    // 50, 52 and 57 gives 27. Reordering the entries would change the id returned.
    for (const auto &b : kBuiltins) {
        if (b.code == code)
            return b.id;
    }
    // Only General is matched without regard to case; the table search above is exact.
    if (equalsIgnoreCase(code, "General"))
        return 0u;
    return std::nullopt;
}

bool isDateFormat(std::string_view code)
{
    if (code.empty() || equalsIgnoreCase(code, "General") || code == "@")
        return false;
    // For built-in code 6 the quoted dollar signs, the _) and [Red] are all skipped and no date
    // letter remains, so the result is false. Without the bracket rule, the d of Red would count
    // as a day.
    size_t i = 0;
    while (i < code.size()) {
        const char c = code[i];
        if (c == '"') { // quoted literal
            const size_t close = code.find('"', i + 1);
            // A quote that is never closed hides the rest of the code.
            i = close == std::string_view::npos ? code.size() : close + 1;
            continue;
        }
        // The character after the mark is skipped whole, even when it takes several bytes, so an
        // escaped d is no day and the scan does not resume inside a character.
        if (c == '\\' || c == '_' || c == '*') { // escaped character, space of a width, fill
            i += 1;
            if (i < code.size())
                i += utf8Length(static_cast<unsigned char>(code[i]));
            continue;
        }
        if (c == '[') { // colour, condition, locale; [h] [m] [s] are elapsed times
            const size_t close = code.find(']', i + 1);
            const std::string_view inner =
                code.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1);
            // Brackets holding nothing but these letters are an elapsed time: [h]:mm:ss returns
            // true here, while [Red] fails on its R and is skipped.
            if (!inner.empty() && inner.find_first_not_of("hHmMsS") == std::string_view::npos)
                return true;
            i = close == std::string_view::npos ? code.size() : close + 1;
            continue;
        }
        if (code.substr(i, 7) == "General" || code.substr(i, 7) == "general") {
            i += 7;
            continue;
        }
        // A bare letter is enough, in either case, and m counts whether it stands for months or
        // minutes.
        switch (std::tolower(static_cast<unsigned char>(c))) {
        case 'y':
        case 'm':
        case 'd':
        case 'h':
        case 's':
            return true;
        default:
            break;
        }
        // Each of these words is two characters of three bytes, hence the 6.
        if (code.substr(i, 6) == "上午" || code.substr(i, 6) == "下午")
            return true;
        i += utf8Length(static_cast<unsigned char>(c));
    }
    return false;
}

bool isCurrencyFormat(std::string_view code)
{
    size_t i = 0;
    while (i < code.size()) {
        const char c = code[i];
        if (c == '[') {
            // "[$¥-804]" names a currency; "[$-804]" only a locale.
            const size_t close = code.find(']', i + 1);
            const std::string_view inner =
                code.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1);
            // The size check comes first because inner[1] is read next; a bare [$] names no
            // currency and is skipped.
            if (inner.size() >= 2 && inner[0] == '$' && inner[1] != '-')
                return true;
            i = close == std::string_view::npos ? code.size() : close + 1;
            continue;
        }
        if (c == '\\' || c == '*' || c == '_') {
            // An escaped symbol is shown, a fill or a width is not.
            if (c == '\\' && startsWithCurrencySymbol(code.substr(i + 1)))
                return true;
            // Skips the mark and the whole character after it, so a symbol used only as a width or
            // fill is not seen by the test below.
            i += 1;
            if (i < code.size())
                i += utf8Length(static_cast<unsigned char>(code[i]));
            continue;
        }
        if (startsWithCurrencySymbol(code.substr(i)))
            return true;
        i += utf8Length(static_cast<unsigned char>(c));
    }
    return false;
}

} // namespace tabrix::workbook
