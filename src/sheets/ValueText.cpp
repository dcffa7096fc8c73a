#include "sheets/ValueText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tabrix::sheets {

namespace {
// Calendar date of a day count from 1970-01-01 (proleptic Gregorian).
void civilFromDays(int64_t z, int &year, int &month, int &day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    year = int(y + (m <= 2));
    month = int(m);
    day = int(d);
}

// 1899-12-30 counted from 1970-01-01.
constexpr int64_t kSerialEpochDays = -25569;

struct SplitSerial {
    int64_t days = 0;
    int64_t seconds = 0;
};

SplitSerial splitSerial(double serial)
{
    if (!std::isfinite(serial))
        return {};
    const double clamped = std::clamp(serial, -1e9, 1e9);
    const auto total = static_cast<int64_t>(std::llround(clamped * 86400.0));
    int64_t days = total / 86400;
    int64_t seconds = total % 86400;
    if (seconds < 0) {
        seconds += 86400;
        days -= 1;
    }
    return {days, seconds};
}

std::string formatDate(int64_t days)
{
    int y = 0, m = 0, d = 0;
    civilFromDays(kSerialEpochDays + days, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return buf;
}

std::string formatTime(int64_t seconds)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(seconds / 3600), int(seconds % 3600 / 60),
                  int(seconds % 60));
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
    char buf[40];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

std::string dateTimeText(double serial)
{
    const SplitSerial s = splitSerial(serial);
    return formatDate(s.days) + " " + formatTime(s.seconds);
}

std::string dateTimeDisplayText(double serial)
{
    const SplitSerial s = splitSerial(serial);
    if (s.days == 0 && serial >= 0 && serial < 1)
        return formatTime(s.seconds);
    if (s.seconds == 0)
        return formatDate(s.days);
    return formatDate(s.days) + " " + formatTime(s.seconds);
}

std::string plainValueText(const Value &value)
{
    switch (value.kind) {
    case ValueKind::Number: return shortestNumberText(value.number);
    case ValueKind::DateTime: return dateTimeText(value.number);
    case ValueKind::Boolean: return value.number != 0 ? "TRUE" : "FALSE";
    case ValueKind::Text: return std::string(value.text);
    default: return {};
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
