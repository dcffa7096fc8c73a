#include "sheets/ValueText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tabrix::sheets {

namespace {
// `value` (not negative) in at least `width` digits, zeros in front. Dates are
// written millions of times (CSV output): no formatted print per part.
void appendPadded(std::string &out, int64_t value, int width)
{
    char digits[24];
    const char *end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto count = int(end - digits);
    if (count < width)
        out.append(size_t(width - count), '0');
    out.append(digits, size_t(count));
}

// The serials a sheet can show as dates: from 1899-12-30 up to 9999-12-31.
std::optional<SerialDateTime> sheetDateTime(double serial)
{
    if (!(serial >= 0 && serial < 2958466.0))
        return std::nullopt;
    return splitDateSerial(serial, TimePrecision::Seconds);
}
} // namespace

std::optional<SerialDateTime> splitDateSerial(double serial, TimePrecision precision)
{
    if (!std::isfinite(serial) || std::fabs(serial) > kDateSerialLimit)
        return std::nullopt;
    const bool inMilliseconds = precision == TimePrecision::Milliseconds;
    const int64_t perSecond = inMilliseconds ? 1000 : 1;
    const int64_t perDay = 86400 * perSecond;
    const auto units = static_cast<int64_t>(std::llround(serial * double(perDay)));
    int64_t day = units / perDay;
    int64_t ofDay = units % perDay;
    if (ofDay < 0) {
        ofDay += perDay;
        --day;
    }
    SerialDateTime out;
    out.day = day;
    out.midnight = ofDay == 0;

    constexpr int64_t k18991230 = -25569; // days from 1970-01-01
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    workbook::civilFromDays(k18991230 + day, year, month, dayOfMonth);
    if (year <= 0)
        out.date += '-'; // the year before 0001 is "-0001" (there is no year 0)
    appendPadded(out.date, year > 0 ? year : 1 - year, 4);
    out.date += '-';
    appendPadded(out.date, month, 2);
    out.date += '-';
    appendPadded(out.date, dayOfMonth, 2);

    const int64_t seconds = ofDay / perSecond;
    const int millis = int(ofDay % perSecond);
    appendPadded(out.time, seconds / 3600, 2);
    out.time += ':';
    appendPadded(out.time, seconds % 3600 / 60, 2);
    out.time += ':';
    appendPadded(out.time, seconds % 60, 2);
    if (millis != 0) {
        out.time += '.';
        appendPadded(out.time, millis, 3);
    }
    return out;
}

std::string generalNumberText(double value)
{
    if (std::isnan(value))
        return "#NUM!";
    if (std::isinf(value))
        return value > 0 ? "#NUM!" : "-#NUM!";
    if (value == 0)
        return "0";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    std::string text = buf;
    if (const auto e = text.find('e'); e != std::string::npos)
        text[e] = 'E';
    return text;
}

void appendShortestNumberText(std::string &out, double value)
{
    if (value == 0) {
        out += '0'; // also for -0
        return;
    }
    char text[64];
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        // A whole number below 1E+15 is exact and written in full: its digits.
        out.append(text, size_t(std::to_chars(text, text + sizeof text, int64_t(value)).ptr - text));
        return;
    }
    // The decimal exponent of the shortest digits decides the form, as in
    // the General format: written in full from 1E-04 up to below 1E+15.
    const char *const end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
    const char *e = std::find(static_cast<const char *>(text), end, 'e');
    int exponent = 0;
    if (e == end || std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent).ec != std::errc() || exponent < -4
        || exponent >= 15) {
        out.append(text, size_t(end - text)); // with its exponent (or inf)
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

std::string shortestNumberText(double value)
{
    std::string text;
    appendShortestNumberText(text, value);
    return text;
}

void appendDateTimeText(std::string &out, double serial)
{
    if (const auto t = sheetDateTime(serial)) {
        out += t->date;
        out += ' ';
        out += t->time;
    } else {
        out += generalNumberText(serial);
    }
}

std::string dateTimeText(double serial)
{
    std::string text;
    appendDateTimeText(text, serial);
    return text;
}

std::string dateTimeDisplayText(double serial)
{
    const auto t = sheetDateTime(serial);
    if (!t)
        return generalNumberText(serial);
    if (t->day == 0)
        return t->time; // a time without a date
    return t->midnight ? t->date : t->date + " " + t->time;
}

std::string plainValueText(const Value &value)
{
    switch (value.kind) {
    case ValueKind::Number:
        return shortestNumberText(value.number);
    case ValueKind::DateTime:
        return dateTimeText(value.number);
    case ValueKind::Boolean:
        return value.number != 0 ? "TRUE" : "FALSE";
    case ValueKind::Text:
        return std::string(value.text);
    default:
        return {};
    }
}

std::optional<double> sheetDateSerial(double number, workbook::DateSystem system)
{
    if (!workbook::serialToDateTime(number, system))
        return std::nullopt;
    if (system == workbook::DateSystem::Date1904)
        return number + 1462; // 1904-01-01 is day 1462 after 1899-12-30
    if (number < 1)
        return number; // a time of day without a date (day 0 does not exist)
    // The 1900 system counts a 29 February 1900 that never was: before
    // 1 March 1900 its serials are one day short of the real count.
    if (number < 61)
        return number + 1;
    return number;
}

} // namespace tabrix::sheets
