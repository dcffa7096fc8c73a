#include "common/AppError.h"

namespace tabrix {

ListIndexError::ListIndexError(qsizetype index)
    : AppError(QStringLiteral("List index out of bounds (%1)").arg(index))
{
}

int StrToInt(const QString &text)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    int value = 0;
    // Integers may be written in hexadecimal with a leading '$', as the runtime allows.
    if (trimmed.startsWith(QLatin1Char('$')))
        value = trimmed.mid(1).toInt(&ok, 16);
    else
        value = trimmed.toInt(&ok, 10);
    if (!ok || trimmed.size() != text.size())
        throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

double StrToFloat(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok); // QString::toDouble is locale-independent
    if (!ok)
        throw ConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

void CheckListIndex(qsizetype index, qsizetype count)
{
    if (index < 0 || index >= count)
        throw ListIndexError(index);
}

} // namespace tabrix
