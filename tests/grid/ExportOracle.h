#pragma once
// Reads back an exported grid with tests/grid/export_oracle.py (python3-xlrd for
// .xls, python3-openpyxl for .xlsx) and lists its cells as comparable lines.

#include "ExternalTools.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <string>

namespace tabrix::test {

// The oracle's JSON for `file`: the first `firstRows` rows (all when 0) and the last two.
inline QJsonObject readExport(const std::string &file, int firstRows = 0)
{
    std::vector<std::string> arguments{file};
    if (firstRows > 0)
        arguments.push_back(std::to_string(firstRows));
    return runPythonScript(std::string(TABRIX_SOURCE_DIR) + "/tests/grid/export_oracle.py", arguments);
}

// The cells read back as "row,col kind value [format] bold fill" lines (no
// value for blanks, bold and fill only where set).
inline QStringList exportCellLines(const QJsonObject &read)
{
    QStringList lines;
    for (const QJsonValue &v : read["cells"].toArray()) {
        const QJsonArray c = v.toArray();
        const QString kind = c[2].toString();
        const QString value = kind == "blank"   ? QString()
                              : c[3].isString() ? " " + c[3].toString()
                                                : " " + QString::number(c[3].toDouble(), 'g', 15);
        lines << QStringLiteral("%1,%2 %3%4 [%5]%6%7")
                     .arg(c[0].toInt())
                     .arg(c[1].toInt())
                     .arg(kind, value, c[4].toString(), c[5].toBool() ? " bold" : "",
                          c[6].isNull() ? QString() : " " + c[6].toString());
    }
    return lines;
}

} // namespace tabrix::test
