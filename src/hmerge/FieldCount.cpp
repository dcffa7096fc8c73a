/*
 * Counts field names over the worksheets that take part, in two passes: the first gathers the
 * names and their distinct set, the second counts each name at its place in that set.
 */
#include "hmerge/FieldCount.h"

#include "hmerge/NameOrder.h"

namespace tabrix::hmerge {

QList<NameCount> countFieldNames(const QList<SheetChoice> &sheets)
{
    QStringList all;
    SortedNames distinct;
    for (const SheetChoice &sheet : sheets) {
        if (!sheet.takesPart())
            continue;
        for (const FieldChoice &f : sheet.fields) {
            all.append(f.name);
            distinct.add(f.name);
        }
    }
    QList<NameCount> counts;
    for (const QString &name : distinct.names())
        counts.append({name, 0});
    // The counts stand in the order of distinct.names(), so indexOf() finds the right entry only
    // once no more names are added.
    for (const QString &name : all)
        ++counts[distinct.indexOf(name)].count;
    return counts;
}

QStringList countLines(const QList<NameCount> &counts)
{
    QStringList lines;
    for (const NameCount &c : counts)
        if (c.count > 1)
            lines.append(c.name + QLatin1Char('=') + QString::number(c.count) + QStringLiteral("次"));
    lines.append(QStringLiteral("把次数最大的名称填到上方框中!"));
    return lines;
}

} // namespace tabrix::hmerge
