/*
 * Checks how a serial day number is split into date and time texts, and how numbers and dates are
 * appended to an output buffer. The split is compared with a table of fixed results and must give
 * no value outside its limits. The append functions are compared with slower reference versions
 * written here, first on chosen edge values and then on many pseudo-random ones. The generators
 * have fixed seeds, so a failure can be repeated.
 */
#include "sheets/ValueText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

using namespace tabrix::sheets;

namespace {

constexpr double kSecond = 1.0 / 86400;

} // namespace

// The one date conversion behind the engine's texts and the result grid's:
// both precisions, dates before 1899-12-30 and before the year 1, the limits,
// and rounding that carries into the next minute or day.
TEST(SplitDateSerial, DatesAndTimesAtBothPrecisions)
{
    // day and midnight describe the serial after rounding. 86399.9 seconds into day 45000
    // therefore expects day 45001 and midnight in seconds, but day 45000 and no midnight in
    // milliseconds.
    struct Case {
        double serial;
        TimePrecision precision;
        const char *date;
        const char *time;
        int64_t day;
        bool midnight;
    };
    const auto S = TimePrecision::Seconds;
    const auto M = TimePrecision::Milliseconds;
    // For negative serials the day is rounded down, not towards zero: -0.25 is day -1 plus 0.75 of
    // a day, which is 18:00, and -1.5 is day -2 plus 12 hours.
    const Case cases[] = {
        {45000.75, S, "2023-03-15", "18:00:00", 45000, false},
        {45000.75, M, "2023-03-15", "18:00:00", 45000, false}, // no ".000"
        {45000 + 59.25 * kSecond, S, "2023-03-15", "00:00:59", 45000, false},
        {45000 + 59.25 * kSecond, M, "2023-03-15", "00:00:59.250", 45000, false},
        // 59.9995 s: the next minute in seconds, and in milliseconds too (half a
        // millisecond rounds up)
        {45000 + 59.9995 * kSecond, S, "2023-03-15", "00:01:00", 45000, false},
        {45000 + 59.9995 * kSecond, M, "2023-03-15", "00:01:00", 45000, false},
        {45000 + 59.9994 * kSecond, M, "2023-03-15", "00:00:59.999", 45000, false},
        // just before midnight: the next day in seconds, still the day in milliseconds
        {45000 + 86399.9 * kSecond, S, "2023-03-16", "00:00:00", 45001, true},
        {45000 + 86399.9 * kSecond, M, "2023-03-15", "23:59:59.900", 45000, false},
        {45000 + 86399.9996 * kSecond, M, "2023-03-16", "00:00:00", 45001, true},
        {0, S, "1899-12-30", "00:00:00", 0, true},
        {0.5, M, "1899-12-30", "12:00:00", 0, false},
        {61, S, "1900-03-01", "00:00:00", 61, true}, // no 29 February 1900 in this count
        // before 1899-12-30: the time counts forward from the day before
        {-0.25, S, "1899-12-29", "18:00:00", -1, false},
        {-1.5, M, "1899-12-28", "12:00:00", -2, false},
        {-693593, S, "0001-01-01", "00:00:00", -693593, true},
        {-693594, S, "-0001-12-31", "00:00:00", -693594, true}, // no year 0
        {2958465, S, "9999-12-31", "00:00:00", 2958465, true},
        {3.0e6, M, "10113-09-19", "00:00:00", 3000000, true},
        {-3.0e6, M, "-6315-04-10", "00:00:00", -3000000, true},
    };
    for (const Case &c : cases) {
        const auto t = splitDateSerial(c.serial, c.precision);
        const char *precision = c.precision == S ? "seconds" : "milliseconds";
        // The optional must hold a value before the checks below dereference it.
        ASSERT_TRUE(t.has_value()) << c.serial << " in " << precision;
        EXPECT_EQ(t->date, c.date) << c.serial << " in " << precision;
        EXPECT_EQ(t->time, c.time) << c.serial << " in " << precision;
        EXPECT_EQ(t->day, c.day) << c.serial << " in " << precision;
        EXPECT_EQ(t->midnight, c.midnight) << c.serial << " in " << precision;
    }
    // 0.001 of a day is 86.4 seconds, so these serials stay beyond the limit whichever precision
    // is used. NaN needs its own row because comparisons such as "greater than the limit" are
    // false for it.
    const double outside[] = {kDateSerialLimit + 0.001,
                              -kDateSerialLimit - 0.001,
                              1e300,
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (double serial : outside) {
        EXPECT_FALSE(splitDateSerial(serial, TimePrecision::Seconds).has_value()) << serial;
        EXPECT_FALSE(splitDateSerial(serial, TimePrecision::Milliseconds).has_value()) << serial;
    }
}

// The texts appended to a buffer (CSV output), against references written the
// plain way: the shortest digits printed again in fixed notation, and each
// part of a date printed by a formatted print.
namespace {
// The buffer starts with "x" and the first character is cut off again. If the function replaced
// the content, 0.5 would come back as ".5" and the comparison would fail.
std::string numberText(double v)
{
    std::string out = "x";
    appendShortestNumberText(out, v);
    return out.substr(1); // appended, not replaced
}

std::string dateText(double serial)
{
    std::string out = "x";
    appendDateTimeText(out, serial);
    return out.substr(1);
}

// Prints the shortest digits in scientific notation to learn the exponent, then prints again in
// fixed notation when the exponent is from -4 to 14. So 1e14 becomes 100000000000000, while 1e15
// stays 1e+15.
std::string referenceNumberText(double value)
{
    // Minus zero also equals 0, so it gives "0" without a sign.
    if (value == 0)
        return "0";
    char buf[400];
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    // Infinity is printed without an exponent. The search then ends at result.ptr, and both
    // conditions below leave the text as it is.
    const char *e = std::find(buf, result.ptr, 'e');
    int exponent = 0;
    // std::from_chars accepts a minus sign but no plus, so "e+15" is read from the 1 and "e-05"
    // from the minus.
    if (e != result.ptr)
        std::from_chars(e + (e[1] == '+' ? 2 : 1), result.ptr, exponent);
    if (e != result.ptr && exponent >= -4 && exponent < 15)
        result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, result.ptr);
}

// Serials from 0 up to, but not including, 2958466, the day after 9999-12-31, are printed as
// dates; others are printed as numbers. The condition is negated as a whole so that NaN also takes
// the number branch.
std::string referenceDateText(double serial)
{
    if (!(serial >= 0 && serial < 2958466.0))
        return generalNumberText(serial);
    // Rounds the whole serial to seconds before splitting it, so that a carry reaches the date.
    // 0.999996 days are 86399.65 seconds, rounded to 86400, which is day 1 at 00:00:00; 0.999994
    // gives 86399 and stays on day 0.
    const auto seconds = static_cast<int64_t>(std::llround(serial * 86400.0));
    int year = 0, month = 0, day = 0;
    // Shifts the count to days since 1970-01-01: serial 45292 becomes 19723, which is 2024-01-01.
    tabrix::workbook::civilFromDays(-25569 + seconds / 86400, year, month, day);
    const int64_t ofDay = seconds % 86400;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, int(ofDay / 3600),
                  int(ofDay % 3600 / 60), int(ofDay % 60));
    return buf;
}
} // namespace

