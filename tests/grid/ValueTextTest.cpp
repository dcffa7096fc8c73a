#include "grid/core/ValueText.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tabrix;

// How the result grid shows date-times: milliseconds when there are any, the
// date alone at midnight, the time alone on 1899-12-30, nothing beyond the
// calendar's range; the engine's texts round to the second instead.
TEST(GridDateTimeText, MillisecondsDateAloneAndTimeAlone)
{
    struct Case {
        double serial;
        const char *text;
    };
    const Case cases[] = {
        {45000, "2023-03-15"},
        {45000.75, "2023-03-15 18:00:00"},
        {45000 + 59.25 / 86400, "2023-03-15 00:00:59.250"},
        {0.5, "12:00:00"},
        {0.9999999, "23:59:59.991"},
        {0, "1899-12-30"},
        {-0.25, "1899-12-29 18:00:00"},
        {3.0e6 + 0.001, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(grid::dateTimeText(c.serial).toStdString(), c.text) << c.serial;
        const sheets::Value value{sheets::ValueKind::DateTime, c.serial, {}};
        EXPECT_EQ(grid::defaultValueText(value).toStdString(), c.text) << c.serial;
    }
}
