/*
 * Turns the filters of the view state into record lists, lists of distinct values and readable
 * text. A filter holds values while records are tested by the keys of a column's index, so a
 * filter is first translated into one flag per key, and testing a record is then an array lookup.
 * The full filter run and the list of values offered for one column share this path; they differ
 * in whether that column's own filter is left out. applyFilters fills filtered_ in result order
 * and expects table_ to be set.
 */
#include "grid/core/GridData.h"

#include "grid/core/ValueText.h"

#include <QStringList>

#include <algorithm>
#include <numeric>

namespace tabrix::grid {

// The filters of GridData: which records pass, the values a column offers to
// tick, and the active filter as text.

using sheets::Value;

namespace {
constexpr int kMaxFilterValuesShown = 8;
} // namespace

std::vector<char> GridData::allowedKeys(int column, const ColumnFilter &filter)
{
    const ColumnIndex &ci = index(column);
    const size_t field = size_t(columns_[size_t(column)].field);
    // An excluding filter starts with the keys allowed and clears the listed ones; an including
    // filter does the reverse. With three keys and key 1 listed, the flags are 1,0,1 or 0,1,0.
    std::vector<char> allowed(ci.distinctCount(), filter.exclude ? 1 : 0);
    for (const FilterValue &v : filter.values) {
        sheets::Value probe;
        probe.kind = v.kind;
        probe.number = v.number;
        probe.text = v.text;
        const uint32_t key = ci.findKey(*table_, field, probe);
        // A listed value without a key in this result is skipped, so an including filter whose
        // values are all absent lets nothing through.
        if (key != ColumnIndex::kNoKey)
            allowed[key] = filter.exclude ? 0 : 1;
    }
    return allowed;
}

std::vector<GridData::ActiveFilter> GridData::activeFilters(int exceptColumn, bool *nothingPasses)
{
    std::vector<ActiveFilter> active;
    *nothingPasses = false;
    for (const auto &[column, filter] : state_.filters) {
        if (column == exceptColumn || column < 0 || column >= columnCount())
            continue;
        if (!isBound(column)) { // an unbound column's cells are all blank
            // Such a filter passes the whole result or nothing. Nothing passes when blank is
            // listed and excluded, or neither listed nor excluded, which is when the two flags are
            // equal.
            const bool blankListed = std::any_of(filter.values.begin(), filter.values.end(),
                                                 [](const FilterValue &v) { return v.isBlank(); });
            *nothingPasses = *nothingPasses || blankListed == filter.exclude;
            continue;
        }
        // The pointer leads into the index's own key array, so the entry must not outlive a change
        // of that index.
        active.push_back({index(column).keys().data(), allowedKeys(column, filter)});
    }
    return active;
}

bool GridData::passes(const std::vector<ActiveFilter> &filters, size_t row)
{
    // Filters of several columns combine with "and"; an empty list lets the row through.
    for (const ActiveFilter &f : filters) {
        if (!f.allowed[f.keys[row]])
            return false;
    }
    return true;
}

void GridData::applyFilters()
{
    filtered_.clear();
    const size_t rowCount = table_->rowCount();
    bool nothingPasses = false;
    const std::vector<ActiveFilter> active = activeFilters(-1, &nothingPasses);
    if (nothingPasses) {
        // no record passes
    } else if (active.empty()) {
        filtered_.resize(rowCount);
        std::iota(filtered_.begin(), filtered_.end(), 0u);
    } else {
        filtered_.reserve(rowCount);
        for (size_t r = 0; r < rowCount; ++r) {
            if (passes(active, r))
                filtered_.push_back(uint32_t(r));
        }
    }
}

// Leaving out the column's own filter keeps the values it hides on offer, so that they can be
// ticked again. One pass counts the records per key; keys without a passing record are dropped,
// and ascending keys give the column's order without a sort.
std::vector<DistinctKey> GridData::distinctKeys(int column)
{
    std::vector<DistinctKey> out;
    if (!isBound(column))
        return out;
    bool nothingPasses = false;
    const std::vector<ActiveFilter> others = activeFilters(column, &nothingPasses);
    if (nothingPasses)
        return out;
    const ColumnIndex &ci = index(column);
    std::vector<uint32_t> counts(ci.distinctCount(), 0);
    const uint32_t *keys = ci.keys().data();
    const size_t rowCount = table_->rowCount();
    for (size_t r = 0; r < rowCount; ++r) {
        if (passes(others, r))
            ++counts[keys[r]];
    }
    for (uint32_t key = 0; key < ci.distinctCount(); ++key) {
        if (counts[key] > 0)
            out.push_back({key, counts[key]});
    }
    return out;
}

FilterValue GridData::keyValue(int column, uint32_t key)
{
    const ColumnIndex &ci = index(column);
    // The key's representative is a row that holds it, so the value is read back from the result.
    return FilterValue::of(table_->value(ci.representative(key), size_t(columns_[size_t(column)].field)));
}

QString GridData::keyText(int column, uint32_t key)
{
    const ColumnIndex &ci = index(column);
    const Value v = table_->value(ci.representative(key), size_t(columns_[size_t(column)].field));
    return isBlank(v) ? QString() : cellText(v, columns_[size_t(column)].presentation);
}

std::vector<char> GridData::passingKeys(int column)
{
    const auto found = state_.filters.find(column);
    if (found == state_.filters.end())
        return std::vector<char>(index(column).distinctCount(), 1);
    return allowedKeys(column, found->second);
}

std::vector<DistinctValue> GridData::distinctValues(int column)
{
    std::vector<DistinctValue> out;
    if (table_ == nullptr || column < 0 || column >= columnCount())
        return out;
    if (!isBound(column)) {
        // One blank entry stands for the whole column; a result without rows offers nothing.
        if (table_->rowCount() > 0)
            out.push_back({FilterValue::blank(), QString(), uint32_t(table_->rowCount())});
        return out;
    }
    for (const DistinctKey &d : distinctKeys(column))
        out.push_back({keyValue(column, d.key), keyText(column, d.key), d.count});
    return out;
}

QString GridData::filterValueText(int column, const FilterValue &v) const
{
    if (v.isBlank())
        return QStringLiteral("(空白)");
    Value value;
    value.kind = v.kind;
    value.number = v.number;
    value.text = v.text;
    const CellPresentation presentation =
        column >= 0 && column < columnCount() ? columns_[size_t(column)].presentation : CellPresentation{};
    return cellText(value, presentation);
}

QString GridData::filterText() const
{
    QStringList conditions;
    for (const auto &[column, filter] : state_.filters) {
        // activeFilters skips these columns too, so the text names no condition that has no
        // effect.
        if (column < 0 || column >= columnCount())
            continue;
        QStringList values;
        const int shown = std::min<int>(int(filter.values.size()), kMaxFilterValuesShown);
        for (int i = 0; i < shown; ++i)
            values << filterValueText(column, filter.values[size_t(i)]);
        QString text = columns_[size_t(column)].caption
                       + (filter.exclude ? QStringLiteral(" 不等于 ") : QStringLiteral(" = "))
                       + values.join(QStringLiteral(" 或 "));
        // The number is the total, not the remainder: of 10 values, 8 are spelled out and the text
        // ends with 10.
        if (int(filter.values.size()) > shown)
            text += QStringLiteral(" 或 …(共 %1 项)").arg(filter.values.size());
        conditions << text;
    }
    return conditions.join(QStringLiteral(" 且 "));
}

} // namespace tabrix::grid
