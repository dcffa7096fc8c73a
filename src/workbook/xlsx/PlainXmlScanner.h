#pragma once
// A fast reader for the plain XML in which the rows of worksheet parts are
// written: elements with attributes, character data, the five predefined
// entities and character references, in UTF-8. It hands the same events to an
// XmlHandler as XmlParser would. Anything beyond that plain form (comments,
// CDATA sections, processing instructions, declarations, other entities,
// line breaks inside attribute values) and anything
// not well-formed makes it stop and say so: the caller then reads the same
// bytes with XmlParser from a fresh start, which reads all of XML and names
// the fault. The rows are most of a large part; expat costs about three times
// what inflating them does.

#include "workbook/xlsx/XmlStream.h"

#include <string>
#include <string_view>
#include <vector>

namespace tabrix::workbook::xlsx {

class PlainXmlScanner {
public:
    enum class Outcome {
        Finished, // every byte read, every element closed
        Stopped,  // the handler set `done`
        NotPlain, // beyond the plain form or not well-formed: read it with XmlParser
    };

    // Reads `content` (element content: text and whole elements, as between
    // the tags of a parent element) inside an element named `wrapper` that is
    // started before and ended after it, as if it were written
    // "<wrapper>content</wrapper>". Exceptions of the handler pass through.
    Outcome scan(std::string_view wrapper, std::string_view content, XmlHandler &handler);

private:
    bool startTag(XmlHandler &handler);
    bool endTag(XmlHandler &handler);
    bool text(XmlHandler &handler, size_t end);
    bool name(std::string_view &out);
    // Start (with attributes) or end of the element named in nameBuffer_.
    void emit(XmlHandler &handler, const char **attributes);

    std::string_view in_;
    size_t pos_ = 0;
    std::vector<std::string_view> open_;   // qualified names of the open elements
    std::string nameBuffer_;               // the current tag's name, zero-terminated
    std::string attributeBytes_;           // names and values, each zero-terminated
    std::vector<size_t> attributeOffsets_; // of each name and value in attributeBytes_
    std::vector<const char *> attributes_;
};

} // namespace tabrix::workbook::xlsx
