/*
 * Drives expat over one part of the package and turns its callbacks into XmlHandler calls.
 * parseXmlPart reads inflated chunks and pushes them through XmlParser::feed; expat then calls the
 * static callbacks, which reach the handler through the shared State. A callback that has to end
 * the parse notes why in State or the handler and stops expat, and feed acts on those notes once
 * XML_Parse has returned. The value helpers in between turn attribute text into numbers and
 * booleans.
 */
#include "workbook/xlsx/XmlStream.h"

#include <expat.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

namespace tabrix::workbook::xlsx {

namespace {

// Our words for expat's error (its own texts are English).
std::string xmlErrorText(XML_Error code)
{
    switch (code) {
    case XML_ERROR_NO_ELEMENTS:
        return "没有内容";
    case XML_ERROR_INVALID_TOKEN:
        return "含有无效的字符或标记";
    case XML_ERROR_UNCLOSED_TOKEN:
    case XML_ERROR_PARTIAL_CHAR:
    case XML_ERROR_UNCLOSED_CDATA_SECTION:
        return "内容不完整";
    case XML_ERROR_TAG_MISMATCH:
        return "开始标记与结束标记不匹配";
    case XML_ERROR_DUPLICATE_ATTRIBUTE:
        return "属性重复";
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT:
        return "根元素之后还有内容";
    case XML_ERROR_UNDEFINED_ENTITY:
        return "使用了未定义的实体";
    case XML_ERROR_RECURSIVE_ENTITY_REF:
    case XML_ERROR_ASYNC_ENTITY:
    case XML_ERROR_BAD_CHAR_REF:
    case XML_ERROR_BINARY_ENTITY_REF:
    case XML_ERROR_ATTRIBUTE_EXTERNAL_ENTITY_REF:
    case XML_ERROR_EXTERNAL_ENTITY_HANDLING:
        return "实体或字符引用无效";
    case XML_ERROR_UNKNOWN_ENCODING:
    case XML_ERROR_INCORRECT_ENCODING:
        return "不支持的字符编码";
    case XML_ERROR_MISPLACED_XML_PI:
    case XML_ERROR_XML_DECL:
    case XML_ERROR_TEXT_DECL:
        return "XML 声明有误";
    case XML_ERROR_UNBOUND_PREFIX:
    case XML_ERROR_UNDECLARING_PREFIX:
    case XML_ERROR_RESERVED_PREFIX_XML:
    case XML_ERROR_RESERVED_PREFIX_XMLNS:
    case XML_ERROR_RESERVED_NAMESPACE_URI:
        return "命名空间前缀有误";
    case XML_ERROR_NO_MEMORY:
        return "内存不足";
    case XML_ERROR_SYNTAX:
        return "语法错误";
    default:
        return "错误代码 " + std::to_string(int(code));
    }
}

constexpr int kChunk = 256 * 1024;
// The most bytes expat may hold for one unfinished token (a tag with its
// attributes, a comment): far beyond any real part.
constexpr XML_Index kMaxPendingBytes = 64 << 20;

} // namespace

// State shared with the expat callbacks. Exceptions never cross expat's C
// frames: a callback catches, records and stops the parser.
struct XmlParser::State {
    const ZipArchive &archive;
    std::string partName;
    XML_Parser parser = nullptr;
    XmlHandler *handler = nullptr;
    std::exception_ptr error;
    std::string valueError; // an XmlValueError's text
    unsigned long errorLine = 0;
    bool entityDeclared = false;
    uint64_t fed = 0;

