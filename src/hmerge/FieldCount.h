#pragma once
// "智能获取共有字段": how often each field name occurs across the worksheets
// that take part, to help the user choose the common field. It chooses
// nothing itself.

#include "hmerge/JoinStatement.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tabrix::hmerge {

struct NameCount {
    QString name; // the first form met of the name
    int count = 0;
};

// Every field name (ticked or not) of the worksheets that take part, counted
// without regard to case; the distinct names in NameOrder's sorted order.
QList<NameCount> countFieldNames(const QList<SheetChoice> &sheets);

// The memo lines: "姓名=3次" for each name counted more than once, in order,
// then "把次数最大的名称填到上方框中!".
QStringList countLines(const QList<NameCount> &counts);

} // namespace tabrix::hmerge
