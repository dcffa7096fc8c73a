/*
 * Turns numbers into text by a pattern of digit places and literal text, and turns the same
 * pattern into a spreadsheet format code. The constructor splits the pattern once into prefix,
 * body tokens and suffix; format() and spreadsheetCode() walk those tokens, and stripLiterals()
 * takes the same prefix and suffix off typed text. Rounding works on the decimal digits from
 * significantDigits(), not on the binary value, so 9.995 rounds as it reads.
 */
#include "grid/core/FormatPattern.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace tabrix::grid {

namespace {

// |value| as 15 significant decimal digits and the position of the decimal
// point within them (digits "123450000000000", point 4 means 1234.5).
struct Decimal {
    std::string digits;
    int point = 0;
};

// The magnitude must be finite, since "inf" or "nan" would yield no digits; format() and
// generalNumberText() sort those out first.
Decimal significantDigits(double magnitude)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", magnitude);
    // "d.dddddddddddddde+XX"
    Decimal d;
    const char *p = buffer;
    // Copying digits alone skips the decimal separator, whatever character the C locale gives it.
    // 1234.5 prints as 1.23450000000000e+03, so exponent 3 gives point 4.
    for (; *p != 'e' && *p != '\0'; ++p) {
        if (*p >= '0' && *p <= '9')
            d.digits.push_back(*p);
    }
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    d.point = exponent + 1;
    return d;
}

// round(|value| * 10^decimals) as decimal digits without leading zeros
// ("" for zero), rounding half away from zero on the 15 significant digits.
std::string scaledDigits(double magnitude, int decimals)
{
    if (magnitude == 0)
        return {};
    const Decimal d = significantDigits(magnitude);
    // The number of leading digits that survive: 9.995 with 2 decimals has point 1, so 3 digits
    // stay.
    const long keep = long(d.point) + decimals;
    const long length = long(d.digits.size());
    std::string n;
    bool roundUp = false;
    // The value is below a tenth of the last shown place, too small to round up: 0.009 with 1
    // decimal gives keep -1 and ends as zero.
    if (keep < 0) {
        roundUp = false;
    } else if (keep >= length) {
        n = d.digits + std::string(size_t(keep - length), '0');
    } else {
        n = d.digits.substr(0, size_t(keep));
        // With keep 0, n is empty and the first digit alone decides: 0.05 with 1 decimal becomes
        // "1", shown as 0.1.
        roundUp = d.digits[size_t(keep)] >= '5';
    }
    if (roundUp) {
        long i = long(n.size()) - 1;
        for (; i >= 0; --i) {
            if (n[size_t(i)] == '9') {
                n[size_t(i)] = '0';
            } else {
                ++n[size_t(i)];
                break;
            }
        }
        // The carry ran off the front, or n was empty: "999" is now "000" and needs the 1 to read
        // "1000".
        if (i < 0)
            n.insert(n.begin(), '1');
    }
    const size_t firstNonZero = n.find_first_not_of('0');
    return firstNonZero == std::string::npos ? std::string() : n.substr(firstNonZero);
}

QString specialText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

} // namespace

FormatPattern::FormatPattern(const QString &pattern) : pattern_(pattern)
{
    const qsizetype first = pattern.indexOf(QLatin1Char('0'));
    if (first < 0) {
        prefix_ = pattern;
        return;
    }
    hasDigits_ = true;
    const qsizetype last = pattern.lastIndexOf(QLatin1Char('0'));
    const qsizetype innerPoint = pattern.indexOf(QLatin1Char('.'), first);
    const bool leadingPoint =
        (innerPoint < 0 || innerPoint > last) && first > 0 && pattern[first - 1] == QLatin1Char('.');
    const qsizetype bodyStart = leadingPoint ? first - 1 : first;
    prefix_ = pattern.left(bodyStart);
    suffix_ = pattern.mid(last + 1);

    bool afterPoint = false;
    // A second dot after the point stays literal text, so "0.0.0" shows 1.23 as "1.2.3".
    for (qsizetype i = bodyStart; i <= last; ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('0')) {
            body_.push_back({Token::Digit, c});
            ++(afterPoint ? decimals_ : integerPlaces_);
        } else if (c == QLatin1Char('.') && !afterPoint) {
            body_.push_back({Token::Point, c});
            afterPoint = true;
        } else {
            body_.push_back({Token::Literal, c});
        }
    }
}

