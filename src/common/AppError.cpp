/*
 * Turns typed or stored text into numbers and turns failures into exceptions that carry the user's
 * message. parseInteger and parseNumber work through Qt's conversions, while readNumberBox hands
 * the text to parseTypedInteger and so also takes full-width digits.
 */
#include "common/AppError.h"

#include "common/TypedNumber.h"

namespace tabrix {

// Indexes count from 0 but the text counts from 1: index 5 in a list of 5 reads as item 6 of 5.
ListIndexError::ListIndexError(qsizetype index, qsizetype count)
    : AppError(QStringLiteral("列表中没有第 %1 项（共 %2 项）。").arg(index + 1).arg(count))
{}

int parseInteger(const QString &text)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    int value = 0;
    // Integers may be written in hexadecimal with a leading '$', as the runtime allows.
    if (trimmed.startsWith(QLatin1Char('$')))
        value = trimmed.mid(1).toInt(&ok, 16);
    else
        value = trimmed.toInt(&ok, 10);
    // The size comparison rejects surrounding blanks, so "$1F" gives 31 but " 31" throws;
    // parseNumber accepts such blanks.
    if (!ok || trimmed.size() != text.size())
        throw ConvertError(QStringLiteral("“%1”不是有效的整数。").arg(text));
    return value;
}

double parseNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok); // QString::toDouble is locale-independent
    if (!ok)
        throw ConvertError(QStringLiteral("“%1”不是有效的数字。").arg(text));
    return value;
}

void checkListIndex(qsizetype index, qsizetype count)
{
    if (index < 0 || index >= count)
        throw ListIndexError(index, count);
}

int readNumberBox(const QString &boxName, const QString &text, int minimum)
{
    const std::string typed = text.toStdString();
    const std::optional<int> value = parseTypedInteger(typed);
    if (!value || *value < minimum)
        throw ConvertError(typedIntegerMessage(boxName.toStdString(), typed, minimum));
    return *value;
}

} // namespace tabrix
