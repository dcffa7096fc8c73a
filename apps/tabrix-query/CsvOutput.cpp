#include "CsvOutput.h"

#include "sheets/ValueText.h"

#include <string>
#include <string_view>

namespace tabrix::query {

namespace {
class Writer {
public:
    explicit Writer(std::FILE *out) : out_(out) { buffer_.reserve(kChunk + 4096); }

    void field(std::string_view text, bool first, bool quoteEmpty = false)
    {
        if (!first)
            buffer_ += ',';
        const bool quote = (quoteEmpty && text.empty()) || text.find_first_of(",\"\r\n") != std::string_view::npos;
        if (!quote) {
            buffer_ += text;
        } else {
            buffer_ += '"';
            for (char c : text) {
                if (c == '"')
                    buffer_ += '"';
                buffer_ += c;
            }
            buffer_ += '"';
        }
    }

    void endLine()
    {
        buffer_ += "\r\n";
        if (buffer_.size() >= kChunk)
            flush();
    }

    bool flush()
    {
        if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size())
            ok_ = false;
        buffer_.clear();
        return ok_;
    }

    bool finish() { return flush() && std::fflush(out_) == 0 && ok_; }

private:
    static constexpr size_t kChunk = 1 << 20;
    std::FILE *out_;
    std::string buffer_;
    bool ok_ = true;
};
} // namespace

bool writeCsv(std::FILE *out, const sheets::ResultTable &table, bool withTypes)
{
    Writer w(out);
    const size_t columns = table.columnCount();
    for (size_t c = 0; c < columns; ++c)
        w.field(table.field(c).name, c == 0, true);
    w.endLine();
    if (withTypes) {
        for (size_t c = 0; c < columns; ++c)
            w.field(sheets::fieldTypeName(table.field(c).type), c == 0);
        w.endLine();
    }
    for (size_t r = 0; r < table.rowCount(); ++r) {
        for (size_t c = 0; c < columns; ++c) {
            const sheets::Value v = table.value(r, c);
            if (v.kind == sheets::ValueKind::Text)
                w.field(v.text, c == 0, true);
            else
                w.field(sheets::plainValueText(v), c == 0);
        }
        w.endLine();
    }
    return w.finish();
}

} // namespace tabrix::query