QString FormatPattern::format(double value) const
{
    if (pattern_.isEmpty())
        return generalNumberText(value);
    if (!hasDigits_)
        return prefix_;
    if (!std::isfinite(value))
        return prefix_ + specialText(value) + suffix_;

    const std::string n = scaledDigits(std::fabs(value), decimals_);
    // The sign is decided after rounding: -0.004 with 2 decimals leaves n empty and gets no minus.
    const bool negative = value < 0 && !n.empty();
    std::string integer;
    std::string fraction;
    // No digits are left for the integer part: 0.05 with 2 decimals gives n "5", padded to the
    // fraction "05".
    if (n.size() <= size_t(decimals_)) {
        fraction = std::string(size_t(decimals_) - n.size(), '0') + n;
    } else {
        integer = n.substr(0, n.size() - size_t(decimals_));
        fraction = n.substr(n.size() - size_t(decimals_));
    }
    if (integer.size() < size_t(integerPlaces_))
        integer.insert(0, size_t(integerPlaces_) - integer.size(), '0');
    // Digits beyond the integer places go with the first place.
    const size_t excess = integer.size() - size_t(integerPlaces_);

    QString out = prefix_;
    out.reserve(prefix_.size() + qsizetype(body_.size() + integer.size()) + suffix_.size() + 2);
    const QLatin1Char minus('-');
    size_t integerAt = 0;
    size_t fractionAt = 0;
    bool afterPoint = false;
    bool integerStarted = false;
    for (const Token &t : body_) {
        switch (t.kind) {
        case Token::Digit:
            if (afterPoint) {
                out += QLatin1Char(fraction[fractionAt++]);
            } else if (!integerStarted) {
                if (negative)
                    out += minus;
                // The first place prints the excess digits and its own: 12345 in "00-00" has an
                // excess of 1, so "12" goes here and the other places add "3-45".
                out += QLatin1String(integer.data(), qsizetype(excess + 1));
                integerAt = excess + 1;
                integerStarted = true;
            } else {
                out += QLatin1Char(integer[integerAt++]);
            }
            break;
        case Token::Point:
            if (!integerStarted) { // no integer places (".00")
                if (negative)
                    out += minus;
                // The integer part is not padded here: 12.5 in ".00" gives "12.50", and 0.5 gives
                // ".50".
                out += QLatin1String(integer.data(), qsizetype(integer.size()));
                integerStarted = true;
            }
            out += t.ch;
            afterPoint = true;
            break;
        case Token::Literal:
            out += t.ch;
            break;
        }
    }
    out += suffix_;
    return out;
}

QString FormatPattern::stripLiterals(const QString &text) const
{
    // Prefix and suffix are tested separately, so a text that has lost one of them still sheds the
    // other.
    QString t = text.trimmed();
    if (!prefix_.isEmpty() && t.startsWith(prefix_))
        t.remove(0, prefix_.size());
    if (!suffix_.isEmpty() && t.endsWith(suffix_))
        t.chop(suffix_.size());
    return t.trimmed();
}

namespace {

// Text of a number format code: quoted, a double quote escaped outside the quotes.
QString quotedText(const QString &text)
{
    QString out;
    QString run;
    // An empty run writes nothing, so empty text does not leave a stray pair of quotes in the
    // code.
    auto flush = [&] {
        if (!run.isEmpty())
            out += QLatin1Char('"') + run + QLatin1Char('"');
        run.clear();
    };
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            flush();
            out += QStringLiteral("\\\"");
        } else {
            run += c;
        }
    }
    flush();
    return out;
}

} // namespace

QString FormatPattern::spreadsheetCode() const
{
    if (pattern_.isEmpty())
        return QStringLiteral("General");
    if (!hasDigits_) { // the text alone, for negative numbers too
        const QString text = quotedText(prefix_);
        return text + QLatin1Char(';') + text;
    }
    QString body;
    QString literal;
    for (const Token &t : body_) {
        if (t.kind == Token::Literal) {
            literal += t.ch;
            continue;
        }
        // Literals are collected up to the next digit or point, so neighbours share one pair of
        // quotes.
        body += quotedText(literal);
        literal.clear();
        body += t.kind == Token::Digit ? QLatin1Char('0') : QLatin1Char('.');
    }
    body += quotedText(literal);
    const QString suffix = quotedText(suffix_);
    // One section is enough here, because the spreadsheet's own minus already falls before the
    // first digit.
    if (prefix_.isEmpty())
        return body + suffix;
    // The spreadsheet shows the second section without a sign of its own, so the minus is written
    // as text.
    return quotedText(prefix_) + body + suffix + QLatin1Char(';') + quotedText(prefix_ + QLatin1Char('-')) + body
           + suffix;
}

QString formatNumber(double value, const QString &pattern)
{
    return FormatPattern(pattern).format(value);
}

QString generalNumberText(double value)
{
    if (!std::isfinite(value))
        return specialText(value);
    // Also catches negative zero, which would otherwise get a minus sign below.
    if (value == 0)
        return QStringLiteral("0");
    const Decimal d = significantDigits(std::fabs(value));
    std::string digits = d.digits;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = value < 0 ? "-" : "";
    const int exponent = d.point - 1;
    // Exponents from -5 to 14 are written out: 0.00001 stays plain, while 0.000001 becomes "1E-6".
    if (exponent >= 15 || exponent < -5) {
        out.push_back(digits[0]);
        if (digits.size() > 1)
            out.append(1, '.').append(digits, 1, std::string::npos);
        out.append(exponent < 0 ? "E-" : "E+");
        out.append(std::to_string(std::abs(exponent)));
    } else if (d.point <= 0) {
        // 0.00012 has digits "12" and point -3, which gives three zeros after "0.".
        out.append("0.").append(size_t(-d.point), '0').append(digits);
    } else if (size_t(d.point) >= digits.size()) {
        // Puts back zeros stripped above: 1200 has digits "12" and point 4, so two zeros follow.
        out.append(digits).append(size_t(d.point) - digits.size(), '0');
    } else {
        out.append(digits, 0, size_t(d.point)).append(1, '.').append(digits, size_t(d.point), std::string::npos);
    }
    return QString::fromLatin1(out);
}

} // namespace tabrix::grid
