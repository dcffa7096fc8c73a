/*
 * Extracts the workbook path from a connection string and picks a format token by a path's ending.
 * The path is found by trying each property start, then read as quoted text or up to a ";" that
 * introduces a known property.
 */
#include "sheets/ConnectionString.h"

#include "sheets/AsciiCase.h"
#include "sheets/SheetSource.h"

namespace tabrix::sheets {

namespace {
std::string_view skipBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

// True when `rest` (what follows a ";") starts the next property or ends the text.
bool startsProperty(std::string_view rest)
{
    static constexpr std::string_view kKeys[] = {
        "provider", "data source", "extended properties", "persist security info", "user id",
        "password", "mode",        "jet oledb:",          "locale identifier",     "initial catalog",
    };
    rest = skipBlanks(rest);
    if (rest.empty())
        return true;
    for (std::string_view key : kKeys) {
        if (!startsWithIgnoringAsciiCase(rest, key))
            continue;
        // "jet oledb:" is only the front of a family of keys, so the "=" comes later and is not
        // looked for here.
        if (key.back() == ':')
            return true;
        const std::string_view after = skipBlanks(rest.substr(key.size()));
        if (!after.empty() && after.front() == '=')
            return true;
    }
    return false;
}
} // namespace

const char *formatForPath(std::string_view path)
{
    // The length test comes first because size() - 4 would wrap round for a shorter path.
    const bool xls = path.size() >= 4 && startsWithIgnoringAsciiCase(path.substr(path.size() - 4), ".xls");
    return xls ? kFormatExcel2003 : kFormatExcel2007;
}

std::string dataSourceOf(std::string_view text)
{
    // Find "Data Source=" at the start of a property.
    size_t at = std::string_view::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0 && text[i - 1] != ';')
            continue;
        const std::string_view rest = skipBlanks(text.substr(i));
        if (!startsWithIgnoringAsciiCase(rest, "data source"))
            continue;
        const std::string_view after = skipBlanks(rest.substr(11));
        if (!after.empty() && after.front() == '=') {
            // `after` is a tail of `text`, so the sizes give its offset. For "Data
            // Source=/x/a.xls" that is 20 - 9 + 1 = 12, just past the "=".
            at = text.size() - after.size() + 1;
            break;
        }
    }
    if (at == std::string_view::npos)
        return {};
    std::string_view value = skipBlanks(text.substr(at));
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) {
        const char quote = value.front();
        std::string out;
        for (size_t i = 1; i < value.size(); ++i) {
            if (value[i] == quote) {
                // A doubled quote stands for one quote in the value: 'it''s.xls' gives it's.xls.
                if (i + 1 < value.size() && value[i + 1] == quote) {
                    out += quote;
                    ++i;
                    continue;
                }
                return out;
            }
            out += value[i];
        }
        // With no closing quote, the value runs to the end of the text.
        return out;
    }
    // The program's own strings go on with the extended properties: the path
    // runs to them whatever it holds.
    for (size_t i = 0; i < value.size(); ++i)
        if (value[i] == ';' && startsWithIgnoringAsciiCase(skipBlanks(value.substr(i + 1)), "extended properties")
            && startsProperty(value.substr(i + 1)))
            return std::string(value.substr(0, i));
    // No extended properties follow, so the first ";" before a known key or the end stops the
    // path: "a;b.xls;Mode=Read" gives "a;b.xls", since "b.xls" starts no property.
    for (size_t i = 0; i < value.size(); ++i)
        if (value[i] == ';' && startsProperty(value.substr(i + 1)))
            return std::string(value.substr(0, i));
    return std::string(value);
}

} // namespace tabrix::sheets
