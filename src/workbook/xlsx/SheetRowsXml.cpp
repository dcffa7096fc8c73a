/*
 * Turns a stream of cells into worksheet row XML, one piece per call. appendTo pulls cells from
 * the source, opens and closes the row elements and hands each cell to appendCell, which writes
 * its reference, format index and value. The open row is remembered between calls, so a piece may
 * end in the middle of a row and the next one carries on there. Format indexes, date flags and
 * column names are cached as they are first needed and stay valid across rewind, which resets only
 * the position.
 */
#include "workbook/xlsx/SheetRowsXml.h"

#include "workbook/Utf8.h"
#include "workbook/WorkbookError.h"

#include <charconv>
#include <cmath>

namespace tabrix::workbook::xlsx {

namespace {

bool isHex(char h)
{
    return (h >= '0' && h <= '9') || (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F');
}

void appendNumber(std::string &out, double value)
{
    // The shortest form that reads back to the same double takes at most 24 characters, so the
    // buffer suffices. No terminator is written, hence the end pointer.
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    out.append(buf, end);
}

void appendUnsigned(std::string &out, uint64_t value)
{
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    out.append(buf, end);
}

} // namespace

bool startsEscapeLike(std::string_view s, size_t i)
{
    // The length test must stand before the reads past i. "_x0041_" is exactly 7 characters and
    // passes at i = 0, while "_x41_" fails on length. The caller must pass an i inside the text.
    return s[i] == '_' && i + 7 <= s.size() && s[i + 1] == 'x' && s[i + 6] == '_' && isHex(s[i + 2]) && isHex(s[i + 3])
           && isHex(s[i + 4]) && isHex(s[i + 5]);
}

void appendPackageText(std::string &out, std::string_view s)
{
    static const char hex[] = "0123456789ABCDEF";
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\t':
            case '\n':
                out += char(c);
                break;
            case '_':
                // Escaping the first underscore is enough: "_x0041_" becomes "_x005F_x0041_",
                // which reads back as "_" followed by plain "x0041_".
                if (startsEscapeLike(s, i))
                    out += "_x005F";
                out += '_';
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    // These codes fit in one byte, so the upper two digits are fixed zeros; a
                    // carriage return (0x0D) becomes "_x000D_".
                    out += "_x00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                    out += '_';
                } else {
                    out += char(c);
                }
            }
            ++i;
            continue;
        }
        const size_t len = utf8SequenceLength(s, i);
        // Skipping a single byte lets decoding pick up again at the next valid sequence.
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        out.append(s, i, len);
        i += len;
    }
}

SheetRowsXml::SheetRowsXml(CellSource &cells, std::function<int32_t(uint32_t)> formatIndex,
                           std::function<bool(uint32_t)> isDate, double dateOffset, std::string where, std::string path)
    : cells_(cells), formatIndex_(std::move(formatIndex)), isDate_(std::move(isDate)), dateOffset_(dateOffset),
      where_(std::move(where)), path_(std::move(path))
{}

void SheetRowsXml::rewind()
{
    cells_.rewind();
    // With the flag left set, a new pass would begin with a stray closing tag, or without an
    // opening one if its first cell had the same row number.
    rowOpen_ = false;
}

const std::string &SheetRowsXml::columnName(uint32_t col)
{
    while (columnNames_.size() <= col) {
        // Column letters count from 1 without a zero digit, hence the n - 1 in both steps. Column
        // 27 gives n = 28: 27 % 26 = 1 is 'B', then n = 1 gives 'A', so "AB".
        uint32_t n = uint32_t(columnNames_.size()) + 1;
        std::string name;
        while (n > 0) {
            name.insert(name.begin(), char('A' + (n - 1) % 26));
            n = (n - 1) / 26;
        }
        columnNames_.push_back(std::move(name));
    }
    return columnNames_[col];
}

// The size is checked between cells, so a piece can exceed `want` by a cell and its row tags.
// `want` must be above 0, or the result is false with cells still left.
bool SheetRowsXml::appendTo(std::string &out, size_t want)
{
    const size_t start = out.size();
    while (out.size() - start < want) {
        CellView c;
        if (!cells_.next(c)) {
            // The closing tag counts as output, so this call returns true and the next one false.
            // The source is therefore asked again after its end and must keep answering false.
            if (!rowOpen_)
                break;
            out += "</row>";
            rowOpen_ = false;
            break;
        }
        // Cells that hold nothing are not written (an empty text is a blank cell).
        const bool empty = c.type == CellType::Empty || (c.type == CellType::Text && c.text.empty());
        if (empty && c.style == 0)
            continue;
        // Cells must arrive grouped by row; a row that came back later would be written as a
        // second row element.
        if (!rowOpen_ || c.row != row_) {
            if (rowOpen_)
                out += "</row>";
            row_ = c.row;
            rowText_.clear();
            appendUnsigned(rowText_, uint64_t(row_) + 1);
            out += "<row r=\"";
            out += rowText_;
            out += "\">";
            rowOpen_ = true;
        }
        appendCell(out, c);
    }
    return out.size() > start;
}

void SheetRowsXml::appendCell(std::string &out, const CellView &c)
{
    // Both caches grow together, so a style index valid for one is valid for the other.
    if (c.style >= formats_.size()) {
        formats_.resize(size_t(c.style) + 1, -1);
        dates_.resize(size_t(c.style) + 1, -1);
    }
    if (formats_[c.style] < 0)
        formats_[c.style] = formatIndex_(c.style);
    out += "<c r=\"";
    out += columnName(c.col);
    out += rowText_;
    out += '"';
    if (formats_[c.style] > 0) {
        out += " s=\"";
        appendUnsigned(out, uint64_t(formats_[c.style]));
        out += '"';
    }
    auto error = [&](CellError e) {
        out += " t=\"e\"><v>";
        out += cellErrorText(e);
        out += "</v></c>";
    };
    switch (c.type) {
    case CellType::Number: {
        if (!std::isfinite(c.number)) { // no file can hold it; the application shows #NUM!
            error(CellError::Num);
            return;
        }
        if (dates_[c.style] < 0)
            dates_[c.style] = isDate_(c.style) ? 1 : 0;
        out += "><v>";
        appendNumber(out, dates_[c.style] ? c.number + dateOffset_ : c.number);
        out += "</v></c>";
        return;
    }
    case CellType::Text:
        if (c.text.empty())
            break;
        // A text never has more UTF-16 units than UTF-8 bytes, so the exact count is needed only
        // when the byte count is over the limit.
        if (c.text.size() > kMaxTextChars && utf16Units(c.text) > kMaxTextChars)
            throw WorkbookError(WorkbookErrorKind::TooLarge, path_,
                                where_ + "的单元格 " + cellAddress(c.row, c.col) + " 的文本超过 32767 个字符");
        out += " t=\"inlineStr\"><is><t";
        // Without this attribute a reader may drop white space at the ends of the text.
        if (c.text.front() == ' ' || c.text.back() == ' ' || c.text.front() == '\t' || c.text.back() == '\t'
            || c.text.front() == '\n' || c.text.back() == '\n')
            out += " xml:space=\"preserve\"";
        out += '>';
        appendPackageText(out, c.text);
        out += "</t></is></c>";
        return;
    case CellType::Boolean:
        out += c.boolean ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>";
        return;
    case CellType::Error:
        error(c.error);
        return;
    case CellType::Empty:
        break;
    }
    // Reached by blank cells that carry a style: the element has no value but keeps the
    // formatting.
    out += "/>";
}

} // namespace tabrix::workbook::xlsx
