#include "workbook/xlsx/SharedStrings.h"

#include "workbook/Utf8.h"
#include "workbook/xlsx/Package.h"
#include "workbook/xlsx/XmlStream.h"

namespace tabrix::workbook::xlsx {

namespace {

// The memory the texts of one table may take (bytes of text plus a string
// object each), whatever the part claims.
constexpr uint64_t kStringBudget = 1ull << 30;

// The code unit of an escape "_xHHHH_" at text[i], or -1.
int escapeAt(const std::string &text, size_t i)
{
    if (i + 7 > text.size() || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_')
        return -1;
    int unit = 0;
    for (size_t k = i + 2; k < i + 6; ++k) {
        const int d = hexDigitValue(text[k]);
        if (d < 0)
            return -1;
        unit = unit * 16 + d;
    }
    return unit;
}

class SharedStringsHandler : public XmlHandler {
public:
    SharedStringsHandler(const ZipArchive &archive, const std::string &part) : archive_(archive), part_(part) {}
    std::vector<std::string> strings;

    void start(std::string_view name, const char **) override
    {
        if (name == "si") {
            inItem_ = true;
            return;
        }
        if (inItem_) {
            item_.start(name);
            text = item_.sink();
        }
    }
    void end(std::string_view name) override
    {
        if (!inItem_)
            return;
        if (name == "si") {
            inItem_ = false;
            text = nullptr;
            std::string s = item_.take();
            bytes_ += s.size() + sizeof(std::string);
            if (bytes_ > kStringBudget)
                archive_.fail(WorkbookErrorKind::TooLarge, part_ + "：共享字符串超过 1 GB 的内存上限");
            strings.push_back(std::move(s));
            return;
        }
        item_.end(name);
        text = item_.sink();
    }

private:
    const ZipArchive &archive_;
    const std::string &part_;
    StringItemCollector item_;
    bool inItem_ = false;
    uint64_t bytes_ = 0;
};

} // namespace

void decodeEscapes(std::string &text)
{
    size_t i = text.find("_x");
    if (i == std::string::npos)
        return;
    std::string out(text, 0, i);
    while (i < text.size()) {
        const int unit = escapeAt(text, i);
        if (unit < 0) {
            out.push_back(text[i++]);
            continue;
        }
        i += 7;
        uint32_t cp = uint32_t(unit);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            const int low = escapeAt(text, i);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (uint32_t(low) - 0xDC00);
                i += 7;
            } else {
                cp = 0xFFFD;
            }
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        appendUtf8(out, cp);
    }
    text = std::move(out);
}

void StringItemCollector::start(std::string_view name)
{
    if (name == "rPh") {
        ++phoneticDepth_;
    } else if (name == "t") {
        inText_ = true;
    }
}

void StringItemCollector::end(std::string_view name)
{
    if (name == "rPh") {
        if (phoneticDepth_ > 0)
            --phoneticDepth_;
    } else if (name == "t") {
        inText_ = false;
    }
}

std::string StringItemCollector::take()
{
    decodeEscapes(text_);
    std::string out = std::move(text_);
    text_.clear();
    inText_ = false;
    phoneticDepth_ = 0;
    return out;
}

std::shared_ptr<const std::vector<std::string>> readSharedStrings(const ZipArchive &archive, const std::string &part)
{
    SharedStringsHandler handler(archive, part);
    if (!part.empty())
        parseXmlPart(archive, part, kSharedStringsLimit, handler);
    return std::make_shared<const std::vector<std::string>>(std::move(handler.strings));
}

} // namespace tabrix::workbook::xlsx
