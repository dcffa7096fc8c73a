/*
 * Counts how often each value of the common field occurs per worksheet and turns the counts into a
 * warning text or a report table. countKeys() builds one grouping statement per worksheet, hands
 * it to the caller's `run` and reads the answer into SheetKeys. duplicateKeyWarning() looks at
 * each worksheet alone, while matchReport() lines the worksheets up by key identity. Statement and
 * reader must be given the same KeyMatch, because it decides which columns the result has.
 */
#include "hmerge/KeyCheck.h"

#include "hmerge/NameOrder.h"
#include "sheets/ValueText.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace tabrix::hmerge {

namespace {

// Limits only the keys spelled out in the warning; the number of repeated keys beside them is the
// full one.
constexpr int kListedRepeats = 5;

QString qt(std::string_view text)
{
    // The length is passed along because a string_view need not end in a zero byte.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A key value as text: numbers as the General format shows them.
QString valueText(const sheets::Value &value)
{
    switch (value.kind) {
    case sheets::ValueKind::Null:
        // Gives the same empty text as a cell holding an empty string, which lets readKeyCounts()
        // treat both as one empty key.
        return {};
    case sheets::ValueKind::Text:
        return qt(value.text);
    case sheets::ValueKind::DateTime:
        return qt(sheets::dateTimeDisplayText(value.number));
    case sheets::ValueKind::Boolean:
        return value.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default:
        return qt(sheets::generalNumberText(value.number));
    }
}

} // namespace

QString keyCountSql(const KeySheet &sheet, const QString &keyField, const QString &format, KeyMatch match)
{
    const QString key = qualifiedName(sheet.tab, keyField);
    const QString from = QLatin1String(" from ") + sheetSource(format, sheet.workbookPath, sheet.sheetName)
                         + QLatin1Char(' ') + tableAlias(sheet.tab);
    // Grouping by the loose key leaves several spellings in one group, so min() picks one of them
    // to show. If "ABC" and "abc" fall together, the row carries one spelling and the count 2.
    if (match == KeyMatch::Loose) {
        const QString loose = QLatin1String("loose_key(") + key + QLatin1Char(')');
        return QLatin1String("select min(") + key + QLatin1String("),") + loose + QLatin1String(",count(*)") + from
               + QLatin1String(" group by ") + loose;
    }
    return QLatin1String("select ") + key + QLatin1String(",count(*)") + from + QLatin1String(" group by ") + key;
}

QList<KeyCount> readKeyCounts(const sheets::ResultTable &result, KeyMatch match)
{
    QList<KeyCount> keys;
    // The loose statement has the loose key in column 1, which moves the count to column 2.
    const size_t countColumn = match == KeyMatch::Loose ? 2 : 1;
    // A result too narrow to hold the count column is read as having no keys.
    if (result.columnCount() <= countColumn)
        return keys;
    keys.reserve(qsizetype(result.rowCount()));
    for (size_t r = 0; r < result.rowCount(); ++r) {
        KeyCount k;
        k.shown = valueText(result.value(r, 0));
        // In exact matching the displayed text is itself the identity, so the number 1001 and the
        // text "1001" get the same one.
        k.identity = match == KeyMatch::Loose ? valueText(result.value(r, 1)) : k.shown;
        k.count = qint64(result.number(r, countColumn));
        // Folds only neighbouring empty keys. Any left apart do no harm: the warning skips empty
        // keys and the report adds them up by identity.
        if (k.identity.isEmpty() && !keys.isEmpty() && keys.last().identity.isEmpty())
            keys.last().count += k.count; // an empty cell and an empty text are one empty key
        else
            keys.append(k);
    }
    return keys;
}

QStringList sheetCaptions(const QList<KeySheet> &sheets)
{
    QStringList captions;
    for (const KeySheet &s : sheets) {
        // The count includes the worksheet itself, so a name is shared from 2 upwards.
        const bool shared =
            std::count_if(sheets.begin(), sheets.end(), [&](const KeySheet &o) { return o.sheetName == s.sheetName; })
            > 1;
        QString caption = s.sheetName;
        if (shared)
            caption += QLatin1Char('(') + QFileInfo(s.workbookPath).fileName() + QLatin1Char(')');
        // Two worksheets of the same name in workbooks of the same name: number them.
        QString unique = caption;
        // Tries #2, #3 and so on until the caption is free. Two sheets 社保表$ from workbooks both
        // called b.xlsx become "社保表$(b.xlsx)" and "社保表$(b.xlsx)#2", which keeps the report's
        // column names distinct.
        for (int n = 2; captions.contains(unique); ++n)
            unique = caption + QLatin1Char('#') + QString::number(n);
        captions.append(unique);
    }
    return captions;
}

QList<SheetKeys> countKeys(const QList<KeySheet> &sheets, const QString &keyField, const QString &format,
                           KeyMatch match, const RunStatement &run)
{
    const QStringList captions = sheetCaptions(sheets);
    QList<SheetKeys> all;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        const auto result = run(keyCountSql(sheets[i], keyField, format, match).toStdString());
        // A null result counts as a worksheet without keys, so the list keeps one element per
        // worksheet. An error thrown by `run` ends the whole count.
        all.append(SheetKeys{captions[i], result ? readKeyCounts(*result, match) : QList<KeyCount>()});
    }
    return all;
}

