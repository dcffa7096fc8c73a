// tabrix-query's CSV texts of numbers and dates, written without a formatted
// print per value, against the engine's own texts of the same values.
#include "CsvOutput.h"

#include "sheets/ValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace tabrix;

namespace {
// The leading "x" shows whether the text is appended. A function that replaced the string would
// leave "0.5" alone, and substr(1) would turn that into ".5", failing the comparison.
std::string numberText(double v)
{
    std::string out = "x";
    query::appendShortestNumber(out, v);
    return out.substr(1); // appended, not replaced
}

std::string dateText(double serial)
{
    std::string out = "x";
    query::appendDateTimeText(out, serial);
    return out.substr(1);
}
} // namespace

TEST(CsvOutput, NumbersAsTheirShortestExactText)
{
    // Values at the edges of the format: 0.1 + 0.2 needs 17 digits, 1e15 is where the exponent
    // form is expected, 5e-324 is the smallest positive double, and -0.0 equals 0 but has its sign
    // bit set.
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
        EXPECT_EQ(numberText(v), sheets::shortestNumberText(v)) << v;
    // Two literal texts, since the loop above only proves that both functions agree.
    EXPECT_EQ(numberText(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(numberText(1e15), "1e+15");
    // Any bit pattern, numbers near every power of ten, whole numbers.
    std::mt19937_64 random(22);
    // The seed is fixed, so a failure repeats on the next run. Even rounds keep the raw bit
    // pattern.
    for (int i = 0; i < 200000; ++i) {
        const uint64_t bits = random();
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        // 53 random bits fit a double exactly and are scaled to [0, 1). For odd i the exponent
        // runs from -19 to 19: i = 41 gives 10^-19.
        if (i % 2 == 1)
            v = std::ldexp(double(bits >> 11), -53) * std::pow(10.0, double(int(i % 40) - 20));
        // Every second scaled number is rounded, with alternating sign. At i = 3 the tiny value
        // rounds to 0 and becomes -0.0.
        if (i % 4 == 3)
            v = std::round(v) * (i % 8 == 3 ? -1 : 1); // whole numbers, small and large
        // Raw bit patterns can be NaN, which is left out; infinities stay in.
        if (std::isnan(v))
            continue;
        ASSERT_EQ(numberText(v), sheets::shortestNumberText(v)) << v;
    }
}

TEST(CsvOutput, DatesAsTheEngineWritesThem)
{
    // Serials count days, so a second is about 0.0000116. 0.999994 is 86399.48 seconds and
    // 0.999996 is 86399.65, on either side of the rounding to midnight.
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
        EXPECT_EQ(dateText(serial), sheets::dateTimeText(serial)) << serial;
    EXPECT_EQ(dateText(45292.25), "2024-01-01 06:00:00");
    EXPECT_EQ(dateText(0.999996), "1899-12-31 00:00:00"); // rounds up to the next day
    std::mt19937_64 random(1900);
    std::uniform_real_distribution<double> serials(-10, 2958470);
    // Every third serial is a whole day. The range goes a few days beyond both ends of the dates.
    for (int i = 0; i < 100000; ++i) {
        const double serial = i % 3 == 0 ? std::floor(serials(random)) : serials(random);
        ASSERT_EQ(dateText(serial), sheets::dateTimeText(serial)) << serial;
    }
}