    State(const ZipArchive &a, std::string name) : archive(a), partName(std::move(name)) {}
    ~State()
    {
        if (parser)
            XML_ParserFree(parser);
    }
    // Must run inside a catch block: the bare throw below rethrows the exception in flight and
    // would terminate the program without one. An XmlValueError is reduced to its text so that
    // feed() can add the part and line; anything else is kept whole and rethrown unchanged.
    void capture()
    {
        errorLine = XML_GetCurrentLineNumber(parser);
        try {
            throw;
        } catch (const XmlValueError &e) {
            valueError = e.what();
            // feed() recognises a refused value by a non-empty text, so an empty message needs a
            // substitute.
            if (valueError.empty())
                valueError = "数据无效";
        } catch (...) {
            error = std::current_exception();
        }
        XML_StopParser(parser, XML_FALSE);
    }
    void event(const char *name, const char **attributes)
    {
        try {
            handler->qualifiedName_ = name;
            if (attributes)
                handler->start(localName(name), attributes);
            else
                handler->end(localName(name));
            // Stopping makes XML_Parse report an error, which feed() tells from a real one by
            // `done`. After a stop in start(), expat still delivers the end() of an empty element.
            if (handler->done)
                XML_StopParser(parser, XML_FALSE);
        } catch (...) {
            capture();
        }
    }
};

namespace {

using State = XmlParser::State;

void XMLCALL onText(void *data, const XML_Char *s, int len)
{
    auto *c = static_cast<State *>(data);
    std::string *sink = c->handler->text;
    if (!sink)
        return;
    // The limit counts what the sink already holds: 16,777,210 bytes plus a piece of 10 is
    // 16,777,220, over 16,777,216, and the piece is refused before it is copied.
    if (sink->size() + size_t(len) > kMaxXmlTextBytes) {
        try {
            throw XmlValueError("文本超过 16 MB");
        } catch (...) {
            c->capture();
        }
        return;
    }
    sink->append(s, size_t(len));
}

void XMLCALL onStart(void *data, const XML_Char *name, const XML_Char **attributes)
{
    static_cast<State *>(data)->event(name, attributes);
}

void XMLCALL onEnd(void *data, const XML_Char *name)
{
    static_cast<State *>(data)->event(name, nullptr);
}

// The first entity declaration ends the parse, and its line is noted for the message feed() builds
// later.
void XMLCALL onEntityDecl(void *data, const XML_Char *, int, const XML_Char *, int, const XML_Char *, const XML_Char *,
                          const XML_Char *, const XML_Char *)
{
    auto *c = static_cast<State *>(data);
    c->entityDeclared = true;
    c->errorLine = XML_GetCurrentLineNumber(c->parser);
    XML_StopParser(c->parser, XML_FALSE);
}

} // namespace

// Prefixes are ignored, so with both r:id and id present a search for id returns whichever comes
// first in the array.
const char *attribute(const char **attributes, std::string_view local)
{
    for (const char **a = attributes; *a; a += 2) {
        if (localName(a[0]) == local)
            return a[1];
    }
    return nullptr;
}

std::optional<uint32_t> unsignedValue(const char *text)
{
    if (!text)
        return std::nullopt;
    const char *end = text + std::strlen(text);
    uint32_t value = 0;
    const auto [ptr, ec] = std::from_chars(text, end, value);
    // The whole text must be digits: "12a" stops early, "-1" and an empty text do not parse, and
    // 4294967296 overflows uint32_t; each gives nothing.
    if (ec != std::errc() || ptr != end || ptr == text)
        return std::nullopt;
    return value;
}

std::optional<double> numberValue(std::string_view text)
{
    while (!text.empty()
           && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan", which isfinite rejects; 1e999 already fails as out
    // of range.
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<bool> booleanValue(const char *text)
{
    if (!text)
        return std::nullopt;
    if (std::strcmp(text, "1") == 0 || std::strcmp(text, "true") == 0)
        return true;
    if (std::strcmp(text, "0") == 0 || std::strcmp(text, "false") == 0)
        return false;
    return std::nullopt;
}

// Expat reports where the current event starts and how long it is: a tag of 10 bytes at offset 100
// ends at 110.
uint64_t XmlHandler::eventEnd() const
{
    if (scanning_)
        return scannedEnd_;
    auto *parser = static_cast<XML_Parser>(parser_);
    return uint64_t(XML_GetCurrentByteIndex(parser) + XML_GetCurrentByteCount(parser));
}

// `handler` is kept by pointer and written again in the destructor, so it must outlive this
// object.
XmlParser::XmlParser(const ZipArchive &archive, std::string partName, XmlHandler &handler)
    : state_(std::make_unique<State>(archive, std::move(partName)))
{
    State &c = *state_;
    c.parser = XML_ParserCreate(nullptr);
    if (!c.parser)
        archive.fail(WorkbookErrorKind::TooLarge, "内存不足");
    c.handler = &handler;
    handler.parser_ = c.parser;
    XML_SetUserData(c.parser, &c);
    XML_SetElementHandler(c.parser, onStart, onEnd);
    XML_SetCharacterDataHandler(c.parser, onText);
    XML_SetEntityDeclHandler(c.parser, onEntityDecl);
    XML_SetParamEntityParsing(c.parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

// Runs before state_ is destroyed and its parser freed, so the handler is not left with a dangling
// parser_.
XmlParser::~XmlParser()
{
    state_->handler->parser_ = nullptr;
}

bool XmlParser::feed(const char *data, size_t size, bool last)
{
    State &c = *state_;
    auto where = [&](unsigned long line) { return c.partName + " 第 " + std::to_string(line) + " 行："; };
    if (size > size_t(INT32_MAX))
        c.archive.fail(WorkbookErrorKind::TooLarge, c.partName + "：XML 块过大");
    const XML_Status status = XML_Parse(c.parser, data, int(size), last);
    c.fed += size;
    // The recorded outcomes come before the status because a callback that stopped the parser also
    // makes XML_Parse fail; testing the status first would report a finished or refused part as
    // malformed XML.
    if (c.error)
        std::rethrow_exception(c.error);
    if (!c.valueError.empty())
        c.archive.fail(WorkbookErrorKind::Damaged, where(c.errorLine) + c.valueError);
    if (c.entityDeclared)
        c.archive.fail(WorkbookErrorKind::Damaged, where(c.errorLine) + "含有不允许的 XML 实体声明");
    if (c.handler->done)
        return false;
    if (status != XML_STATUS_OK) {
        const XML_Error code = XML_GetErrorCode(c.parser);
        c.archive.fail(WorkbookErrorKind::Damaged,
                       where(XML_GetCurrentLineNumber(c.parser)) + "XML 格式错误（" + xmlErrorText(code) + "）");
    }
    // Between calls, the current index is the first byte expat has not consumed.
    const XML_Index consumed = XML_GetCurrentByteIndex(c.parser);
    // Pending bytes are those fed minus those consumed: 70 MB fed with the index at 5 MB leaves 65
    // MB, over the bound. A negative index means expat has no position to give.
    if (!last && consumed >= 0 && XML_Index(c.fed) - consumed > kMaxPendingBytes)
        c.archive.fail(WorkbookErrorKind::TooLarge, c.partName + "：XML 中有超长的标记");
    return true;
}

void parseXmlPart(const ZipArchive &archive, const std::string &partName, uint64_t limit, XmlHandler &handler)
{
    auto reader = archive.open(partName, limit);
    XmlParser parser(archive, partName, handler);
    std::string buffer(kChunk, '\0');
    for (;;) {
        const size_t got = reader->read(buffer.data(), buffer.size());
        // A read of 0 bytes marks the end and is still fed, with `last` set, so that expat can
        // report an unclosed or empty document.
        if (!parser.feed(buffer.data(), got, got == 0) || got == 0)
            return;
    }
}

} // namespace tabrix::workbook::xlsx
