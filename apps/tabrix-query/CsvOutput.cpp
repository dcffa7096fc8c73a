#include "CsvOutput.h"

#include "sheets/ValueText.h"
#include "workbook/Workbook.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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

// `value` (0 to 9999) in `width` digits, zeros in front.
void appendDigits(std::string &out, int value, int width)
{
    char digits[4];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = char('0' + value % 10);
        value /= 10;
    }
    out.append(digits, size_t(width));
}

class Writer {
public:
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

void appendShortestNumber(std::string &out, double value)
{
    if (value == 0) {
        out += '0'; // also for -0
        return;
    }
    char text[64];
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        // A whole number below 1E+15 is exact and written in full: its digits.
        out.append(text, std::to_chars(text, text + sizeof text, int64_t(value)).ptr);
        return;
    }
    const char *const end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
    const char *const start = text;
    const char *e = std::find(start, end, 'e');
    int exponent = 0;
    if (e == end || std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent).ec != std::errc() || exponent < -4
        || exponent >= 15) {
        out.append(start, end); // with its exponent, as beyond the General format's range (or inf, nan)
        return;
    }
    // In full, from the same shortest digits: d.ddd with the point moved.
    const char *p = text;
    if (*p == '-')
        out += *p++;
    char digits[32];
    int count = 0;
    for (; p < e; ++p)
        if (*p != '.')
            digits[count++] = *p;
    if (exponent >= 0) {
        for (int i = 0; i <= exponent; ++i)
            out += i < count ? digits[i] : '0';
        if (count > exponent + 1) {
            out += '.';
            out.append(digits + exponent + 1, size_t(count - exponent - 1));
        }
    } else {
        out += "0.";
        out.append(size_t(-exponent - 1), '0');
        out.append(digits, size_t(count));
    }
}

void appendDateTimeText(std::string &out, double serial)
{
    std::optional<workbook::DateTime> t;
    if (std::isfinite(serial) && serial >= 1) {
        // Before 1 March 1900 the sheets' 1900 system counts one day less.
        t = workbook::serialToDateTime(serial < 61 ? serial - 1 : serial, workbook::DateSystem::Date1900);
    } else if (std::isfinite(serial) && serial >= 0) { // a time of day on day 0
        const auto seconds = static_cast<int64_t>(std::llround(serial * 86400.0));
        t = seconds >= 86400
                ? workbook::DateTime{1899, 12, 31, 0, 0, 0}
                : workbook::DateTime{1899, 12, 30, int(seconds / 3600), int(seconds % 3600 / 60), int(seconds % 60)};
    }
    if (!t || t->year < 0 || t->year > 9999) {
        out += sheets::dateTimeText(serial); // written as a number
        return;
    }
    appendDigits(out, t->year, 4);
    out += '-';
    appendDigits(out, t->month, 2);
    out += '-';
    appendDigits(out, t->day, 2);
    out += ' ';
    appendDigits(out, t->hour, 2);
    out += ':';
    appendDigits(out, t->minute, 2);
    out += ':';
    appendDigits(out, t->second, 2);
}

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
            switch (table.kind(r, c)) {
            case sheets::ValueKind::Text:
                w.field(table.text(r, c), c == 0, true);
                continue;
            case sheets::ValueKind::Null:
                break;
            case sheets::ValueKind::Number:
                if (c > 0)
                    buffer += ',';
                appendShortestNumber(buffer, table.number(r, c));
                continue;
            case sheets::ValueKind::DateTime:
                if (c > 0)
                    buffer += ',';
                appendDateTimeText(buffer, table.number(r, c));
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
