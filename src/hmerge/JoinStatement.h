#pragma once
// The statements of the horizontal merge, built from the user's choices given
// as plain data. The merge page reads its controls into these structs and
// tabrix-query reads its command line into them; both get the same texts from
// the same functions, and nothing here touches a widget, a file or the engine.
//
// The texts are exact, blanks included, because they are what runs:
//   joinFields     T0.[K],T0.[a],T1.[b]                  ticked fields, tab order
//   joinTables     "  " SOURCE " T0,  " SOURCE " T1"     SOURCE = [FORMAT;database=PATH].[SHEET]
//   joinCondition  " T0.[K]= T1.[K] and T1.[K]=T2.[K]"   each table equated with the one before
//   joinAliases    "W0 T0|W1 T1"                          worksheet name, " T", tab number
//   joinSql        "select " joinFields " from " joinTables " where " joinCondition
// so a statement reads "select T0.[K],T1.[b] from   [...].[W0] T0,  [...].[W1] T1 where  T0.[K]= T1.[K]".
//
// Every field name is written as a delimited identifier: in square brackets,
// with a "]" inside the name doubled ("a]b" is [a]]b]), so any name works.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tabrix::hmerge {

// How the common field's values are compared. Exact: as the statements always
// have, with "="; a number and the same number typed as text match. Loose:
// through the engine's loose_match()/loose_key() (sheets/LooseKey.h), ignoring
// blanks, full-width/half-width and letter case.
enum class KeyMatch { Exact, Loose };

// One item of a worksheet's field list.
struct FieldChoice {
    QString name;
    bool ticked = false;
};

// One collected worksheet.
struct SheetChoice {
    int tab = 0;               // its position among the collected worksheets, from 0
    QString sheetName;         // the table name as the sheet tree lists it ("工资表$")
    QString workbookPath;      // the workbook's path as opened
    QList<FieldChoice> fields; // its header fields in column order

    // A worksheet takes part in the merge when at least one field is ticked.
    bool takesPart() const;
    QStringList tickedFields() const;
};

// The five join texts the main window keeps between step ③ and the result buttons.
struct JoinTexts {
    QString fields;    // joinFields
    QString tables;    // joinTables
    QString condition; // joinCondition
    QString aliases;   // joinAliases
    QString sql;       // joinSql
};

// What step ③ produces.
struct JoinBuild {
    JoinTexts texts;
    QStringList analysis; // the lines of the analysis memo, in order
    int sheetsTakingPart = 0;
    // The two-table outer variant is offered for exactly two worksheets.
    bool offersOuterJoin() const { return sheetsTakingPart == 2; }
};

// sheets::delimitedName() for a QString: "[" name "]" with every "]" of the name doubled.
QString delimitedName(const QString &name);
// "T" and the tab number: T0, T12.
QString tableAlias(int tab);
// The qualified reference: alias, ".", delimited name: T0.[姓名].
QString qualifiedName(int tab, const QString &field);
// The common field typed by the user, up to its first "#" ("K#x" joins on K;
// "#x" gives an empty name).
QString commonFieldName(const QString &commonFieldText);
// The worksheet reference: "[" format ";database=" path "].[" sheet "]", a "]"
// in the path or the sheet doubled (sheets::sheetSource()).
QString sheetSource(const QString &format, const QString &workbookPath, const QString &sheetName);

// Step ③: the join texts and the analysis lines over the worksheets that take
// part (the others are left out; the rest keep their tab numbers, so the
// aliases may have gaps: T0, T2). `sheets` in tab order. The caller checks that
// the common-field text is not empty; `format` is "Excel 8.0" or "Excel 12.0".
// With no worksheet taking part the statement is "select  from  where " and
// with one its condition ends in "=": the engine refuses both when they run.
// With KeyMatch::Loose each equation of the condition is written
// loose_match(T0.[K],T1.[K]) instead (" loose_match(T0.[K],T1.[K]) and loose_match(T1.[K],T2.[K])").
JoinBuild buildJoin(const QList<SheetChoice> &sheets, const QString &commonFieldText, const QString &format,
                    KeyMatch match = KeyMatch::Exact);

// "显示所有表头数据": "select T0.*,T1.* from " tables " where " condition, the
// aliases taken from `texts.aliases` (the text after the last blank of each entry).
QString allFieldsSql(const JoinTexts &texts);

// The tab numbers of the two tables of the outer variant: the aliases of the
// first two entries of `joinAliases`, each without its first "T" or "t", read
// as decimal numbers. Nothing when the text does not hold exactly two entries
// (step ① emptied it, or more worksheets took part). Throws ConvertError for an
// alias that is not T and a number.
std::optional<std::pair<int, int>> outerTableTabs(const QString &joinAliases);

// One table of the outer variant, as the sheet tree and the field list give it now.
struct OuterTable {
    int tab = 0;
    QString sheetName;
    QString workbookPath;
    QStringList tickedFields; // in list order
};

// The outer variant's table for a collected worksheet: its tab, names and ticked fields.
OuterTable outerTableOf(const SheetChoice &sheet);

// "加显表1而表2无的数据": the matched rows (Q1, on `texts.tables` and
// `texts.condition` as step ③ built them) and the rows of each table whose
// common field is not among the other's (Q2, Q3), joined by " union all ". All
// three list the same columns: the qualified references of both tables' ticked
// fields and both common fields, sorted by NameOrder, each listed once; in Q2
// and Q3 the other table's columns are the blank literal ' '.
// `commonFieldText` is used whole here (not cut at "#").
//
// An empty key matches nothing: Q2 keeps a row whose key is empty, and the
// other table's empty keys are left out of the list it is compared with (a
// null in a "not in" list would make the comparison unknown for every row and
// drop every unmatched person):
//   select S2 from SOURCE1 T0 where T0.[K] is null or T0.[K] not in(select T1.[K] from SOURCE2 T1 where T1.[K] is not
//   null)
// With KeyMatch::Loose each key K is loose_key(K) there.
QString outerJoinSql(const JoinTexts &texts, const OuterTable &first, const OuterTable &second,
                     const QString &commonFieldText, const QString &format, KeyMatch match = KeyMatch::Exact);

} // namespace tabrix::hmerge
