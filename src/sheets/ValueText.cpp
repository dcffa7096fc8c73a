#include "sheets/ValueText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tabrix::sheets {

namespace {
// The calendar date and time of a serial counted from 1899-12-30. From
// 1 March 1900 such serials equal those of the sheets' 1900 system; before
// that the sheets count one day less. Nothing beyond what a sheet can show.
std::optional<workbook::DateTime> calendar(double serial)
{
    if (!std::isfinite(serial) || serial < 0)
        return std::nullopt;
    if (serial < 1) { // a time of day on day 0
        const auto seconds = static_cast<int64_t>(std::llround(serial * 86400.0));
        workbook::DateTime t{1899, 12, 30, int(seconds / 3600), int(seconds % 3600 / 60), int(seconds % 60)};
        if (seconds >= 86400)
            t = workbook::DateTime{1899, 12, 31, 0, 0, 0};
        return t;
    }
    return workbook::serialToDateTime(serial < 61 ? serial - 1 : serial, workbook::DateSystem::Date1900);
}

std::string formatDate(const workbook::DateTime &t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year, t.month, t.day);
    return buf;
}

std::string formatTime(const workbook::DateTime &t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}
} // namespace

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

std::string shortestNumberText(double value)
{
    if (value == 0)
        return "0"; // also for -0
    // The decimal exponent of the shortest digits decides the form, as in
    // the General format: written in full from 1E-04 up to below 1E+15.
    char buf[400];
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const char *e = std::find(buf, result.ptr, 'e');
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), result.ptr, exponent);
    if (exponent >= -4 && exponent < 15)
        result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, result.ptr);
}

std::string dateTimeText(double serial)
{
    const auto t = calendar(serial);
    return t ? formatDate(*t) + " " + formatTime(*t) : generalNumberText(serial);
}

std::string dateTimeDisplayText(double serial)
{
    const auto t = calendar(serial);
    if (!t)
        return generalNumberText(serial);
    if (t->year == 1899 && t->month == 12 && t->day == 30)
        return formatTime(*t); // day 0: a time without a date
    if (t->hour == 0 && t->minute == 0 && t->second == 0)
        return formatDate(*t);
    return formatDate(*t) + " " + formatTime(*t);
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
