#include "workbook/xlsx/SharedStrings.h"

#include "workbook/Utf8.h"
#include "workbook/xlsx/Package.h"
#include "workbook/xlsx/XmlStream.h"

#include <algorithm>
#include <cstdint>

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

// The most shared strings a part may hold for each byte it takes in the
// archive, and the least it may always hold. Writers list each text once, so
// real tables compress to a byte or more per item; a table of millions of
// empty or equal items squeezed into a few hundred kilobytes is refused as
// soon as it holds more than that, before more items are allocated (each
// costs a string object, even when empty). The counts the part declares are
// not used: they may be forged.
constexpr uint64_t kItemsPerStoredByte = 8;
constexpr uint64_t kMinItemCap = 1u << 16;

class SharedStringsHandler : public XmlHandler {
public:
    SharedStringsHandler(const ZipArchive &archive, const std::string &part, uint64_t itemCap)
        : archive_(archive), part_(part), itemCap_(itemCap)
    {}
    std::vector<std::string> strings;

    void start(std::string_view name, const char **) override
    {
        if (name == "si") {
            inItem_ = true;
            if (strings.size() >= itemCap_)
                tooMany(strings.size() + 1);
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
    [[noreturn]] void tooMany(uint64_t count) const
    {
        archive_.fail(WorkbookErrorKind::TooLarge,
                      part_ + "：共享字符串超过 " + std::to_string(count - 1) + " 个，远超该部件的大小所能容纳的");
    }

    const ZipArchive &archive_;
    const std::string &part_;
    const uint64_t itemCap_;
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
    const uint64_t stored = part.empty() ? 0 : archive.storedSize(part).value_or(0);
    const uint64_t cap =
        stored > UINT64_MAX / kItemsPerStoredByte ? UINT64_MAX : std::max(kMinItemCap, stored * kItemsPerStoredByte);
    SharedStringsHandler handler(archive, part, cap);
    if (!part.empty())
        parseXmlPart(archive, part, kSharedStringsLimit, handler);
    return std::make_shared<const std::vector<std::string>>(std::move(handler.strings));
}

} // namespace tabrix::workbook::xlsx
