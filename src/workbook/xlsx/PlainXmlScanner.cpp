/*
 * Walks a buffer of element content once and turns it into start, end and text deliveries for an
 * XmlHandler, without building a tree. scan loops over the gaps between tags: text appends decoded
 * characters to the handler's current sink, and startTag and endTag check the markup and report it
 * through emit. The position, the stack of open names and the buffers are shared by these methods
 * and reset or refilled as they go. Events are delivered before the rest of the input is checked,
 * so on NotPlain the handler may already hold partial results that the caller must discard.
 */
#include "workbook/xlsx/PlainXmlScanner.h"

#include "workbook/Utf8.h"

namespace tabrix::workbook::xlsx {

namespace {

// Deeper than any part is written; expat would go on, we leave it to expat.
constexpr size_t kMaxDepth = 256;

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// Only ASCII names are recognised. A tag with any other letter in its name fails in startTag or
// endTag, which ends the scan as NotPlain.
bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The length of the well-formed UTF-8 sequence of one character XML allows
// at s[i] (s[i] >= 0x80), or 0: no overlong forms, no surrogates, nothing
// past U+10FFFF, neither U+FFFE nor U+FFFF.
size_t xmlCharLength(std::string_view s, size_t i)
{
    // Bytes past the end read as 0, which is no continuation byte, so a sequence cut off by the
    // end of the input is rejected without separate length checks.
    const auto at = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    const unsigned c = at(0);
    const auto cont = [](unsigned b) { return (b & 0xC0) == 0x80; };
    // Lead bytes 0xC0 and 0xC1 could only begin overlong forms, so the range starts at 0xC2.
    if (c >= 0xC2 && c <= 0xDF)
        return cont(at(1)) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned b1 = at(1), b2 = at(2);
        // After 0xE0 a second byte below 0xA0 would be overlong; after 0xED one above 0x9F would
        // be a surrogate. The euro sign, E2 82 AC, passes and gives 3.
        if (!cont(b1) || !cont(b2) || (c == 0xE0 && b1 < 0xA0) || (c == 0xED && b1 > 0x9F))
            return 0;
        if (c == 0xEF && b1 == 0xBF && (b2 == 0xBE || b2 == 0xBF))
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned b1 = at(1);
        // The same idea for four bytes: after 0xF0 a second byte below 0x90 is overlong, and after
        // 0xF4 one above 0x8F lies past U+10FFFF.
        if (!cont(b1) || !cont(at(2)) || !cont(at(3)) || (c == 0xF0 && b1 < 0x90) || (c == 0xF4 && b1 > 0x8F))
            return 0;
        return 4;
    }
    return 0;
}

bool isXmlChar(uint32_t cp)
{
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD)
           || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// The character an entity or character reference at s[i] ('&') stands for,
// and the length of the reference; false for anything else.
bool reference(std::string_view s, size_t i, uint32_t &cp, size_t &length)
{
    const size_t semicolon = s.find(';', i + 1);
    // Allows at most 11 characters between '&' and ';', ample for the names below and for
    // "#x10FFFF". A longer one, such as a number with many leading zeros, is left to the full
    // parser.
    if (semicolon == std::string_view::npos || semicolon - i > 12)
        return false;
    const std::string_view name = s.substr(i + 1, semicolon - i - 1);
    length = semicolon - i + 1;
    if (name == "lt")
        cp = '<';
    else if (name == "gt")
        cp = '>';
    else if (name == "amp")
        cp = '&';
    else if (name == "quot")
        cp = '"';
    else if (name == "apos")
        cp = '\'';
    else if (name.size() >= 2 && name[0] == '#') {
        // Only a lower-case x marks hexadecimal; with "#X41" the X fails as a decimal digit.
        const bool hex = name[1] == 'x';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty())
            return false;
        cp = 0;
        for (char d : digits) {
            const int v = hex ? hexDigitValue(d) : (d >= '0' && d <= '9' ? d - '0' : -1);
            if (v < 0)
                return false;
            // For "&#x41;" cp goes 4, then 4 * 16 + 1 = 65, and length is 6. Checking the limit
            // after each digit also keeps the 32-bit value from overflowing.
            cp = cp * (hex ? 16 : 10) + uint32_t(v);
            if (cp > 0x10FFFF)
                return false;
        }
        // Rejects numbers that are in range but not XML characters, such as 0 or a surrogate.
        return isXmlChar(cp);
    } else {
        return false;
    }
    return true;
}

} // namespace

