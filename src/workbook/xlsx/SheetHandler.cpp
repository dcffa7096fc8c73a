/*
 * Turns the element events of a worksheet's XML into calls on a cell sink and changes to a
 * worksheet's layout. Nested states (sheet data, cell, inline string) decide how an element name
 * is read, so the same handler can take a whole part or a piece wrapped in its parent elements. A
 * cell's address, type and style are fixed at its start tag, its text is gathered through the
 * `text` pointer, and the value is interpreted and sent only at its end tag. Rows and cells
 * without an address continue from running counters, so events must arrive in document order. Bad
 * addresses and cell values throw, while unusable layout values are skipped.
 */
#include "workbook/xlsx/SheetHandler.h"

#include "workbook/xlsx/SharedStrings.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace tabrix::workbook::xlsx {

namespace {

// More merged ranges than any real sheet has; each costs 16 bytes.
constexpr size_t kMaxMerges = 1u << 20;

// A template because SheetHandler::ValueType is private: a free function cannot name it but can
// deduce it from the argument. An unknown type returns false and leaves `out` as it was.
template <typename ValueType>
bool typeOf(const char *t, ValueType &out)
{
    if (!t || t[0] == 0 || std::strcmp(t, "n") == 0)
        out = ValueType::Number;
    else if (std::strcmp(t, "s") == 0)
        out = ValueType::Shared;
    else if (std::strcmp(t, "str") == 0)
        out = ValueType::Str;
    else if (std::strcmp(t, "inlineStr") == 0)
        out = ValueType::Inline;
    else if (std::strcmp(t, "b") == 0)
        out = ValueType::Boolean;
    else if (std::strcmp(t, "e") == 0)
        out = ValueType::Error;
    else if (std::strcmp(t, "d") == 0)
        out = ValueType::Date;
    else
        return false;
    return true;
}

// The result is a view into the caller's characters, so it is not null-terminated and must not
// outlive them.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Accepts the constant with or without a leading "=", so "=#N/A" and "#N/A" are looked up alike.
// Any other formula, such as "A1+1", stops at the test for "#" without a lookup.
std::optional<CellError> errorConstant(std::string_view formula)
{
    formula = trimmed(formula);
    if (!formula.empty() && formula.front() == '=')
        formula.remove_prefix(1);
    if (formula.empty() || formula.front() != '#')
        return std::nullopt;
    return cellErrorFromText(formula);
}

// Reads `digits` decimal digits at s[pos]; false when they are not all digits.
bool fixedNumber(std::string_view s, size_t pos, size_t digits, int &out)
{
    // Callers pass positions that may lie beyond the end of a short text, so this has to come
    // before s[i] is read. After a failure further down, `out` may hold a partial number.
    if (pos + digits > s.size())
        return false;
    out = 0;
    for (size_t i = pos; i < pos + digits; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// "hh:mm[:ss[.fff]]" at s[pos]; the seconds of the day, or nothing. `pos` moves past it.
std::optional<double> timeOfDay(std::string_view s, size_t &pos)
{
    int h = 0, m = 0, sec = 0;
    // The length test guards s[pos + 2], because two digits can be the whole text. Hours and
    // minutes need exactly two digits: "9:05" is refused.
    if (!fixedNumber(s, pos, 2, h) || pos + 2 >= s.size() || s[pos + 2] != ':' || !fixedNumber(s, pos + 3, 2, m))
        return std::nullopt;
    pos += 5;
    double fraction = 0;
    if (pos < s.size() && s[pos] == ':') {
        if (!fixedNumber(s, pos + 1, 2, sec))
            return std::nullopt;
        pos += 3;
        if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
            size_t end = pos + 1;
            while (end < s.size() && s[end] >= '0' && s[end] <= '9')
                ++end;
            // Putting "0." in front lets the digits be parsed as a fraction of any length:
            // "12:30:15.25" gives 43200 + 1800 + 15 + 0.25 = 45015.25. A point with no digits
            // after it leaves the fraction at 0.
            std::string digits = "0." + std::string(s.substr(pos + 1, end - pos - 1));
            std::from_chars(digits.data(), digits.data() + digits.size(), fraction);
            pos = end;
        }
    }
    // "24:00:00" passes as the end of the day and gives 86400, one whole day; "24:01" does not. A
    // second of 60 leaves room for a leap second.
    if (h > 24 || m > 59 || sec > 60 || (h == 24 && (m > 0 || sec > 0)))
        return std::nullopt;
    return h * 3600.0 + m * 60.0 + sec + fraction;
}

} // namespace

// The source and the sink are held by reference and must outlive the handler. The options are a
// copy, which formatDefaults() updates while reading.
SheetHandler::SheetHandler(const SheetSource &source, CellSink &cells, const Options &options)
    : source_(source), sink_(cells), options_(options)
{}

void SheetHandler::start(std::string_view name, const char **attrs)
{
    // The count includes the element being opened: the root is 1, sheetData 2 and a row 3.
    ++depth_;
    // Tested before everything else, so an element inside a cell is never taken for a row or a
    // layout element.
    if (inCell_) {
        cellChild(name);
        return;
    }
    if (inSheetData_) {
        if (name == "c") {
            startCell(attrs);
        } else if (name == "row") {
            // The name is kept as written, prefix included, because the end tag built from it is
            // searched for in the raw bytes of the part. The first row's name stands for all rows.
            if (rowName_.empty())
                rowName_ = qualifiedName();
            startRow(attrs);
        }
        return;
    }
    if (depth_ == 1)
        rootName_ = qualifiedName();
    if (name == "sheetData") {
        inSheetData_ = true;
        sheetDataName_ = qualifiedName();
    } else if (name == "mergeCell") {
        merge(attribute(attrs, "ref"));
    } else if (name == "col") {
        column(attrs);
    } else if (name == "sheetFormatPr") {
        formatDefaults(attrs);
    } else if (name == "dimension" && depth_ == 2) {
        if (const char *ref = attribute(attrs, "ref"))
            dimension_ = parseRangeAddress(ref);
    }
}

void SheetHandler::end(std::string_view name)
{
    // Lowered before the tests below, so depth_ now counts only the elements still open around the
    // one that ends.
    --depth_;
    if (inCell_) {
        if (name == "c") {
            commit();
            inCell_ = false;
            text = nullptr;
        } else if (inInline_) {
            if (name == "is")
                inInline_ = false;
            else
                inline_.end(name);
            // Asked for again after each end tag, since leaving a <t> or a phonetic run changes
            // whether text is wanted.
            text = inInline_ ? inline_.sink() : nullptr;
        } else if (name == "v" || name == "f") {
            // Without this, white space between the children of a cell would be added to the
            // value.
            text = nullptr;
        }
        return;
    }
    if (name == "sheetData") {
        inSheetData_ = false;
    } else if (name == "row" && inSheetData_ && depth_ == 2 && options_.splitAfter != 0) {
        // At depth 2 only the root and sheetData are still open, and those are the two names the
        // rest of the part is wrapped in. Cutting at any other place would leave more elements to
        // reopen.
        const uint64_t end = eventEnd();
        if (end >= options_.splitAfter) {
            splitOffset_ = end;
            done = true;
        }
    }
}

void SheetHandler::startRow(const char **attrs)
{
    const char *r = nullptr;
    const char *ht = nullptr;
    const char *hidden = nullptr;
    for (const char **a = attrs; *a; a += 2) {
        const std::string_view n = localName(a[0]);
        if (n == "r")
            r = a[1];
        else if (n == "ht")
            ht = a[1];
        else if (n == "hidden")
            hidden = a[1];
    }
    if (r) {
        const auto number = unsignedValue(r);
        // Row numbers in the file start at 1 and row_ at 0: r="5" gives row_ 4.
        if (!number || *number == 0 || *number > kMaxRows)
            throw XmlValueError(std::string("行号无效：") + r);
        row_ = *number - 1;
    } else if (options_.rowsNeedAddress) {
        throw NeedsWholePart{}; // the row before is in another segment
    } else {
        row_ = nextRow_;
    }
    // Catches an unnumbered row after the last possible one, where nextRow_ has already reached
    // the limit.
    if (row_ >= kMaxRows)
        throw XmlValueError("行数超出工作表的上限");
    // Set before any cell is read, so that a first cell without an address lands in column 0 of
    // this row.
    nextRow_ = row_ + 1;
    nextCol_ = 0;
    // The model keeps a hidden row as a row of height 0.
    if (booleanValue(hidden).value_or(false)) {
        sink_.rowHeight(row_, 0);
    } else if (ht) {
        const auto height = numberValue(ht);
        // A height equal to the default is not sent, so the row stays without a height of its own.
        // The comparison relies on sheetFormatPr having been read before the rows, or on the
        // default being passed in through the options. Heights outside 0 to 409.5 are ignored.
        if (height && *height >= 0 && *height <= 409.5 && *height != options_.defaultRowHeight)
            sink_.rowHeight(row_, *height);
    }
}

void SheetHandler::startCell(const char **attrs)
{
    const char *r = nullptr;
    const char *s = nullptr;
    const char *t = nullptr;
    for (const char **a = attrs; *a; a += 2) {
        const char *n = a[0];
        if (n[0] == 0)
            continue;
        if (n[1] != 0) { // not a one-letter name: perhaps a prefixed one ("x:r")
            const char *colon = std::strchr(n, ':');
            // Lets through only a prefix followed by a single letter: "x:r" is read as "r", while
            // "cm" and "xml:space" are skipped.
            if (!colon || colon[1] == 0 || colon[2] != 0)
                continue;
            n = colon + 1;
        }
        if (n[0] == 'r')
            r = a[1];
        else if (n[0] == 's')
            s = a[1];
        else if (n[0] == 't')
            t = a[1];
    }
    if (r && *r) {
        if (!parseCellReference(r, cellRow_, cellCol_))
            throw XmlValueError(std::string("单元格地址无效：") + r);
    } else {
        // A cell without an address follows the previous one in its row.
        cellRow_ = row_;
        cellCol_ = nextCol_;
        if (cellCol_ >= kMaxColumns || cellRow_ >= kMaxRows)
            throw XmlValueError("单元格超出工作表的范围");
    }
    // The cell's own address overrides the row element's number. After a cell "B7", row_ is 6 and
    // nextCol_ is 2, so a following cell without an address becomes C7.
    row_ = cellRow_;
    nextRow_ = cellRow_ + 1;
    nextCol_ = cellCol_ + 1;
    // typeOf() fails only for a non-empty `t`, so the pointer can be appended to the message. The
    // address is already set at this point, which address() needs.
    if (!typeOf(t, type_))
        throw XmlValueError(std::string("单元格 ") + address() + " 的类型未知：" + t);
    // A cell without a style has the workbook's first cell format.
    style_ = source_.styleOfXf.empty() ? 0 : source_.styleOfXf[0];
    styled_ = false;
    if (s && *s) {
        const auto xf = unsignedValue(s);
        // An index past the end of the table is not an error: the cell keeps the first format and
        // counts as unstyled.
        if (xf && *xf < source_.styleOfXf.size()) {
            style_ = source_.styleOfXf[*xf];
            styled_ = *xf != 0;
        }
    }
    // From here until the cell's end tag, start() hands every element to cellChild(). The flags
    // and buffers are reset so that nothing from the previous cell shows up in this one.
    inCell_ = true;
    hasValue_ = false;
    hasInline_ = false;
    inInline_ = false;
    value_.clear();
    formula_.clear();
}

void SheetHandler::cellChild(std::string_view name)
{
    // The <is> element itself is not passed to the collector, only what is inside it; end() keeps
    // to the same rule.
    if (inInline_) {
        inline_.start(name);
        text = inline_.sink();
    } else if (name == "v") {
        hasValue_ = true;
        value_.clear();
        text = &value_;
    } else if (name == "f" && type_ == ValueType::Str) {
        // Only commit()'s handling of Str cells looks at the formula, so for other types its text
        // is not collected.
        formula_.clear();
        text = &formula_;
    } else if (name == "is") {
        inInline_ = true;
        hasInline_ = true;
    }
}

void SheetHandler::commit()
{
    // Every closed cell counts, including blanks that are never sent. Exactly kMaxCells cells are
    // still accepted.
    if (++cells_ > Worksheet::kMaxCells)
        source_.archive.fail(WorkbookErrorKind::TooLarge,
                             source_.part + "：单元格超过 " + std::to_string(Worksheet::kMaxCells) + " 个");
    const uint32_t row = cellRow_, col = cellCol_;
    if (type_ == ValueType::Inline) {
        if (hasInline_) {
            sink_.text(row, col, inline_.take(), style_);
            return;
        }
        type_ = ValueType::Str; // an inline string given as <v>
    }
    // An empty <v> is treated like a missing one, so a formula whose cached text is empty yields a
    // blank, not an empty string.
    if (!hasValue_ || value_.empty()) {
        // A blank in the sheet's first format or in the model's default style says nothing.
        if (styled_ && style_ != 0)
            sink_.blank(row, col, style_);
        return;
    }
    switch (type_) {
    case ValueType::Number: {
        const auto number = numberValue(value_);
        if (!number)
            throw XmlValueError("单元格 " + address() + " 的数值无效：" + shortValue());
        sink_.number(row, col, *number, style_);
        break;
    }
    case ValueType::Shared: {
        // std::from_chars does not skip white space, hence the trimming. The whole text must be
        // digits ("12x" is refused) and the index must lie inside the table before it reaches the
        // sink.
        const std::string_view digits = trimmed(value_);
        uint32_t index = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || !source_.sharedStrings
            || index >= source_.sharedStrings->size())
            throw XmlValueError("单元格 " + address() + " 引用的共享字符串不存在：" + shortValue());
        sink_.shared(row, col, index, style_);
        break;
    }
    case ValueType::Str:
        // A formula that is only an error constant ("#N/A") has that error
        // as its value, whatever text was cached for it.
        if (auto error = errorConstant(formula_)) {
            sink_.error(row, col, *error, style_);
            break;
        }
        [[fallthrough]];
    case ValueType::Inline:
        // Changes value_ in place, which is fine here because startCell() clears it before the
        // next use.
        decodeEscapes(value_);
        sink_.text(row, col, value_, style_);
        break;
    case ValueType::Boolean: {
        // booleanValue() takes a C string and a trimmed view has no terminator, so the view is
        // copied into a temporary that lives until the call returns.
        const auto b = booleanValue(std::string(trimmed(value_)).c_str());
        if (!b)
            throw XmlValueError("单元格 " + address() + " 的逻辑值无效：" + shortValue());
        sink_.boolean(row, col, *b, style_);
        break;
    }
    case ValueType::Error:
        // Errors newer than the model's list (#SPILL!, #CALC!...) read as #VALUE!.
        sink_.error(row, col, cellErrorFromText(trimmed(value_)).value_or(CellError::Value), style_);
        break;
    case ValueType::Date: {
        // A date cell is sent as an ordinary number, the serial in the workbook's date system;
        // only its style can show it as a date.
        const auto serial = isoDateTimeSerial(trimmed(value_), source_.dateSystem);
        if (!serial)
            throw XmlValueError("单元格 " + address() + " 的日期无效：" + shortValue());
        sink_.number(row, col, *serial, style_);
        break;
    }
    }
}

