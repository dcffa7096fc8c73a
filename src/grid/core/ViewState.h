#pragma once
// What the user has set on the grid's view: value filters per column, the sort
// column, the group-by columns and which groups are expanded. Columns are
// addressed by their position in the view.

#include "sheets/ResultTable.h"

#include <map>
#include <string>
#include <unordered_set>
#include <vector>

namespace tabrix::grid {

// One value a filter lets through. Blanks (null cells and empty texts) are one
// value, of kind Null.
struct FilterValue {
    sheets::ValueKind kind = sheets::ValueKind::Null;
    double number = 0;
    std::string text;

    static FilterValue blank() { return {}; }
    static FilterValue of(const sheets::Value &v);
    bool isBlank() const { return kind == sheets::ValueKind::Null; }
    bool operator==(const FilterValue &) const = default;
};

// A key that is equal for equal values (blanks alike); used to compare values
// across kinds and to name groups.
std::string valueKey(const sheets::Value &v);
std::string valueKey(const FilterValue &v);

// The values of one column that the filter lets through: the values listed,
// or with `exclude` every value but those listed (the shorter list of what was
// ticked or left unticked).
struct ColumnFilter {
    std::vector<FilterValue> values;
    bool exclude = false;

    // No values: no filter (an exclusion of nothing lets everything through).
    bool isEmpty() const { return values.empty(); }
    bool operator==(const ColumnFilter &) const = default;
};

struct SortState {
    int column = -1; // -1: not sorted
    bool descending = false;
    bool operator==(const SortState &) const = default;
};

struct GroupLevel {
    int column = -1;
    bool descending = false;
    bool operator==(const GroupLevel &) const = default;
};

// Which groups are expanded: all by default or none by default, except the
// groups named in `toggled` (by their path of value keys).
struct Expansion {
    bool allExpanded = false;
    std::unordered_set<std::string> toggled;
};

enum class GroupFooterMode { gfInvisible, gfVisibleWhenExpanded, gfAlwaysVisible };

struct ViewState {
    std::map<int, ColumnFilter> filters; // only non-empty filters
    SortState sort;
    std::vector<GroupLevel> groups; // outermost first
    Expansion expansion;
    GroupFooterMode groupFooters = GroupFooterMode::gfAlwaysVisible;
};

} // namespace tabrix::grid