PlainXmlScanner::Outcome PlainXmlScanner::scan(std::string_view wrapper, std::string_view content, XmlHandler &handler)
{
    in_ = content;
    pos_ = 0;
    // The names on this stack are views into `content`, which must therefore stay alive and
    // unchanged during the scan.
    open_.clear();
    handler.scannedEnd_ = 0;
    // The destructor clears the flag on every way out, including an exception thrown by the
    // handler.
    struct Scanning { // eventEnd() asks the scanner while it runs
        XmlHandler &h;
        explicit Scanning(XmlHandler &handler) : h(handler) { h.scanning_ = true; }
        ~Scanning() { h.scanning_ = false; }
    } scanning(handler);

    // The wrapper has no attributes, but start still needs a null-terminated list: emit takes a
    // null pointer to mean an end event.
    const char *none[] = {nullptr};
    nameBuffer_.assign(wrapper);
    emit(handler, none);
    if (handler.done)
        return Outcome::Stopped;
    while (pos_ < in_.size()) {
        // Texts between tags are short (a number, a name): a plain loop
        // finds the next tag sooner than a call to memchr.
        size_t lt = pos_;
        while (lt < in_.size() && in_[lt] != '<')
            ++lt;
        if (lt > pos_ && !text(handler, lt))
            return Outcome::NotPlain;
        if (lt == in_.size())
            break;
        pos_ = lt;
        // A '<' as the last byte yields '\0' here, goes to startTag and fails there for want of a
        // name.
        const char next = lt + 1 < in_.size() ? in_[lt + 1] : '\0';
        const bool ok = next == '/' ? endTag(handler) : startTag(handler);
        if (!ok)
            return Outcome::NotPlain;
        if (handler.done)
            return Outcome::Stopped;
    }
    // Elements left open at the end mean the content is not well-formed, so the wrapper's end is
    // not reported.
    if (!open_.empty())
        return Outcome::NotPlain;
    nameBuffer_.assign(wrapper);
    emit(handler, nullptr);
    return handler.done ? Outcome::Stopped : Outcome::Finished;
}

bool PlainXmlScanner::name(std::string_view &out)
{
    const size_t start = pos_;
    if (pos_ >= in_.size() || !isNameStart(in_[pos_]))
        return false;
    ++pos_;
    while (pos_ < in_.size() && isNameChar(in_[pos_]))
        ++pos_;
    out = in_.substr(start, pos_ - start);
    return true;
}

bool PlainXmlScanner::text(XmlHandler &handler, size_t end)
{
    // Null when the handler wants no text. The bytes are still checked then, so malformed text is
    // noticed either way.
    std::string *sink = handler.text;
    // Ordinary bytes are not copied one by one; a whole run is appended when a reference, a
    // carriage return or the end interrupts it. For "a&lt;b" that is "a", then '<', then "b".
    size_t run = pos_; // start of the bytes not yet appended
    for (size_t i = pos_; i < end;) {
        const auto c = static_cast<unsigned char>(in_[i]);
        if (c >= 0x20 && c < 0x80 && c != '&' && c != ']') {
            ++i;
            continue;
        }
        if (c == '\n' || c == '\t') {
            ++i;
        } else if (c >= 0x80) {
            const size_t length = xmlCharLength(in_, i);
            if (length == 0 || i + length > end)
                return false;
            i += length;
        } else if (c == ']') {
            // XML forbids "]]>" in character data; a ']' in any other place is ordinary.
            if (in_.substr(i, 3) == "]]>")
                return false;
            ++i;
        } else if (c == '&') {
            uint32_t cp = 0;
            size_t length = 0;
            if (!reference(in_.substr(0, end), i, cp, length))
                return false;
            if (sink) {
                sink->append(in_.data() + run, i - run);
                appendUtf8(*sink, cp);
            }
            i += length;
            run = i;
        } else if (c == '\r') {
            // Line ends are read as one line feed ("\r\n" and a lone "\r" alike).
            if (sink) {
                sink->append(in_.data() + run, i - run);
                // Before a line feed nothing is added, since that line feed starts the next run
                // and is copied with it.
                if (i + 1 >= end || in_[i + 1] != '\n')
                    sink->push_back('\n');
            }
            run = ++i;
        } else {
            return false; // a control character
        }
    }
    if (sink) {
        if (sink->size() + (end - run) > kMaxXmlTextBytes)
            return false;
        sink->append(in_.data() + run, end - run);
    }
    pos_ = end;
    return true;
}

