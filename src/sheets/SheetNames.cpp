/*
 * Resolves a written worksheet name to sheet indices, preferring an exact spelling over
 * case-insensitive matches. worksheetsWritten() unquotes the name, drops its '$' and hands the
 * worksheets' names to sheetsNamed(), which falls back to sameNameIgnoringCase().
 */
#include "sheets/SheetNames.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <string>

namespace tabrix::sheets {

namespace {

// The next code point of `text` from `at`, case-folded; a byte that starts no
// valid sequence stands for itself, above every code point.
UChar32 nextFolded(std::string_view text, int32_t &at)
{
    const int32_t start = at;
    UChar32 c = 0;
    U8_NEXT(text.data(), at, int32_t(text.size()), c);
    if (c < 0) {
        // U8_NEXT may have passed several bytes of a broken sequence; stepping back makes each
        // count separately.
        at = start + 1;
        return 0x110000 + static_cast<unsigned char>(text[size_t(start)]);
    }
    return UChar32(u_foldCase(c, U_FOLD_CASE_DEFAULT));
}

} // namespace

bool sameNameIgnoringCase(std::string_view a, std::string_view b)
{
    int32_t i = 0;
    int32_t j = 0;
    // The offsets advance separately because equal folds can differ in length: "ſ" takes two
    // bytes, "s" one.
    while (i < int32_t(a.size()) && j < int32_t(b.size())) {
        if (nextFolded(a, i) != nextFolded(b, j))
            return false;
    }
    return i == int32_t(a.size()) && j == int32_t(b.size());
}

std::vector<size_t> sheetsNamed(const std::vector<std::string_view> &names, std::string_view name)
{
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name)
            return {i};
    }
    std::vector<size_t> found;
    for (size_t i = 0; i < names.size(); ++i) {
        if (sameNameIgnoringCase(names[i], name))
            found.push_back(i);
    }
    return found;
}

std::vector<size_t> worksheetsWritten(const std::vector<workbook::SheetInfo> &sheets, std::string_view written)
{
    std::string name(written);
    if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') {
        std::string inner;
        // Stops before the closing quote and keeps one of each doubled pair: 'It''s$' becomes
        // It's$.
        for (size_t i = 1; i + 1 < name.size(); ++i) {
            inner += name[i];
            if (name[i] == '\'' && name[i + 1] == '\'')
                ++i;
        }
        name = inner;
    }
    if (name.empty() || name.back() != '$')
        return {};
    name.pop_back();
    std::vector<size_t> worksheets;
    std::vector<std::string_view> names;
    for (size_t i = 0; i < sheets.size(); ++i) {
        if (sheets[i].kind == workbook::SheetKind::Worksheet) {
            worksheets.push_back(i);
            names.push_back(sheets[i].name);
        }
    }
    std::vector<size_t> found = sheetsNamed(names, name);
    // Positions among the worksheets become indices into `sheets`: with a chart first, worksheet 0
    // maps to 1.
    for (size_t &i : found)
        i = worksheets[i];
    return found;
}

} // namespace tabrix::sheets
