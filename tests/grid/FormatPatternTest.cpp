/*
 * Checks how patterns such as "￥0.00" turn numbers into text, and how the same patterns serve cell
 * editing and spreadsheet export. A table of pattern, value and expected text drives formatNumber,
 * while further tests build a FormatPattern to read its decimals, strip its literal text and get
 * its spreadsheet code. The closing test is separate: it pins the integer values and names of
 * SummaryKind and the conversion in both directions. The tests share no state, so their order does
 * not matter.
 */
#include "grid/core/FormatPattern.h"
#include "grid/core/SummaryKind.h"

#include "CaseNames.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tabrix::grid;

namespace {

struct PatternCase {
    const char *pattern;
    double value;
    const char *expected;
};

class FormatPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(FormatPatternTest, FormatsAsThePatternSays)
{
    const PatternCase &c = GetParam();
    EXPECT_EQ(formatNumber(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
        << "pattern " << c.pattern << " value " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatPatternTest,
    ::testing::Values(
        // The patterns the program uses.
        PatternCase{"0", 1234.5, "1235"}, PatternCase{"0", 0.4, "0"}, PatternCase{"0", -0.5, "-1"},
        PatternCase{"0.00", 1234.5, "1234.50"}, PatternCase{"0.00", 0, "0.00"}, PatternCase{"0.000", 2.0005, "2.001"},
        PatternCase{"0.00", 1234567890.125, "1234567890.13"}, PatternCase{"￥0.00", 1234.5, "￥1234.50"},
        PatternCase{"＄0.000", 7, "＄7.000"}, PatternCase{"￡0", 99.5, "￡100"}, PatternCase{"个数:0", 12, "个数:12"},
        PatternCase{"个数:0", 0, "个数:0"},
        // Rounding half away from zero on the value as the spreadsheet shows it.
        PatternCase{"0.00", 2.675, "2.68"}, PatternCase{"0.00", -2.675, "-2.68"}, PatternCase{"0.00", 1.005, "1.01"},
        PatternCase{"0.00", 0.125, "0.13"}, PatternCase{"0.00", 9.995, "10.00"}, PatternCase{"0", 999.5, "1000"},
        // Negative numbers: the minus before the first digit, none for a rounded zero.
        PatternCase{"￥0.00", -1234.5, "￥-1234.50"}, PatternCase{"0.00", -0.001, "0.00"},
        PatternCase{"个数:0", -3, "个数:-3"},
        // No thousands separator, large and small values.
        PatternCase{"0", 12345678901234.0, "12345678901234"}, PatternCase{"0.00", 1e20, "100000000000000000000.00"},
        PatternCase{"0.000", 0.0004, "0.000"}, PatternCase{"0.000", 0.0005, "0.001"},
        // Other digit-place layouts, typed currency texts and text after the digits.
        PatternCase{"00.0", 5.25, "05.3"}, PatternCase{".00", 0.5, ".50"}, PatternCase{".00", 12.5, "12.50"},
        PatternCase{"US$0.000", 3.14159, "US$3.142"}, PatternCase{"Rs.0.00", 3, "Rs.3.00"},
        PatternCase{"0.00元", 8, "8.00元"}, PatternCase{"0-0", 123, "12-3"},
        // Without digit places only the text shows; an empty pattern is the general format.
        PatternCase{"合计", 5, "合计"}, PatternCase{"", 1234.5, "1234.5"}, PatternCase{"", 0.1 + 0.2, "0.3"},
        PatternCase{"", 1e20, "1E+20"}, PatternCase{"", -0.000001, "-1E-6"}, PatternCase{"", 100, "100"}),
    [](const ::testing::TestParamInfo<PatternCase> &info) {
        return tabrix::test::numberedCaseName(info.index, info.param.pattern, info.param.expected);
    });

TEST(FormatPattern, NonFiniteValuesAreNamed)
{
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::infinity(), "0.00"), "INF");
    // The digit places give way to the name, but literal text in front of them stays.
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::quiet_NaN(), QStringLiteral("￥0.00")),
              QStringLiteral("￥NAN"));
}

TEST(FormatPattern, DecimalsAndLiteralsForEditing)
{
    const FormatPattern p(QStringLiteral("￥0.00"));
    EXPECT_EQ(p.decimals(), 2);
    EXPECT_EQ(p.stripLiterals(QStringLiteral("￥12.5")), "12.5");
    // Blanks around the number go too, even though the pattern has none.
    EXPECT_EQ(p.stripLiterals(QStringLiteral(" 12.5 ")), "12.5");
    EXPECT_EQ(FormatPattern(QStringLiteral("0.00元")).stripLiterals(QStringLiteral("3元")), "3");
}

// The number format codes an export gives the spreadsheet for the patterns.
TEST(FormatPattern, SpreadsheetCodes)
{
    // A prefix needs a second section for negatives, because the minus belongs after the prefix:
    // "￥-"0.00. Without a prefix one section is enough. The comma and percent sign are quoted,
    // since bare they would mean thousands grouping and scaling by 100. A quote inside a literal
    // closes the string, is escaped with a backslash, and a new string opens.
    const struct {
        const char *pattern;
        const char *code;
    } cases[] = {
        {"", "General"},
        {"0", "0"},
        {"0.000", "0.000"},
        {"￥0.00", R"("￥"0.00;"￥-"0.00)"},
        {"个数:0", R"("个数:"0;"个数:-"0)"},
        {"0.00元", R"(0.00"元")"},
        {"0,0.0%", R"(0","0.0"%")"},
        {".00", ".00"},
        {"Rs.0.00", R"("Rs."0.00;"Rs.-"0.00)"},
        {"合计", R"("合计";"合计")"},
        {"a\"b0", R"("a"\""b"0;"a"\""b-"0)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatPattern(QString::fromUtf8(c.pattern)).spreadsheetCode().toStdString(), c.code) << c.pattern;
}

TEST(SummaryKind, ValuesAndNames)
{
    const struct {
        SummaryKind kind;
        int value;
        const char *name;
    } kinds[] = {{SummaryKind::skNone, 0, "skNone"},   {SummaryKind::skSum, 1, "skSum"},
                 {SummaryKind::skMin, 2, "skMin"},     {SummaryKind::skMax, 3, "skMax"},
                 {SummaryKind::skCount, 4, "skCount"}, {SummaryKind::skAverage, 5, "skAverage"}};
    // Each kind goes to its name and back, so a renamed or renumbered enumerator fails here.
    for (const auto &k : kinds) {
        EXPECT_EQ(int(k.kind), k.value);
        EXPECT_EQ(summaryKindName(k.kind), k.name);
        SummaryKind parsed = SummaryKind::skNone;
        ASSERT_TRUE(summaryKindFromName(k.name, &parsed));
        EXPECT_EQ(parsed, k.kind);
    }
    // Starts at a value other than skNone, so a failed lookup that reset its output would show.
    SummaryKind unchanged = SummaryKind::skMax;
    EXPECT_FALSE(summaryKindFromName("skTotal", &unchanged));
    EXPECT_EQ(unchanged, SummaryKind::skMax);
}

} // namespace
