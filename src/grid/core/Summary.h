#pragma once
// Footer and group-footer summaries over a range of records.
//
// - skCount: the number of records in the range, blanks included.
// - skSum, skAverage: over the cells that hold numbers; a sum over none is 0,
//   an average over none is empty.
// - skMin, skMax: over the cells that hold numbers or dates; when the range
//   holds none of those, over its texts in the column's collation order; empty
//   when the range holds only blanks.

#include "grid/core/ColumnIndex.h"
#include "grid/core/SummaryKind.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace tabrix::grid {

struct SummaryValue {
    enum class Kind : uint8_t { None, Number, DateTime, Text } kind = Kind::None;
    double number = 0;
    uint32_t row = 0; // for Text: the row holding the text
};

// Gives the column's index when a text minimum or maximum needs it.
using IndexProvider = std::function<const ColumnIndex &()>;

// `field` may be -1 or beyond the table's columns (an unbound column): only
// skCount has a value then.
SummaryValue summarize(const sheets::ResultTable *table, int field, SummaryKind kind, const uint32_t *begin,
                       const uint32_t *end, const IndexProvider &index);

// The summary as the footer shows it in `pattern` (empty: general format;
// dates and texts shown as such when the pattern is empty, texts always).
QString summaryText(const sheets::ResultTable *table, int field, const SummaryValue &value, const QString &pattern);

} // namespace tabrix::grid
