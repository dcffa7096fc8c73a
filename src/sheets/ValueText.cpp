#include "sheets/ValueText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tabrix::sheets {

namespace {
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
    char buf[48];
    if (year > 0)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, dayOfMonth);
    else
        std::snprintf(buf, sizeof buf, "-%04d-%02d-%02d", 1 - year, month, dayOfMonth);
    out.date = buf;

    const int64_t seconds = ofDay / perSecond;
    const int millis = int(ofDay % perSecond);
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(seconds / 3600), int(seconds % 3600 / 60), int(seconds % 60));
    out.time = buf;
    if (millis != 0) {
        std::snprintf(buf, sizeof buf, ".%03d", millis);
        out.time += buf;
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
    const auto t = sheetDateTime(serial);
    return t ? t->date + " " + t->time : generalNumberText(serial);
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