TEST(ValueTextAppend, NumbersAsTheirShortestExactText)
{
    // The values crowd around the places where the notation changes, 1e15 and 1e-4, and add the
    // smallest and largest magnitudes, minus zero and whole numbers with and without trailing
    // zeros.
    const double tricky[] = {0.1 + 0.2,
                             1e15,
                             1e15 - 1,
                             999999999999999.9,
                             1e14,
                             1e-5,
                             1e-4,
                             0.00012345,
                             -0.0,
                             0,
                             -1.5,
                             5e-324,
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             123456789012345678.0,
                             200000,
                             100,
                             3037,
                             999999999999999,
                             -999999999999999,
                             4503599627370497,
                             0.5,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             2.5e-7};
    for (const double v : tricky)
        EXPECT_EQ(numberText(v), referenceNumberText(v)) << v;
    EXPECT_EQ(numberText(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(numberText(1e15), "1e+15");
    // Any bit pattern, numbers near every power of ten, whole numbers.
    std::mt19937_64 random(22);
    // Even rounds take the 64 bits as a double directly. Odd rounds replace that by a scaled
    // fraction, and every second one of these is then rounded to a whole number.
    for (int i = 0; i < 200000; ++i) {
        const uint64_t bits = random();
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        // Shifting by 11 leaves 53 bits, so ldexp gives a fraction from 0 up to but not including
        // 1. As i is odd here, the power of ten runs from -19 to 19.
        if (i % 2 == 1)
            v = std::ldexp(double(bits >> 11), -53) * std::pow(10.0, double(int(i % 40) - 20));
        if (i % 4 == 3)
            v = std::round(v) * (i % 8 == 3 ? -1 : 1); // whole numbers, small and large
        // Only the raw bit patterns can be NaN, which is not compared here.
        if (std::isnan(v))
            continue;
        // ASSERT stops at the first difference instead of reporting possibly thousands of them.
        ASSERT_EQ(numberText(v), referenceNumberText(v)) << v;
    }
}

TEST(ValueTextAppend, DatesAsTheEngineWritesThem)
{
    // 59, 60 and 61 surround the end of February 1900: 60 is the 28th and 61 is 1 March. The
    // values around 2958466 test the change from date to number, which depends on the serial
    // before rounding.
    const double tricky[] = {0,
                             0.5,
                             0.75 + 1.0 / 86400,
                             0.999994,
                             0.999996,
                             0.9999999,
                             1,
                             59,
                             60,
                             60.5,
                             61,
                             45292,
                             45292.25,
                             45292 + 59.0 / 86400,
                             45292.99999999,
                             2958465,
                             2958465.999999,
                             2958466,
                             -1,
                             1e10,
                             std::numeric_limits<double>::infinity(),
                             12.3456789};
    for (const double serial : tricky)
        EXPECT_EQ(dateText(serial), referenceDateText(serial)) << serial;
    EXPECT_EQ(dateText(45292.25), "2024-01-01 06:00:00");
    EXPECT_EQ(dateText(0.999996), "1899-12-31 00:00:00"); // rounds up to the next day
    std::mt19937_64 random(1900);
    // The range reaches a little past both ends of the dates, so some serials can fall into the
    // number branch.
    std::uniform_real_distribution<double> serials(-10, 2958470);
    for (int i = 0; i < 100000; ++i) {
        // Every third serial is a whole number, because a random fraction would hardly ever hit
        // midnight exactly.
        const double serial = i % 3 == 0 ? std::floor(serials(random)) : serials(random);
        ASSERT_EQ(dateText(serial), referenceDateText(serial)) << serial;
    }
}