QString duplicateKeyWarning(const QList<SheetKeys> &sheets, const QString &keyField)
{
    const NameOrder order;
    QStringList lines;
    for (const SheetKeys &sheet : sheets) {
        // Holds pointers into `sheets`, which stays unchanged for the whole call, so sorting moves
        // no key data.
        QList<const KeyCount *> repeated;
        for (const KeyCount &k : sheet.keys)
            if (!k.identity.isEmpty() && k.count > 1)
                repeated.append(&k);
        if (repeated.isEmpty())
            continue;
        std::stable_sort(repeated.begin(), repeated.end(),
                         [&](const KeyCount *a, const KeyCount *b) { return order.compare(a->shown, b->shown) < 0; });
        QStringList listed;
        for (qsizetype i = 0; i < repeated.size() && i < kListedRepeats; ++i)
            listed.append(repeated[i]->shown + QLatin1Char('(') + QString::number(repeated[i]->count)
                          + QLatin1Char(')'));
        // With seven repeated keys the line says 7, lists five and ends in "……"; with exactly five
        // it ends in "。".
        lines.append(QStringLiteral("%1 中有 %2 个重复的%3：").arg(sheet.caption).arg(repeated.size()).arg(keyField)
                     + listed.join(QStringLiteral("、"))
                     + (repeated.size() > kListedRepeats ? QStringLiteral("……") : QStringLiteral("。")));
    }
    return lines.join(QLatin1Char('\n'));
}

std::shared_ptr<sheets::ResultTable> matchReport(const QList<SheetKeys> &sheets, const QString &keyField)
{
    struct Row {
        QString shown;
        QList<qint64> counts;
    };
    const qsizetype n = sheets.size();
    QList<Row> rows;
    QHash<QString, qsizetype> rowOf; // by identity; the empty key is one row too
    for (qsizetype s = 0; s < n; ++s)
        for (const KeyCount &k : sheets[s].keys) {
            auto it = rowOf.find(k.identity);
            if (it == rowOf.end()) {
                // rows.size() is read before the append and is therefore the index of the row
                // added next; swapping the two lines would shift every index by one.
                it = rowOf.insert(k.identity, rows.size());
                // The counts start at 0 for each worksheet, so one that lacks the key needs no
                // entry. The spelling shown is that of the first worksheet having the key.
                rows.append(Row{k.identity.isEmpty() ? QString() : k.shown, QList<qint64>(n, 0)});
            }
            // Adds instead of assigning, because a worksheet may deliver one identity in several
            // entries: the number 1001 once and the text "1001" once make 2.
            rows[*it].counts[s] += k.count;
        }

    const NameOrder order;
    // Stays -1 when no worksheet has an empty key, and no row index equals that.
    const qsizetype emptyRow = rowOf.value(QString(), -1);
    QList<qsizetype> reported;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // Counts of 1, 1, 1 are left out and 1, 0, 2 are reported. The empty key is reported even
        // at 1 everywhere, since it joins with nothing.
        if (r == emptyRow || std::any_of(rows[r].counts.begin(), rows[r].counts.end(), [](qint64 c) { return c != 1; }))
            reported.append(r);
    }
    std::stable_sort(reported.begin(), reported.end(),
                     [&](qsizetype a, qsizetype b) { return order.compare(rows[a].shown, rows[b].shown) < 0; });

    // Column 0 is the key, columns 1 to n are the worksheets and column n+1 is the situation; the
    // writes below rely on this order.
    std::vector<sheets::Field> fields;
    fields.push_back({keyField.toStdString(), sheets::FieldType::ftWideString});
    for (const SheetKeys &s : sheets)
        fields.push_back({s.caption.toStdString(), sheets::FieldType::ftFloat});
    fields.push_back({kReportSituationField.toStdString(), sheets::FieldType::ftWideString});
    auto table = std::make_shared<sheets::ResultTable>(std::move(fields));
    table->reserveRows(size_t(reported.size()));
    for (qsizetype r : reported) {
        const Row &row = rows[r];
        const size_t out = table->appendRow();
        table->setText(out, 0, row.shown.toStdString());
        QStringList situation;
        for (qsizetype s = 0; s < n; ++s) {
            table->setNumber(out, size_t(s) + 1, double(row.counts[s]));
            // The counts of the empty key are still written; only the wording per worksheet is
            // skipped, as a single fixed text replaces it below.
            if (r == emptyRow)
                continue;
            if (row.counts[s] == 0)
                situation.append(sheets[s].caption + QStringLiteral(" 中没有"));
            else if (row.counts[s] > 1)
                situation.append(sheets[s].caption + QStringLiteral(" 中重复 %1 次").arg(row.counts[s]));
        }
        if (r == emptyRow)
            situation = QStringList{QStringLiteral("键值为空")};
        table->setText(out, size_t(n) + 1, situation.join(QStringLiteral("，")).toStdString());
    }
    return table;
}

} // namespace tabrix::hmerge