void SheetHandler::merge(const char *ref)
{
    if (!ref)
        return;
    const auto range = parseRangeAddress(ref);
    if (!range)
        return; // a merge we cannot place is dropped, not the sheet
    // Tested before the range is added, so the list never grows past kMaxMerges. Overlapping or
    // repeated ranges are not looked for.
    if (layout().merges().size() >= kMaxMerges)
        source_.archive.fail(WorkbookErrorKind::TooLarge, source_.part + "：合并区域过多");
    layout().merges().push_back(*range);
}

void SheetHandler::column(const char **attrs)
{
    // Both bounds start at 1 and are inclusive: min="2" max="4" sets the model's columns 1, 2 and
    // 3.
    const auto min = unsignedValue(attribute(attrs, "min"));
    const auto max = unsignedValue(attribute(attrs, "max"));
    if (!min || !max || *min == 0 || *min > *max || *min > kMaxColumns)
        return;
    // The model keeps a hidden column as a column of width 0.
    std::optional<double> width;
    if (booleanValue(attribute(attrs, "hidden")).value_or(false))
        width = 0.0;
    else if (const char *widthText = attribute(attrs, "width"))
        width = numberValue(widthText);
    if (!width || *width < 0 || *width > 255)
        return;
    // A range may reach beyond the last column, so it is cut there; this also bounds the loop.
    const uint32_t last = std::min<uint32_t>(*max, kMaxColumns);
    for (uint32_t c = *min; c <= last; ++c)
        layout().setColumnWidth(c - 1, *width);
}

