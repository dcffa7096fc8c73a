#include "workbook/xlsx/XmlStream.h"

#include <expat.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>

namespace tabrix::workbook::xlsx {

namespace {

constexpr int kChunk = 256 * 1024;
// The most bytes expat may hold for one unfinished token (a tag with its
// attributes, a comment): far beyond any real part.
constexpr XML_Index kMaxPendingBytes = 64 << 20;
// The longest text a handler collects in one piece (a cell holds at most
// 32,767 characters; formulas 8,192).
constexpr size_t kMaxTextBytes = 16 << 20;

struct ParserDeleter {
    void operator()(XML_ParserStruct *p) const { XML_ParserFree(p); }
};

// State shared with the expat callbacks. Exceptions never cross expat's C
// frames: a callback catches, records and stops the parser.
struct Context {
    XML_Parser parser = nullptr;
    XmlHandler *handler = nullptr;
    std::exception_ptr error;
    std::string valueError; // an XmlValueError's text
    unsigned long errorLine = 0;
    bool entityDeclared = false;

    void capture()
    {
        errorLine = XML_GetCurrentLineNumber(parser);
        try {
            throw;
        } catch (const XmlValueError &e) {
            valueError = e.what();
            if (valueError.empty())
                valueError = "数据无效";
        } catch (...) {
            error = std::current_exception();
        }
        XML_StopParser(parser, XML_FALSE);
    }
    void afterEvent();
};

void XMLCALL onText(void *data, const XML_Char *s, int len)
{
    auto *c = static_cast<Context *>(data);
    std::string *sink = c->handler->text;
    if (!sink)
        return;
    if (sink->size() + size_t(len) > kMaxTextBytes) {
        try {
            throw XmlValueError("文本超过 16 MB");
        } catch (...) {
            c->capture();
        }
        return;
    }
    sink->append(s, size_t(len));
}

void Context::afterEvent()
{
    if (handler->done)
        XML_StopParser(parser, XML_FALSE);
}

void XMLCALL onStart(void *data, const XML_Char *name, const XML_Char **attributes)
{
    auto *c = static_cast<Context *>(data);
    try {
        c->handler->start(localName(name), attributes);
        c->afterEvent();
    } catch (...) {
        c->capture();
    }
}

void XMLCALL onEnd(void *data, const XML_Char *name)
{
    auto *c = static_cast<Context *>(data);
    try {
        c->handler->end(localName(name));
        c->afterEvent();
    } catch (...) {
        c->capture();
    }
}

void XMLCALL onEntityDecl(void *data, const XML_Char *, int, const XML_Char *, int, const XML_Char *,
                          const XML_Char *, const XML_Char *, const XML_Char *)
{
    auto *c = static_cast<Context *>(data);
    c->entityDeclared = true;
    c->errorLine = XML_GetCurrentLineNumber(c->parser);
    XML_StopParser(c->parser, XML_FALSE);
}

} // namespace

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
    if (ec != std::errc() || ptr != end || ptr == text)
        return std::nullopt;
    return value;
}

std::optional<double> numberValue(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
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

void parseXmlPart(const ZipArchive &archive, const std::string &partName, uint64_t limit, XmlHandler &handler)
{
    auto reader = archive.open(partName, limit);
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate(nullptr));
    if (!parser)
        archive.fail(WorkbookErrorKind::TooLarge, "内存不足");
    Context context;
    context.parser = parser.get();
    context.handler = &handler;
    XML_SetUserData(parser.get(), &context);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser.get(), onText);
    XML_SetEntityDeclHandler(parser.get(), onEntityDecl);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    auto where = [&](unsigned long line) { return partName + " 第 " + std::to_string(line) + " 行："; };
    for (;;) {
        void *buffer = XML_GetBuffer(parser.get(), kChunk);
        if (!buffer)
            archive.fail(WorkbookErrorKind::TooLarge, partName + "：内存不足");
        const size_t got = reader->read(static_cast<char *>(buffer), kChunk);
        const bool last = got == 0;
        const XML_Status status = XML_ParseBuffer(parser.get(), int(got), last);
        if (context.error)
            std::rethrow_exception(context.error);
        if (!context.valueError.empty())
            archive.fail(WorkbookErrorKind::Damaged, where(context.errorLine) + context.valueError);
        if (context.entityDeclared)
            archive.fail(WorkbookErrorKind::Damaged, where(context.errorLine) + "含有不允许的 XML 实体声明");
        if (handler.done)
            return;
        if (status != XML_STATUS_OK) {
            const XML_Error code = XML_GetErrorCode(parser.get());
            archive.fail(WorkbookErrorKind::Damaged, where(XML_GetCurrentLineNumber(parser.get()))
                                                         + "XML 格式错误（" + XML_ErrorString(code) + "）");
        }
        if (last)
            return;
        // Between calls, the current index is the first byte expat has not consumed.
        const XML_Index consumed = XML_GetCurrentByteIndex(parser.get());
        if (consumed >= 0 && XML_Index(reader->bytesRead()) - consumed > kMaxPendingBytes)
            archive.fail(WorkbookErrorKind::TooLarge, partName + "：XML 中有超长的标记");
    }
}

} // namespace tabrix::workbook::xlsx
