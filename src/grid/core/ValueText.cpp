/*
 * Converts cell values to text and typed text back to values. Display goes through cellText, which
 * uses a currency pattern for numbers in currency cells and otherwise falls back to
 * defaultValueText. Input goes through parseCellText, which picks a parser by field type and
 * reports bad input by throwing. Dates are doubles in both directions: whole days since the epoch
 * plus the fraction of the day.
 */
#include "grid/core/ValueText.h"

#include "common/AppError.h"
#include "sheets/ValueText.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>

namespace tabrix::grid {

using sheets::FieldType;
using sheets::Value;
using sheets::ValueKind;

namespace {
// Day 0 of the date serials, so 1900-01-01 is day 2.
const QDate kEpoch(1899, 12, 30);
} // namespace

QString dateTimeText(double serial)
{
    const auto t = sheets::splitDateSerial(serial, sheets::TimePrecision::Milliseconds);
    if (!t)
        return QString();
    std::string text;
    // Midnight is tested first, so a serial without a time part shows just its date. Of the
    // others, 0.5 falls on day 0 and shows only a time.
    if (t->midnight)
        text = t->date;
    else if (t->day == 0)
        text = t->time; // a time without a date
    else
        text = t->date + ' ' + t->time;
    return QString::fromStdString(text);
}

QString defaultValueText(const Value &value)
{
    switch (value.kind) {
    case ValueKind::Null:
        return QString();
    case ValueKind::Number:
        return generalNumberText(value.number);
    case ValueKind::Text:
        // The length is passed along, so the text need not end in a null byte.
        return QString::fromUtf8(value.text.data(), qsizetype(value.text.size()));
    case ValueKind::Boolean:
        return value.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case ValueKind::DateTime:
        return dateTimeText(value.number);
    }
    return QString();
}

QString cellText(const Value &value, const CellPresentation &presentation, bool forEdit)
{
    // The value's own kind counts, not the field type: a text or null in a currency cell skips the
    // pattern.
    if (presentation.isCurrency() && value.kind == ValueKind::Number) {
        const QString &pattern = forEdit ? presentation.editFormat : presentation.displayFormat;
        return FormatPattern(pattern).format(value.number);
    }
    return defaultValueText(value);
}

// Decides both which fields parseCellText reads as numbers and which empty cells are
// right-aligned.
bool holdsNumbers(FieldType type)
{
    switch (type) {
    case FieldType::ftSmallint:
    case FieldType::ftInteger:
    case FieldType::ftWord:
    case FieldType::ftFloat:
    case FieldType::ftCurrency:
    case FieldType::ftBCD:
    case FieldType::ftAutoInc:
    case FieldType::ftLargeint:
    case FieldType::ftFMTBcd:
        return true;
    default:
        return false;
    }
}

bool rightAlignedByDefault(FieldType type, ValueKind kind)
{
    if (kind == ValueKind::Number)
        return true;
    // An empty cell has no number to go by, so the field type decides and blanks line up with the
    // numbers of their column.
    return kind == ValueKind::Null && holdsNumbers(type);
}

namespace {

// Has an effect only for types that holdsNumbers accepts too, because parseCellText asks that
// first.
bool isIntegerType(FieldType type)
{
    return type == FieldType::ftSmallint || type == FieldType::ftInteger || type == FieldType::ftWord
           || type == FieldType::ftAutoInc || type == FieldType::ftLargeint;
}

bool parseDateTime(const QString &text, double *serial)
{
    // Date and time are both optional in the pattern, so an empty text matches as well; the length
    // checks below turn it away. The time must stand at the start or follow the date after
    // whitespace.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(?:(\d{4})[-/](\d{1,2})[-/](\d{1,2}))?(?:(?:^|\s+)(\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch() || (m.capturedLength(1) == 0 && m.capturedLength(4) == 0))
        return false;
    double days = 0;
    if (m.capturedLength(1) > 0) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // The pattern checks only digit counts, so a date such as 2024-02-30 is caught here.
        if (!date.isValid())
            return false;
        days = double(kEpoch.daysTo(date));
    }
    double fraction = 0;
    if (m.capturedLength(4) > 0) {
        const int h = m.captured(4).toInt();
        const int mi = m.captured(5).toInt();
        const int s = m.capturedLength(6) > 0 ? m.captured(6).toInt() : 0;
        // The digits are a decimal fraction, so they are padded on the right: ".5" becomes "500",
        // which is 500 ms and not 5.
        const int ms = m.capturedLength(7) > 0 ? m.captured(7).leftJustified(3, QLatin1Char('0')).toInt() : 0;
        if (h > 23 || mi > 59 || s > 59)
            return false;
        // For 08:30 this is 30600000 / 86400000, about 0.3542; with the date 2024-01-31, day
        // 45322, the serial is about 45322.3542.
        fraction = ((h * 3600.0 + mi * 60.0 + s) * 1000.0 + ms) / 86400000.0;
    }
    *serial = days + fraction;
    return true;
}

} // namespace

Value parseCellText(const QString &text, FieldType type, const CellPresentation &presentation, std::string *textStorage)
{
    Value v;
    const QString trimmed = text.trimmed();
    // Applies to every field type, so a text of blanks alone gives null in a text field as well.
    if (trimmed.isEmpty())
        return v;
    if (holdsNumbers(type)) {
        const QString number =
            presentation.isCurrency() ? FormatPattern(presentation.editFormat).stripLiterals(text) : trimmed;
        v.kind = ValueKind::Number;
        v.number = isIntegerType(type) ? double(parseInteger(number)) : parseNumber(number);
        return v;
    }
    switch (type) {
    case FieldType::ftBoolean: {
        // Upper-casing makes "true" and "True" acceptable; the error message still quotes the text
        // as typed.
        const QString t = trimmed.toUpper();
        v.kind = ValueKind::Boolean;
        if (t == QLatin1String("TRUE") || t == QLatin1String("1") || t == QStringLiteral("是"))
            v.number = 1;
        else if (t == QLatin1String("FALSE") || t == QLatin1String("0") || t == QStringLiteral("否"))
            v.number = 0;
        else
            throw ConvertError(QStringLiteral("“%1”不是有效的逻辑值（可填 是、否、TRUE、FALSE、1、0）。").arg(text));
        return v;
    }
    case FieldType::ftDate:
    case FieldType::ftTime:
    case FieldType::ftDateTime: {
        double serial = 0;
        if (!parseDateTime(trimmed, &serial))
            throw ConvertError(
                QStringLiteral("“%1”不是有效的日期时间（如 2024-01-31 或 2024/1/31 08:30）。").arg(text));
        v.kind = ValueKind::DateTime;
        v.number = serial;
        return v;
    }
    default:
        *textStorage = text.toStdString();
        // Types without a case of their own end up here as text, with surrounding blanks kept.
        // This is the only branch that writes *textStorage, so the pointer must be valid for such
        // fields.
        v.kind = ValueKind::Text;
        v.text = *textStorage;
        return v;
    }
}

} // namespace tabrix::grid
