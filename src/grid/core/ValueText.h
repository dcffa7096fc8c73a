#pragma once
// How cell values read as text: in the default presentation of their field,
// in a currency pattern, and back from what the user typed into a cell.

#include "grid/core/ColumnSettings.h"
#include "sheets/ResultTable.h"

#include <QString>

namespace tabrix::grid {

// The default text of a value: numbers in the general number format, dates as
// "yyyy-MM-dd" (with " hh:mm:ss" when the time is not midnight; a time alone
// when the date part is 0), booleans "TRUE"/"FALSE", texts as they are, and
// nulls empty.
QString defaultValueText(const sheets::Value &value);

// A date serial (days from 1899-12-30) as defaultValueText shows it.
QString dateTimeText(double serial);

// The text of a cell in `presentation`: currency cells show numbers in the
// display pattern (edit pattern when `forEdit`); other values as by default.
QString cellText(const sheets::Value &value, const CellPresentation &presentation, bool forEdit = false);

// Whether a value of this field type is shown right-aligned by default.
bool rightAlignedByDefault(sheets::FieldType type, sheets::ValueKind kind);

// The value a typed text gives for a field of `type`. An empty text gives
// null. Numeric fields take a number written with '.' as the decimal point
// (whatever the locale), optionally wrapped in the edit pattern's text
// ("￥12.50"); integer fields take whole numbers; booleans take
// TRUE/FALSE/1/0/是/否; dates take yyyy-MM-dd or yyyy/M/d with an optional
// time hh:mm[:ss], or a time alone; text fields take the text as typed.
// Throws ConvertError with a Chinese text naming what was typed ("“abc”不是
// 有效的数字。", "...不是有效的整数。", "...逻辑值...", "...日期时间...").
sheets::Value parseCellText(const QString &text, sheets::FieldType type, const CellPresentation &presentation,
                            std::string *textStorage);

// Integer, word, float or currency (isNumericFieldType) or one of the other
// numeric storage types (smallint, largeint, BCD, auto-increment).
bool holdsNumbers(sheets::FieldType type);

} // namespace tabrix::grid