bool PlainXmlScanner::startTag(XmlHandler &handler)
{
    ++pos_; // '<'
    std::string_view qualified;
    if (!name(qualified))
        return false; // a comment, CDATA, a declaration, a processing instruction or junk
    attributeBytes_.clear();
    attributeOffsets_.clear();
    bool empty = false;
    for (;;) {
        // Remembered to tell whether blanks were skipped: without one between them, as in
        // a="1"b="2", attributes are not well-formed.
        const size_t before = pos_;
        while (pos_ < in_.size() && isSpace(in_[pos_]))
            ++pos_;
        if (pos_ >= in_.size())
            return false;
        if (in_[pos_] == '>') {
            ++pos_;
            break;
        }
        if (in_[pos_] == '/') {
            if (pos_ + 1 >= in_.size() || in_[pos_ + 1] != '>')
                return false;
            pos_ += 2;
            empty = true;
            break;
        }
        std::string_view attributeName;
        if (pos_ == before || !name(attributeName))
            return false;
        while (pos_ < in_.size() && isSpace(in_[pos_]))
            ++pos_;
        if (pos_ >= in_.size() || in_[pos_] != '=')
            return false;
        ++pos_;
        while (pos_ < in_.size() && isSpace(in_[pos_]))
            ++pos_;
        if (pos_ >= in_.size() || (in_[pos_] != '"' && in_[pos_] != '\''))
            return false;
        const char quote = in_[pos_++];
        // Values with references or line breaks (which XML turns into blanks)
        // are left to the full parser; cell and row attributes have neither.
        size_t close = pos_;
        // The value is walked up to its own quote character, so a '>' or the other kind of quote
        // inside it does not end the tag early.
        for (;;) {
            if (close >= in_.size())
                return false;
            const auto c = static_cast<unsigned char>(in_[close]);
            if (c == static_cast<unsigned char>(quote))
                break;
            if (c >= 0x80) {
                const size_t length = xmlCharLength(in_, close);
                if (length == 0)
                    return false;
                close += length;
                continue;
            }
            if (c < 0x20 || c == '<' || c == '&')
                return false;
            ++close;
        }
        // Even entries are the offsets of names, odd ones those of values, hence the step of two.
        for (size_t k = 0; k < attributeOffsets_.size(); k += 2) { // a name given twice
            if (attributeName == attributeBytes_.c_str() + attributeOffsets_[k])
                return false;
        }
        attributeOffsets_.push_back(attributeBytes_.size());
        attributeBytes_.append(attributeName).push_back('\0');
        attributeOffsets_.push_back(attributeBytes_.size());
        attributeBytes_.append(in_.substr(pos_, close - pos_)).push_back('\0');
        pos_ = close + 1;
    }
    attributes_.clear();
    // Pointers are taken only now, because attributeBytes_ may reallocate while it grows; until
    // here only offsets are stable.
    for (size_t offset : attributeOffsets_)
        attributes_.push_back(attributeBytes_.data() + offset);
    attributes_.push_back(nullptr);
    nameBuffer_.assign(qualified);
    emit(handler, attributes_.data());
    if (empty) {
        // An empty element gets both events, unless the handler set done at the start; then
        // nothing more is delivered to it.
        if (!handler.done)
            emit(handler, nullptr);
        return true;
    }
    // Self-closing elements returned above and do not count towards the depth. The start event has
    // already gone out when this fails.
    if (open_.size() >= kMaxDepth)
        return false;
    open_.push_back(qualified);
    return true;
}

bool PlainXmlScanner::endTag(XmlHandler &handler)
{
    pos_ += 2; // "</"
    std::string_view qualified;
    if (!name(qualified))
        return false;
    while (pos_ < in_.size() && isSpace(in_[pos_]))
        ++pos_;
    // The check for an empty stack keeps a stray end tag in the content from closing the wrapper,
    // which is never on the stack.
    if (pos_ >= in_.size() || in_[pos_] != '>' || open_.empty() || open_.back() != qualified)
        return false;
    ++pos_;
    open_.pop_back();
    nameBuffer_.assign(qualified);
    emit(handler, nullptr);
    return true;
}

// Publishes the name and position before the call so that the handler can ask for them during the
// event. The position is the offset in the content just past the tag: for <row r="1"/> at the very
// start, both its events see 12. The name pointer holds only until nameBuffer_ is assigned again.
void PlainXmlScanner::emit(XmlHandler &handler, const char **attributes)
{
    handler.qualifiedName_ = nameBuffer_.c_str();
    handler.scannedEnd_ = pos_;
    if (attributes)
        handler.start(localName(nameBuffer_.c_str()), attributes);
    else
        handler.end(localName(nameBuffer_.c_str()));
}

} // namespace tabrix::workbook::xlsx
