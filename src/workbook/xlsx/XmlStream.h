#pragma once
// Streaming XML over expat: one part of the package is inflated in chunks and
// fed to the parser; a handler sees start and end tags by local name (any
// namespace prefix removed) and, while it asks for it, the character data.
// No DOM, no entity expansion: a part that declares entities is refused.

#include "workbook/xlsx/ZipArchive.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tabrix::workbook::xlsx {

class XmlParser;
class PlainXmlScanner;

// Thrown by a handler for a value it cannot accept; parseXmlPart turns it into a
// WorkbookError (Damaged) naming the part and the line.
class XmlValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The longest text a handler collects in one piece (a cell holds at most
// 32,767 characters; formulas 8,192); a longer one makes the part damaged.
inline constexpr size_t kMaxXmlTextBytes = 16 << 20;

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // `attributes` holds name/value pairs ending with a null name (expat's form).
    virtual void start(std::string_view name, const char **attributes) = 0;
    virtual void end(std::string_view name) = 0;

    // While non-null, character data is appended here.
    std::string *text = nullptr;
    // Set to end the parse early; the rest of the part is not read.
    bool done = false;

protected:
    // During start() and end(): the element's name as written (with its prefix),
    // and the offset in the part just past the tag being handled.
    const char *qualifiedName() const { return qualifiedName_; }
    uint64_t eventEnd() const;

private:
    friend class XmlParser;
    friend class PlainXmlScanner;
    void *parser_ = nullptr;
    const char *qualifiedName_ = nullptr;
    bool scanning_ = false;   // events come from a PlainXmlScanner
    uint64_t scannedEnd_ = 0; // its offset past the tag (in the bytes it scans)
};

// One expat parser with a handler: no entity declarations, errors named by
// part and line, exceptions of the handler carried out of expat.
class XmlParser {
public:
    XmlParser(const ZipArchive &archive, std::string partName, XmlHandler &handler);
    ~XmlParser();
    XmlParser(const XmlParser &) = delete;
    XmlParser &operator=(const XmlParser &) = delete;

    // Parses the next bytes of the part (`last` for its end). False once the
    // handler has ended the parse. Throws what parseXmlPart throws.
    bool feed(const char *data, size_t size, bool last);

    struct State; // shared with the expat callbacks

private:
    std::unique_ptr<State> state_;
};

// The local part of a qualified name: "x:c" -> "c".
inline std::string_view localName(const char *qualified)
{
    const char *start = qualified;
    const char *p = qualified;
    for (; *p; ++p) {
        if (*p == ':')
            start = p + 1;
    }
    return std::string_view(start, size_t(p - start));
}

// The value of the attribute with this local name, or null.
const char *attribute(const char **attributes, std::string_view local);

// The value of a hexadecimal digit, or -1.
inline int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Attribute values: an unsigned decimal, a finite decimal number, an XML
// boolean ("1", "true", "0", "false"). Nothing for a missing or malformed value.
std::optional<uint32_t> unsignedValue(const char *text);
std::optional<double> numberValue(std::string_view text);
std::optional<bool> booleanValue(const char *text);

// Parses one part. Throws WorkbookError: Damaged (missing part, malformed XML,
// entity declarations, values the handler refused, each naming the part and the
// line), TooLarge (beyond `limit` inflated bytes), and whatever the archive throws.
void parseXmlPart(const ZipArchive &archive, const std::string &partName, uint64_t limit, XmlHandler &handler);

} // namespace tabrix::workbook::xlsx
