/*
 * Condenses a range of record numbers into one SummaryValue and turns that value into display
 * text. summarize reads the cells straight from the table and calls the index provider only when
 * it must rank texts. A text result carries a row number instead of the string, so summaryText has
 * to be given the same table and field that summarize was.
 */
#include "grid/core/Summary.h"

#include "grid/core/FormatPattern.h"
#include "grid/core/ValueText.h"

namespace tabrix::grid {

using sheets::ValueKind;

SummaryValue summarize(const sheets::ResultTable *table, int field, SummaryKind kind, const uint32_t *begin,
                       const uint32_t *end, const IndexProvider &index)
{
    SummaryValue out;
    if (kind == SummaryKind::skNone)
        return out;
    // Answered before the table and field are checked, so a count works even with a null table.
    if (kind == SummaryKind::skCount) {
        out.kind = SummaryValue::Kind::Number;
        out.number = double(end - begin);
        return out;
    }
    if (table == nullptr || field < 0 || size_t(field) >= table->columnCount())
        return out;
    const size_t column = size_t(field);

    if (kind == SummaryKind::skSum || kind == SummaryKind::skAverage) {
        double sum = 0;
        size_t count = 0;
        for (const uint32_t *p = begin; p != end; ++p) {
            // Dates are skipped here although they take part in skMin and skMax. Cells 10, blank
            // and 20 give the sum 30 and the average 30 / 2 = 15, because the blank is not
            // counted.
            if (table->kind(*p, column) == ValueKind::Number) {
                sum += table->number(*p, column);
                ++count;
            }
        }
        if (kind == SummaryKind::skAverage) {
            if (count == 0)
                return out;
            sum /= double(count);
        }
        out.kind = SummaryValue::Kind::Number;
        out.number = sum;
        return out;
    }

    // skMin / skMax: numbers and dates first.
    const bool wantMax = kind == SummaryKind::skMax;
    bool found = false;
    bool hasText = false;
    for (const uint32_t *p = begin; p != end; ++p) {
        const ValueKind k = table->kind(*p, column);
        if (k == ValueKind::Number || k == ValueKind::DateTime) {
            const double v = table->number(*p, column);
            // Until found is set, the initial 0 in out.number is not compared; otherwise a minimum
            // over 5 and 8 would come out as 0. Numbers and date serials are ranked together as
            // doubles, and the result takes the kind of the winning cell.
            if (!found || (wantMax ? v > out.number : v < out.number)) {
                out.number = v;
                out.kind = k == ValueKind::DateTime ? SummaryValue::Kind::DateTime : SummaryValue::Kind::Number;
                found = true;
            }
        } else if (k == ValueKind::Text && !table->text(*p, column).empty()) {
            hasText = true;
        }
    }
    if (found || !hasText)
        return out;

    // Reached only with found still false, so the second pass can reuse the flag.
    const ColumnIndex &ci = index();
    uint32_t best = 0;
    for (const uint32_t *p = begin; p != end; ++p) {
        if (table->kind(*p, column) != ValueKind::Text || table->text(*p, column).empty())
            continue;
        const uint32_t key = ci.key(*p);
        // The strict comparison keeps the first row of the range among equal keys.
        if (!found || (wantMax ? key > best : key < best)) {
            best = key;
            out.row = *p;
            found = true;
        }
    }
    out.kind = SummaryValue::Kind::Text;
    return out;
}

QString summaryText(const sheets::ResultTable *table, int field, const SummaryValue &value, const QString &pattern)
{
    switch (value.kind) {
    case SummaryValue::Kind::None:
        return QString();
    case SummaryValue::Kind::Number:
        return FormatPattern(pattern).format(value.number);
    case SummaryValue::Kind::DateTime:
        return pattern.isEmpty() ? dateTimeText(value.number) : FormatPattern(pattern).format(value.number);
    case SummaryValue::Kind::Text:
        // A row beyond the table's current row count gives an empty text instead of a read out of
        // range.
        if (table == nullptr || field < 0 || size_t(field) >= table->columnCount() || value.row >= table->rowCount())
            return QString();
        return defaultValueText(table->value(value.row, size_t(field)));
    }
    return QString();
}

} // namespace tabrix::grid