void SheetHandler::formatDefaults(const char **attrs)
{
    if (const char *h = attribute(attrs, "defaultRowHeight")) {
        if (auto height = numberValue(h); height && *height > 0 && *height <= 409.5) {
            layout().setDefaultRowHeight(*height);
            // Keeps the handler's copy in step with the worksheet, because startRow() compares row
            // heights with this one.
            options_.defaultRowHeight = *height;
        }
    }
    // When defaultColWidth is present, baseColWidth is not consulted, even if the width turns out
    // to be unusable.
    if (const char *w = attribute(attrs, "defaultColWidth")) {
        if (auto width = numberValue(w); width && *width >= 0 && *width <= 255)
            layout().setDefaultColumnWidth(*width);
    } else if (const char *b = attribute(attrs, "baseColWidth")) {
        // The default width is the base width plus the cell margins
        // (0.43 characters of the standard font: 8 gives 8.43).
        if (auto base = numberValue(b); base && *base >= 0 && *base <= 255)
            layout().setDefaultColumnWidth(*base + 0.43);
    }
}

std::string SheetHandler::address() const
{
    return cellAddress(cellRow_, cellCol_, false);
}

// Layout changes go through here, so a handler that was given only rows gives up with
// NeedsWholePart instead of using a null worksheet.
Worksheet &SheetHandler::layout()
{
    if (!options_.layout)
        throw NeedsWholePart{};
    return *options_.layout;
}

