#pragma once
// The choices of the field edit panel and how "确定" turns them into a
// column's settings: summary kind, decimal places with the currency symbol,
// and cell alignment. The panel's widgets only read their state into a
// SummaryEdit; everything else is here.

#include "grid/core/ColumnSettings.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tabrix::grid {

// Items of the summary-kind selector, in order ("累计" ... "无"), and their values ("skSum" ...).
QStringList summaryKindItems();
QStringList summaryKindItemValues();
// Items of the decimal-places selector ("2", "3", "0").
QStringList decimalsItems();
// Items of the currency selector ("￥", "＄", "￡" and an empty item).
QStringList currencyItems();
// Items of the alignment selector ("左", "中", "右").
QStringList alignmentItems();

// The kind of the summary-kind item at `index`; nothing when no item is chosen (-1 or out of range).
std::optional<SummaryKind> summaryKindOfItem(int index);
// The pattern for a number of decimal places: 0 "0", 2 "0.00", 3 "0.000"; nothing for any other.
std::optional<QString> decimalsPattern(int decimals);
// The alignment of the alignment item at `index`; nothing when no item is chosen.
std::optional<HorzAlignment> alignmentOfItem(int index);

// What the field edit panel holds when "确定" is pressed.
struct SummaryEdit {
    int kindItem = -1;      // chosen item of the summary-kind selector, -1 for none
    QString decimals;       // text of the decimal-places selector (typed texts too)
    QString currency;       // text of the currency selector (typed texts too)
    int alignmentItem = -1; // chosen item of the alignment selector, -1 for none
};

// Applies `edit` to `column`, in this order: the kind to the group footer and
// the footer; the footer text aligned left; the currency text followed by the
// decimals pattern to the group-footer format, the footer format and the
// currency presentation's display and edit formats; the cell alignment.
// Decimals without a pattern leave the formats (and only them) unchanged.
// The decimals text is read first, as the box "小数位" (readNumberBox:
// full-width digits and blanks around are taken): a text that is no whole
// number of at least 0 throws ConvertError naming the box, and `column` is
// left exactly as it was.
void applySummaryEdit(ColumnSettings &column, const SummaryEdit &edit);

} // namespace tabrix::grid
