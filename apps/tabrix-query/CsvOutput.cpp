/*
 * Turns a result table into CSV text and passes it to a C stream in large pieces. writeCsv walks
 * the header, the optional type line and the records in order; text goes through Writer::field,
 * which quotes it, while numbers, dates and booleans are appended straight to the writer's buffer
 * behind their own comma. The buffer is emptied at a line end once it is large, and a failed write
 * is remembered until finish reports it.
 */
#include "CsvOutput.h"

#include "sheets/ValueText.h"

#include <string>
#include <string_view>

namespace tabrix::query {

namespace {
bool needsQuotes(std::string_view text)
{
    for (const char c : text)
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    return false;
}

class Writer {
public:
    // The size is checked only in endLine, so a line may run past kChunk; the spare 4096 bytes
    // take a short overrun without reallocating.
    explicit Writer(std::FILE *out) : out_(out) { buffer_.reserve(kChunk + 4096); }

    std::string &buffer() { return buffer_; }

    void field(std::string_view text, bool first, bool quoteEmpty = false)
    {
        if (!first)
            buffer_ += ',';
        if (!(quoteEmpty && text.empty()) && !needsQuotes(text)) {
            buffer_ += text;
            return;
        }
        // Copies up to each quote and doubles it: a"b becomes "a""b". After the last quote find
        // gives npos, and substr cuts the huge length down to the rest of the text, which may be
        // empty.
        buffer_ += '"';
        for (size_t at = 0;;) {
            const size_t quote = text.find('"', at);
            buffer_.append(text.substr(at, quote - at));
            if (quote == std::string_view::npos)
                break;
            buffer_ += "\"\"";
            at = quote + 1;
        }
        buffer_ += '"';
    }

    void endLine()
    {
        buffer_ += "\r\n";
        if (buffer_.size() >= kChunk)
            flush();
    }

    // A short write clears ok_ for good, yet the buffer is emptied all the same, so it does not
    // pile up while the remaining lines are formatted.
    bool flush()
    {
        if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size())
            ok_ = false;
        buffer_.clear();
        return ok_;
    }

    // fwrite may only have filled the stream's own buffer, so a write error can first show in
    // fflush.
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
    std::string &buffer = w.buffer();
    for (size_t r = 0; r < table.rowCount(); ++r) {
        for (size_t c = 0; c < columns; ++c) {
            // Here continue goes on to the next column; only Null breaks out to the bare comma
            // below the switch. In a one-column table null therefore gives a blank line and an
            // empty text gives "".
            switch (table.kind(r, c)) {
            case sheets::ValueKind::Text:
                w.field(table.text(r, c), c == 0, true);
                continue;
            case sheets::ValueKind::Null:
                break;
            case sheets::ValueKind::Number:
                if (c > 0)
                    buffer += ',';
                sheets::appendShortestNumberText(buffer, table.number(r, c));
                continue;
            case sheets::ValueKind::DateTime:
                if (c > 0)
                    buffer += ',';
                sheets::appendDateTimeText(buffer, table.number(r, c));
                continue;
            case sheets::ValueKind::Boolean:
                if (c > 0)
                    buffer += ',';
                buffer += table.number(r, c) != 0 ? "TRUE" : "FALSE";
                continue;
            }
            if (c > 0) // null: an empty field
                buffer += ',';
        }
        w.endLine();
    }
    return w.finish();
}

} // namespace tabrix::query
