/*
 * Turns the worksheets and ticks of a merge into SQL text without running any of it. buildJoin()
 * comes first: it gives each worksheet that takes part its source, alias and share of the
 * condition, and leaves these pieces in JoinTexts. allFieldsSql() and outerJoinSql() then reuse
 * the stored tables and condition, so the three variants match rows by the same equations. The
 * link between the steps is the tab number: it forms the alias T<n> in every piece, and
 * outerTableTabs() reads it back from the alias list.
 */
#include "hmerge/JoinStatement.h"

#include "common/AppError.h"
#include "common/SplitText.h"
#include "hmerge/NameOrder.h"
#include "sheets/SheetSource.h"

#include <QRegularExpression>

namespace tabrix::hmerge {

namespace {

const QString kDashLine = QStringLiteral("------------------");
// A text of one blank, not a null; it fills the other table's columns in the unmatched parts of
// the outer statement.
const QString kBlankLiteral = QStringLiteral("' '");

// Drops the trailing separator of a list built item by item; empty stays empty.
QString withoutLast(QString text)
{
    // QString::chop() on an empty text does nothing, so a merge without worksheets needs no check
    // of its own.
    text.chop(1);
    return text;
}

// The alias of one entry of joinAliases: the text after its last blank.
QString aliasOfEntry(const QString &entry)
{
    // The last blank is the one to cut at, because a worksheet name may hold blanks itself: "工资 表$
    // T0" gives "T0". Without a blank, lastIndexOf() returns -1 and the whole entry comes back.
    return entry.mid(entry.lastIndexOf(QLatin1Char(' ')) + 1);
}

} // namespace

// A worksheet with an empty field list gives false and so stays out of the join.
bool SheetChoice::takesPart() const
{
    for (const FieldChoice &f : fields)
        if (f.ticked)
            return true;
    return false;
}

QStringList SheetChoice::tickedFields() const
{
    QStringList names;
    for (const FieldChoice &f : fields)
        if (f.ticked)
            names.append(f.name);
    return names;
}

QString delimitedName(const QString &name)
{
    // The name goes through UTF-8 and back, which keeps Chinese field names intact.
    return QString::fromStdString(sheets::delimitedName(name.toStdString()));
}

QString tableAlias(int tab)
{
    return QLatin1Char('T') + QString::number(tab);
}

QString qualifiedName(int tab, const QString &field)
{
    return tableAlias(tab) + QLatin1Char('.') + delimitedName(field);
}

QString commonFieldName(const QString &commonFieldText)
{
    const QStringList pieces = splitText(commonFieldText, QLatin1Char('#'));
    // The check keeps first() from being called on an empty list; buildJoin() then writes an empty
    // delimited name.
    return pieces.isEmpty() ? QString() : pieces.first();
}

QString sheetSource(const QString &format, const QString &workbookPath, const QString &sheetName)
{
    return QString::fromStdString(
        sheets::sheetSource(format.toStdString(), workbookPath.toStdString(), sheetName.toStdString()));
}

JoinBuild buildJoin(const QList<SheetChoice> &sheets, const QString &commonFieldText, const QString &format,
                    KeyMatch match)
{
    JoinBuild build;
    JoinTexts &t = build.texts;
    // tableEntries, aliasEntries and tabs grow together, one element per worksheet taking part, so
    // a single index addresses all three below. That index is not the tab number: with tab 1 left
    // out, index 1 holds tab 2.
    QStringList tableEntries;
    QStringList aliasEntries;
    QList<int> tabs;
    QString analysisText;
    for (const SheetChoice &sheet : sheets) {
        if (!sheet.takesPart())
            continue;
        // The alias after the source is what the qualified field names refer to, so it must be
        // spelled as tableAlias() spells it.
        tableEntries.append(sheetSource(format, sheet.workbookPath, sheet.sheetName) + QLatin1String(" T")
                            + QString::number(sheet.tab));
        aliasEntries.append(sheet.sheetName + QLatin1String(" T") + QString::number(sheet.tab));
        tabs.append(sheet.tab);
        analysisText += QLatin1String(",[") + sheet.sheetName + QLatin1Char(']');
        for (const QString &field : sheet.tickedFields())
            t.fields += qualifiedName(sheet.tab, field) + QLatin1Char(',');
    }

    const QString common = commonFieldName(commonFieldText);
    // Builds the condition as a chain. The first worksheet opens an equation, the second closes
    // it, and each later one is equated with its predecessor. For tabs 0, 2 and 3 with field K the
    // exact form becomes " T0.[K]=", then " T2.[K]", then " and T2.[K]=T3.[K]".
    for (qsizetype i = 0; i < tableEntries.size(); ++i) {
        t.tables += QLatin1String("  ") + tableEntries[i] + QLatin1Char(',');
        t.aliases += aliasEntries[i] + QLatin1Char('|');
        if (match == KeyMatch::Loose) {
            if (i == 0)
                t.condition += QLatin1String(" loose_match(") + qualifiedName(tabs[i], common) + QLatin1Char(',');
            else if (i == 1)
                t.condition += qualifiedName(tabs[i], common) + QLatin1Char(')');
            else
                t.condition += QLatin1String(" and loose_match(") + qualifiedName(tabs[i - 1], common)
                               + QLatin1Char(',') + qualifiedName(tabs[i], common) + QLatin1Char(')');
        } else if (i == 0)
            t.condition += QLatin1Char(' ') + qualifiedName(tabs[i], common) + QLatin1Char('=');
        else if (i == 1)
            t.condition += QLatin1Char(' ') + qualifiedName(tabs[i], common);
        else
            t.condition += QLatin1String(" and ") + qualifiedName(tabs[i - 1], common) + QLatin1Char('=')
                           + qualifiedName(tabs[i], common);
    }
    // Each of the three lists was built with a separator after every item; the condition has none
    // and must not be shortened.
    t.tables = withoutLast(t.tables);
    t.fields = withoutLast(t.fields);
    t.aliases = withoutLast(t.aliases);
    t.sql = QLatin1String("select ") + t.fields + QLatin1String(" from ") + t.tables + QLatin1String(" where ")
            + t.condition;

    build.sheetsTakingPart = int(tableEntries.size());
    // analysisText starts each name with a comma, so mid(1) drops the leading one: ",[A$],[B$]" is
    // shown as "[A$],[B$]".
    build.analysis << QStringLiteral("本次参与合并的表:") << analysisText.mid(1) << kDashLine
                   << QStringLiteral("表名与代号(右边):") << kDashLine << aliasEntries << kDashLine;
    if (build.offersOuterJoin())
        build.analysis << kDashLine
                       << QStringLiteral("本次合并参与表格个数为两个,结果会列出来表1有而表2无等这样的记录信息");
    return build;
}

// Only the select list is new here: the aliases "工资表$ T0|社保表$ T2" give "T0.*,T2.*". Tables and
// condition are taken over unchanged, so the aliases must come from the same JoinTexts.
QString allFieldsSql(const JoinTexts &texts)
{
    QString list;
    // The entries hold worksheet names, which may hold "|" and blanks: a piece
    // that is not an alias ("T" and a number) goes in as a delimited name, so
    // the engine refuses it instead of running what the name holds.
    static const QRegularExpression aliasShape(QStringLiteral("^[Tt][0-9]+$"));
    for (const QString &entry : splitText(texts.aliases, QLatin1Char('|'))) {
        const QString alias = aliasOfEntry(entry);
        list += (aliasShape.match(alias).hasMatch() ? alias : delimitedName(alias)) + QLatin1String(".*,");
    }
    return QLatin1String("select ") + withoutLast(list) + QLatin1String(" from ") + texts.tables
           + QLatin1String(" where ") + texts.condition;
}

OuterTable outerTableOf(const SheetChoice &sheet)
{
    // Filled by position, so the order must follow the members of OuterTable.
    return OuterTable{sheet.tab, sheet.sheetName, sheet.workbookPath, sheet.tickedFields()};
}

std::optional<std::pair<int, int>> outerTableTabs(const QString &joinAliases)
{
    const QStringList entries = splitText(joinAliases, QLatin1Char('|'));
    if (entries.size() != 2)
        return std::nullopt;
    // Removes just the first T, in either case, and reads the rest as a number: "T12" gives 12.
    auto tabOf = [](const QString &entry) {
        QString alias = aliasOfEntry(entry);
        const qsizetype t = alias.indexOf(QLatin1Char('T'), 0, Qt::CaseInsensitive);
        if (t >= 0)
            alias.remove(t, 1);
        return parseInteger(alias);
    };
    return std::make_pair(tabOf(entries[0]), tabOf(entries[1]));
}

// The tabs of `first` and `second` must be the ones `texts` was built with, since Q1 puts columns
// named after these tabs over the stored tables.
QString outerJoinSql(const JoinTexts &texts, const OuterTable &first, const OuterTable &second,
                     const QString &commonFieldText, const QString &format, KeyMatch match)
{
    const NameOrder order;
    SortedNames columns;
    QStringList firstColumns;
    QStringList secondColumns;
    const QString firstKey = qualifiedName(first.tab, commonFieldText);
    const QString secondKey = qualifiedName(second.tab, commonFieldText);
    // The key goes in even when the user did not tick it, so an unmatched row still shows whose it
    // is. If it is ticked as well, it is still one column.
    columns.add(firstKey);
    for (const QString &f : first.tickedFields) {
        columns.add(qualifiedName(first.tab, f));
        firstColumns.append(qualifiedName(first.tab, f));
    }
    columns.add(secondKey);
    for (const QString &f : second.tickedFields) {
        columns.add(qualifiedName(second.tab, f));
        secondColumns.append(qualifiedName(second.tab, f));
    }

    // A table's own columns, and the other's as blanks.
    auto selectList = [&](const QStringList &own, const QString &ownKey) {
        QStringList items;
        for (const QString &c : columns.names())
            items.append(containsName(own, c, order) || c == ownKey ? c : kBlankLiteral);
        return items.join(QLatin1Char(','));
    };
    const QString firstSource = sheetSource(format, first.workbookPath, first.sheetName);
    const QString secondSource = sheetSource(format, second.workbookPath, second.sheetName);
    // A row's key is empty, or not among the other table's keys (its empty ones left out).
    auto compared = [match](const QString &key) {
        return match == KeyMatch::Loose ? QLatin1String("loose_key(") + key + QLatin1Char(')') : key;
    };
    // The "is null" test comes first because a null key makes "not in" unknown, and the row would
    // vanish from the result.
    auto unmatched = [&](const QString &list, const QString &source, int tab, const QString &key,
                         const QString &otherKey, const QString &otherSource, int otherTab) {
        return QLatin1String("select ") + list + QLatin1String(" from ") + source + QLatin1String(" T")
               + QString::number(tab) + QLatin1String(" where ") + compared(key) + QLatin1String(" is null or ")
               + compared(key) + QLatin1String(" not in(select ") + compared(otherKey) + QLatin1String(" from ")
               + otherSource + QLatin1String(" T") + QString::number(otherTab) + QLatin1String(" where ")
               + compared(otherKey) + QLatin1String(" is not null)");
    };

    const QString q1 = QLatin1String("select ") + columns.names().join(QLatin1Char(',')) + QLatin1String(" from ")
                       + texts.tables + QLatin1String(" where ") + texts.condition;
    const QString q2 = unmatched(selectList(firstColumns, firstKey), firstSource, first.tab, firstKey, secondKey,
                                 secondSource, second.tab);
    const QString q3 = unmatched(selectList(secondColumns, secondKey), secondSource, second.tab, secondKey, firstKey,
                                 firstSource, first.tab);
    // "union all" keeps equal rows, so two identical records of a worksheet both stay visible; a
    // plain "union" would fold them into one.
    return q1 + QLatin1String(" union all ") + q2 + QLatin1String(" union all ") + q3;
}

} // namespace tabrix::hmerge