bool parseCellReference(std::string_view text, uint32_t &row, uint32_t &col)
{
    size_t i = 0;
    uint32_t c = 0;
    // Stopping after four letters keeps `c` at 475254 or less, so it cannot overflow. A fifth
    // letter is left for the row number, which then fails to parse.
    while (i < text.size() && i < 4) {
        char ch = text[i];
        if (ch >= 'a' && ch <= 'z')
            ch = char(ch - 'a' + 'A');
        if (ch < 'A' || ch > 'Z')
            break;
        // Letters count from 1, as there is no zero digit: "AB12" gives 1 * 26 + 2 = 28, so col is
        // 27 and row is 11.
        c = c * 26 + uint32_t(ch - 'A' + 1);
        ++i;
    }
    if (i == 0 || c > kMaxColumns)
        return false;
    uint32_t r = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + text.size(), r);
    if (ec != std::errc() || ptr != text.data() + text.size() || ptr == text.data() + i || r == 0 || r > kMaxRows)
        return false;
    // The outputs are written only once the whole text is valid; a failed call leaves them
    // untouched.
    row = r - 1;
    col = c - 1;
    return true;
}

std::optional<double> isoDateTimeSerial(std::string_view s, DateSystem system)
{
    size_t pos = 0;
    double seconds = 0;
    double days = 0;
    // A dash at index 4 marks a date; anything else is tried as a time alone. The length test
    // covers all the fixed positions read below.
    if (s.size() >= 10 && s[4] == '-') {
        int y = 0, mo = 0, d = 0;
        if (!fixedNumber(s, 0, 4, y) || s[7] != '-' || !fixedNumber(s, 5, 2, mo) || !fixedNumber(s, 8, 2, d))
            return std::nullopt;
        static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        // The table allows 29 days in February, so the 29th needs the separate leap-year test:
        // 2024-02-29 passes and 1900-02-29 does not.
        if (mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] || (mo == 2 && d == 29 && !leap))
            return std::nullopt;
        days = dateTimeToSerial(DateTime{y, mo, d, 0, 0, 0}, system);
        pos = 10;
        if (pos < s.size() && (s[pos] == 'T' || s[pos] == ' ')) {
            ++pos;
            const auto t = timeOfDay(s, pos);
            if (!t)
                return std::nullopt;
            seconds = *t;
        }
    } else {
        // A time alone keeps `days` at 0, so "06:00" gives 21600 / 86400 = 0.25.
        const auto t = timeOfDay(s, pos);
        if (!t)
            return std::nullopt;
        seconds = *t;
    }
    // A zone designator is accepted and ignored: the format keeps local times.
    if (pos < s.size()) {
        const std::string_view zone = s.substr(pos);
        int zh = 0, zm = 0;
        // Only the form of the offset is checked and its numbers go unused: "09:00Z" and
        // "09:00+02:00" both give 0.375. Any other trailing text makes the value invalid.
        const bool offset = zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && fixedNumber(zone, 1, 2, zh)
                            && zone[3] == ':' && fixedNumber(zone, 4, 2, zm);
        if (zone != "Z" && !offset)
            return std::nullopt;
    }
    // Refuses dates that come out before the start of the date system.
    if (days < 0)
        return std::nullopt;
    return days + seconds / 86400.0;
}

} // namespace tabrix::workbook::xlsx
