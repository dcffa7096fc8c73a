/*
 * Computes the footer and group-footer values on demand and turns them, and the group rows, into
 * text. Both computations call ensureOrder first, because they read the filtered records and the
 * groups, and then return early unless their own dirty flag is set. The footer hands each column
 * to summarize, while group summaries for bound columns collect cell totals in the innermost
 * groups and add them up through the tree. The public functions go through these steps themselves,
 * so a caller needs no preparing call.
 */
#include "grid/core/GridData.h"

#include "grid/core/ValueText.h"

namespace tabrix::grid {

// The footer and group-footer summaries of GridData, and the texts of group rows.

// The footer runs over the records in result order (reading the columns front
// to back), so that sorting and grouping change neither its cost nor its value.
void GridData::ensureFooter()
{
    ensureOrder();
    if (!footerDirty_)
        return;
    footerDirty_ = false;
    footer_.assign(columns_.size(), {});
    const uint32_t *all = filtered_.data();
    for (size_t c = 0; c < columns_.size(); ++c) {
        const ColumnSettings &s = columns_[c];
        // Passed as a callback, so that an index is built when summarize asks for it and not for
        // each column up front.
        const IndexProvider provider = [this, c]() -> const ColumnIndex & { return index(int(c)); };
        footer_[c] = summarize(table_.get(), isBound(int(c)) ? s.field : -1, s.footerKind, all, all + filtered_.size(),
                               provider);
    }
}

void GridData::ensureGroupSummaries()
{
    ensureOrder();
    if (!groupSummariesDirty_)
        return;
    groupSummariesDirty_ = false;
    // Columns without a group footer keep an empty list, which groupSummary answers with a default
    // value.
    groupSummaries_.assign(columns_.size(), {});
    if (groups_.empty())
        return;
    // The innermost group of every record.
    groupOf_.resize(table_->rowCount());
    // Groups with children are skipped, so a record maps to its deepest group: if group 0 covers
    // [0, 5) with children [0, 3) and [3, 5), the children write the entries. Entries of records
    // outside the filter are not set here; groupSummariesOf must therefore look up filtered
    // records and no others.
    for (uint32_t g = 0; g < groups_.size(); ++g) {
        const GroupInfo &info = groups_[g];
        if (info.childEnd > info.childBegin)
            continue;
        for (uint32_t i = info.begin; i < info.end; ++i)
            groupOf_[records_[i]] = g;
    }
    for (int c = 0; c < columnCount(); ++c) {
        if (columns_[size_t(c)].groupFooterKind != SummaryKind::skNone)
            groupSummaries_[size_t(c)] = groupSummariesOf(c);
    }
}

// One column's group summaries: the cells are read once in result order into
// the innermost groups, whose totals then add up into their parents.
std::vector<SummaryValue> GridData::groupSummariesOf(int column)
{
    const SummaryKind kind = columns_[size_t(column)].groupFooterKind;
    std::vector<SummaryValue> out(groups_.size());
    // A count needs the group's range but no cell, and an unbound column has no cells to read, so
    // both are answered from the range with field -1 and no index provider.
    if (kind == SummaryKind::skCount || !isBound(column)) {
        const uint32_t *all = records_.data();
        for (size_t g = 0; g < groups_.size(); ++g)
            out[g] = summarize(table_.get(), -1, kind, all + groups_[g].begin, all + groups_[g].end, {});
        return out;
    }
    // Running totals of one group. Dates take part in the extremes but not in the sum, hence two
    // counters: the cells 4, 6 and a date give numbers = 2 and ordered = 3, and the average is 10
    // / 2 = 5.
    struct Total {
        double sum = 0;
        double min = 0;
        double max = 0;
        uint32_t numbers = 0; // Number cells (sum, average)
        uint32_t ordered = 0; // Number and DateTime cells (min, max)
        bool minIsDate = false;
        bool maxIsDate = false;
        bool text = false;
        void take(double v, bool date)
        {
            // The first value is taken whatever it is, because the initial 0 is no real extreme:
            // for 5 and 7, a plain comparison would leave min at 0. On a tie the earlier value
            // keeps its date flag.
            if (ordered == 0 || v < min) {
                min = v;
                minIsDate = date;
            }
            if (ordered == 0 || v > max) {
                max = v;
                maxIsDate = date;
            }
            ++ordered;
        }
    };
    std::vector<Total> totals(groups_.size());
    const size_t field = size_t(columns_[size_t(column)].field);
    for (uint32_t row : filtered_) {
        Total &t = totals[groupOf_[row]];
        switch (table_->kind(row, field)) {
        case sheets::ValueKind::Number: {
            const double v = table_->number(row, field);
            t.sum += v;
            ++t.numbers;
            t.take(v, false);
            break;
        }
        case sheets::ValueKind::DateTime:
            t.take(table_->number(row, field), true);
            break;
        case sheets::ValueKind::Text:
            // Empty texts do not count, so a group holding nothing else gets no minimum or
            // maximum.
            t.text = t.text || !table_->text(row, field).empty();
            break;
        default:
            break;
        }
    }
    // Parents from their children, innermost levels first (children have larger ids).
    for (size_t g = groups_.size(); g-- > 0;) {
        // Going down through the ids, a child's total already contains its own children when it is
        // added here. A group without children has an empty child range and keeps what the cells
        // gave it.
        const GroupInfo &info = groups_[g];
        for (uint32_t child = info.childBegin; child < info.childEnd; ++child) {
            const Total &c = totals[child];
            Total &t = totals[g];
            t.sum += c.sum;
            t.numbers += c.numbers;
            t.text = t.text || c.text;
            // A child without numbers or dates still has 0 as min and max, which must not reach
            // the parent: beside a child ranging from 3 to 8 it would turn the minimum into 0.
            if (c.ordered > 0) {
                if (t.ordered == 0 || c.min < t.min) {
                    t.min = c.min;
                    t.minIsDate = c.minIsDate;
                }
                if (t.ordered == 0 || c.max > t.max) {
                    t.max = c.max;
                    t.maxIsDate = c.maxIsDate;
                }
                t.ordered += c.ordered;
            }
        }
    }
    const IndexProvider provider = [this, column]() -> const ColumnIndex & { return index(column); };
    for (size_t g = 0; g < groups_.size(); ++g) {
        const Total &t = totals[g];
        SummaryValue &v = out[g];
        switch (kind) {
        case SummaryKind::skSum:
            // A sum is a number even when the group has no number cells, then 0; the average keeps
            // its default value in that case, which avoids a division by zero.
            v.kind = SummaryValue::Kind::Number;
            v.number = t.sum;
            break;
        case SummaryKind::skAverage:
            if (t.numbers > 0) {
                v.kind = SummaryValue::Kind::Number;
                v.number = t.sum / double(t.numbers);
            }
            break;
        case SummaryKind::skMin:
        case SummaryKind::skMax: {
            const bool wantMax = kind == SummaryKind::skMax;
            if (t.ordered > 0) {
                // Numbers and dates can mix in one column, so each extreme has its own flag: of
                // the number 12 and the date serial 45000, the minimum is a number and the maximum
                // a date.
                const bool date = wantMax ? t.maxIsDate : t.minIsDate;
                v.kind = date ? SummaryValue::Kind::DateTime : SummaryValue::Kind::Number;
                v.number = wantMax ? t.max : t.min;
            } else if (t.text) { // texts only: in the column's order, over the group's records
                // begin and end are positions in view order, so they apply to records_ and not to
                // filtered_.
                const uint32_t *all = records_.data();
                v = summarize(table_.get(), int(field), kind, all + groups_[g].begin, all + groups_[g].end, provider);
            }
            break;
        }
        default:
            break;
        }
    }
    return out;
}

SummaryValue GridData::footerSummary(int column)
{
    ensureFooter();
    return column >= 0 && size_t(column) < footer_.size() ? footer_[size_t(column)] : SummaryValue{};
}

SummaryValue GridData::groupSummary(uint32_t group, int column)
{
    ensureGroupSummaries();
    if (column < 0 || size_t(column) >= groupSummaries_.size())
        return {};
    const auto &values = groupSummaries_[size_t(column)];
    return group < values.size() ? values[group] : SummaryValue{};
}

QString GridData::footerText(int column)
{
    if (column < 0 || column >= columnCount())
        return QString();
    const ColumnSettings &c = columns_[size_t(column)];
    return summaryText(table_.get(), c.field, footerSummary(column), c.footerFormat);
}

QString GridData::groupFooterText(uint32_t group, int column)
{
    if (column < 0 || column >= columnCount())
        return QString();
    const ColumnSettings &c = columns_[size_t(column)];
    return summaryText(table_.get(), c.field, groupSummary(group, column), c.groupFooterFormat);
}

QString GridData::groupValueText(uint32_t group)
{
    ensureOrder();
    if (group >= groups_.size())
        return QString();
    // The records of a group share its value, so the first one stands for them; this relies on a
    // group having at least one record.
    return displayText(records_[groups_[group].begin], groupColumn(group));
}

QString GridData::groupRowText(uint32_t group)
{
    ensureOrder();
    if (group >= groups_.size())
        return QString();
    const int column = groupColumn(group);
    const QString caption = column >= 0 && column < columnCount() ? columns_[size_t(column)].caption : QString();
    QString value = groupValueText(group);
    // Gives blanks the same wording as filterValueText, so that the row does not show a gap before
    // the count.
    if (value.isEmpty())
        value = QStringLiteral("(空白)");
    return QStringLiteral("%1 : %2 (%3)").arg(caption, value).arg(groups_[group].recordCount());
}

} // namespace tabrix::grid
