/*
 * Joins a workbook path and a table name with ">" and splits such text again, dropping whatever
 * follows a second ">".
 */
#include "vmerge/SheetKey.h"

#include "common/SplitText.h"

namespace tabrix::vmerge {

QString SheetKey::text() const
{
    return workbookPath + QLatin1Char('>') + sheetName;
}

SheetKey SheetKey::split(const QString &text)
{
    const QStringList pieces = splitText(text, QLatin1Char('>'));
    SheetKey key;
    if (!pieces.isEmpty())
        key.workbookPath = pieces.at(0);
    if (pieces.size() > 1)
        key.sheetName = pieces.at(1);
    return key;
}

} // namespace tabrix::vmerge
