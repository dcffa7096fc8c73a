#pragma once
// Number format patterns of footers, group footers and currency cells:
// "0", "0.00", "0.000", "￥0.00", "个数:0" and the like.
//
// Rules:
// - each "0" is a digit place; the places before the decimal point are the
//   minimum number of integer digits, the places after it the number of
//   decimals shown; digits beyond the integer places go before the first place;
// - the first "." between the first and the last digit place is the decimal
//   point; a pattern with no "." there but a "." directly before its first
//   digit place (".00") has that one as its point; every other character (also
//   the "." of a currency text such as "Rs.") is copied unchanged where it stands;
// - no thousands separator is inserted;
// - the value is taken to 15 significant digits (as the spreadsheet shows
//   numbers) and then rounded half away from zero to the decimals shown;
// - a negative value gets its minus sign directly before its first digit; a
//   value that rounds to zero shows no minus sign;
// - a pattern without digit places shows only its text;
// - an empty pattern shows the value in the general number format
//   (generalNumberText).

#include <QString>

#include <vector>

namespace tabrix::grid {

class FormatPattern {
public:
    FormatPattern() = default;
    explicit FormatPattern(const QString &pattern);

    const QString &pattern() const { return pattern_; }
    bool isEmpty() const { return pattern_.isEmpty(); }
    int decimals() const { return decimals_; }

    QString format(double value) const;

    // The text of an edit in this pattern without the pattern's literal text
    // before and after the digits ("￥12.50" -> "12.50"); the text unchanged
    // when it does not carry them.
    QString stripLiterals(const QString &text) const;

    // The number format code of the spreadsheet formats that shows numbers as
    // this pattern does: digit places and the point as they stand, every other
    // character quoted as text (￥0.00 gives "￥"0.00;"￥-"0.00). A pattern with text
    // before its digits gets a section for negative numbers, so that the minus
    // stands before the first digit ("￥-5.00") as here, not before the text.
    // "General" for the empty pattern.
    QString spreadsheetCode() const;

private:
    struct Token {
        enum Kind : unsigned char { Digit, Point, Literal } kind;
        QChar ch;
    };
    QString pattern_;
    QString prefix_;          // text before the digits
    QString suffix_;          // text after the digits
    std::vector<Token> body_; // from the first digit place (or its point) to the last
    int integerPlaces_ = 0;
    int decimals_ = 0;
    bool hasDigits_ = false;
};

// Shorthand for FormatPattern(pattern).format(value).
QString formatNumber(double value, const QString &pattern);

// A number as shown without a pattern: up to 15 significant digits, no
// trailing zeros, no thousands separator ("1234.5", "-0.25", "1E+20").
QString generalNumberText(double value);

} // namespace tabrix::grid
