#pragma once
// What the common field's values look like in each worksheet of a horizontal
// merge: how often each key occurs. From these counts come the warning about
// repeated keys (a join pairs every copy with every copy, so a repeated key
// gives mixed-up rows) and the match report (every key not found exactly once
// in every worksheet). The merge page and tabrix-query both count through
// countKeys() with the same statements; nothing here touches a widget.
//
// A worksheet's keys are read with one statement:
//   exact  select T0.[K],count(*) from SOURCE T0 group by T0.[K]
//   loose  select min(T0.[K]),loose_key(T0.[K]),count(*) from SOURCE T0 group by loose_key(T0.[K])
// Keys are compared by their text: a number as the General format shows it
// (1001 and the text "1001" are one key, as the join matches them), or, when
// matching loosely, their loose key. An empty key (empty cell; blanks only
// when loose) matches nothing: it is never a repeated key and is reported on
// a row of its own.

#include "hmerge/JoinStatement.h"
#include "sheets/ResultTable.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace tabrix::hmerge {

// A worksheet whose keys are counted.
struct KeySheet {
    int tab = 0;
    QString sheetName; // "社保表$"
    QString workbookPath;
};

// One distinct key of a worksheet.
struct KeyCount {
    QString shown;    // as the worksheet holds it
    QString identity; // what is compared; empty for an empty key
    qint64 count = 0;
};

// The keys of one worksheet, with the caption it is named by in messages and
// report columns.
struct SheetKeys {
    QString caption;
    QList<KeyCount> keys;
};

QString keyCountSql(const KeySheet &sheet, const QString &keyField, const QString &format, KeyMatch match);

// The counts of a result of keyCountSql().
QList<KeyCount> readKeyCounts(const sheets::ResultTable &result, KeyMatch match);

// Each worksheet's caption: its name, followed by its workbook's file name in
// parentheses where two worksheets have the same name ("社保表$(b.xlsx)").
QStringList sheetCaptions(const QList<KeySheet> &sheets);

using RunStatement = std::function<std::shared_ptr<sheets::ResultTable>(const std::string &)>;

// Runs keyCountSql() for every worksheet through `run` (which throws the
// engine's error) and reads the counts, in the order given.
QList<SheetKeys> countKeys(const QList<KeySheet> &sheets, const QString &keyField, const QString &format,
                           KeyMatch match, const RunStatement &run);

// One line per worksheet with repeated keys, naming it, how many keys repeat
// and the first few of them (in NameOrder) with their counts:
//   社保表$ 中有 2 个重复的姓名：张伟(2)、李娜(3)。
// ending in "……" instead of "。" when more keys repeat than are listed.
// Empty when no key repeats anywhere.
QString duplicateKeyWarning(const QList<SheetKeys> &sheets, const QString &keyField);

// The match report: one row per key not found exactly once in every
// worksheet, sorted by key in NameOrder, the empty key (if any worksheet has
// one) on a row of its own. Columns: the key field (text), one count per
// worksheet named by its caption (numbers), and "情况" in words ("考勤表$ 中没有",
// "社保表$ 中重复 2 次", "键值为空"). No rows when every key matches once everywhere.
std::shared_ptr<sheets::ResultTable> matchReport(const QList<SheetKeys> &sheets, const QString &keyField);

inline const QString kReportSituationField = QStringLiteral("情况");
inline const QString kEveryKeyMatches = QStringLiteral("每个键值在每个表中都恰好出现一次，没有需要报告的键值。");

} // namespace tabrix::hmerge
