#include "sheets/ValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tabrix::sheets;

namespace {

constexpr double kSecond = 1.0 / 86400;

} // namespace

// The one date conversion behind the engine's texts and the result grid's:
// both precisions, dates before 1899-12-30 and before the year 1, the limits,
// and rounding that carries into the next minute or day.
TEST(SplitDateSerial, DatesAndTimesAtBothPrecisions)
{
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
        ASSERT_TRUE(t.has_value()) << c.serial << " in " << precision;
        EXPECT_EQ(t->date, c.date) << c.serial << " in " << precision;
        EXPECT_EQ(t->time, c.time) << c.serial << " in " << precision;
        EXPECT_EQ(t->day, c.day) << c.serial << " in " << precision;
        EXPECT_EQ(t->midnight, c.midnight) << c.serial << " in " << precision;
    }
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
