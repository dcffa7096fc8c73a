/*
 * Joins worksheets by nested loops over row numbers: the outermost loop scans its table, and each
 * later one asks its own table's key index for the rows that match a cell of an earlier loop.
 * runKeyJoin() has loopsOf() turn the join and the plan into loops, or refuse with an empty list
 * before a row is visited. Joiner then walks the loops depth first and notes one row number per
 * loop for each result row. Only after that walk do the row lists go to ResultTable::gathered(),
 * which builds the columns. A refusal is returned as nullopt, a result over the byte limit is
 * thrown as an error.
 */
#include "sheets/KeyJoin.h"

#include "sheets/QueryError.h"
#include "sheets/SheetTable.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace tabrix::sheets {

namespace {
// What a field holds besides empty cells: texts only, numbers only (numbers,
// dates, booleans), nothing, or both.
enum class FieldKind { Empty, Texts, Numbers, Mixed };

// Reads the column to its end, once per call. A column holding 7, an empty cell and the text "7"
// is Mixed; without the text it is Numbers.
FieldKind fieldKind(const ResultTable &data, size_t column)
{
    bool texts = false, numbers = false;
    for (size_t r = 0; r < data.rowCount(); ++r) {
        const ValueKind k = data.kind(r, column);
        texts = texts || k == ValueKind::Text;
        numbers = numbers || (k != ValueKind::Text && k != ValueKind::Null);
    }
    return texts && numbers ? FieldKind::Mixed
           : texts          ? FieldKind::Texts
           : numbers        ? FieldKind::Numbers
                            : FieldKind::Empty;
}

// Equal as the database's "=" sees two cells of fields of one kind.
bool equalCells(const ResultTable &a, size_t ra, size_t ca, const ResultTable &b, size_t rb, size_t cb)
{
    const ValueKind ka = a.kind(ra, ca), kb = b.kind(rb, cb);
    // Comes first so that two empty cells do not count as equal.
    if (ka == ValueKind::Null || kb == ValueKind::Null)
        return false;
    // The kinds are compared before the texts, so text() is not called on a number's cell.
    if (ka == ValueKind::Text || kb == ValueKind::Text)
        return ka == kb && a.text(ra, ca) == b.text(rb, cb);
    return a.number(ra, ca) == b.number(rb, cb);
}

// The loops with what each needs at run time: where a lookup's key comes
// from and the equalities to check once its row is known.
struct Loop {
    const SheetTable *table = nullptr;
    size_t lookupColumn = 0;
    // keyLoop is SIZE_MAX in a later loop until an equality supplies its key.
    size_t keyLoop = 0, keyColumn = 0; // the earlier loop and column whose cell is looked up
    struct Check {
        // otherLoop always lies before the loop that owns the check, so its current row is already
        // set when the check runs.
        size_t column, otherLoop, otherColumn;
    };
    std::vector<Check> checks;
};

// The loops of a plan; empty when the join cannot run as the plan says (runKeyJoin()).
std::vector<Loop> loopsOf(const KeyJoin &join, const std::vector<JoinLoop> &plan)
{
    const size_t n = join.tables.size();
    if (plan.size() != n || n == 0)
        return {};
    // SIZE_MAX marks a table that has no loop yet. With n loops and no table taken twice, every
    // table ends up with exactly one.
    std::vector<size_t> loopOfTable(n, SIZE_MAX);
    for (size_t i = 0; i < n; ++i) {
        // The range test must stay first, as the others index with the table number. The last one
        // demands a scan for loop 0 and a lookup for each later loop.
        if (plan[i].table >= n || loopOfTable[plan[i].table] != SIZE_MAX || !join.tables[plan[i].table]
            || plan[i].lookupColumn.has_value() != (i > 0))
            return {};
        loopOfTable[plan[i].table] = i;
    }
    std::vector<Loop> loops(n);
    for (size_t i = 0; i < n; ++i) {
        loops[i].table = join.tables[plan[i].table];
        if (i > 0) {
            if (*plan[i].lookupColumn >= loops[i].table->columnCount())
                return {};
            loops[i].lookupColumn = *plan[i].lookupColumn;
            loops[i].keyLoop = SIZE_MAX;
        }
    }
    for (const auto &[x, y] : join.equalities) {
        if (x.table >= n || y.table >= n || x.table == y.table || x.column >= join.tables[x.table]->columnCount()
            || y.column >= join.tables[y.table]->columnCount())
            return {};
        const FieldKind kx = fieldKind(join.tables[x.table]->data(), x.column);
        const FieldKind ky = fieldKind(join.tables[y.table]->data(), y.column);
        // An empty field goes with either kind, since its cells match nothing.
        if (kx == FieldKind::Mixed || ky == FieldKind::Mixed
            || (kx != ky && kx != FieldKind::Empty && ky != FieldKind::Empty))
            return {};
        // Checked in the later of its two loops, against the earlier one.
        const bool xLater = loopOfTable[x.table] > loopOfTable[y.table];
        const KeyJoin::ColumnRef &later = xLater ? x : y, &earlier = xLater ? y : x;
        Loop &loop = loops[loopOfTable[later.table]];
        const size_t earlierLoop = loopOfTable[earlier.table];
        // The first equality on the lookup column supplies the key, and the rest become checks. If
        // loop 2 looks up column 0 and must equal column 1 of loop 0 and column 3 of loop 1, in
        // that order, the key is loop 0's column 1 and the check is {0, 1, 3}.
        if (loop.keyLoop == SIZE_MAX && later.column == loop.lookupColumn) {
            loop.keyLoop = earlierLoop;
            loop.keyColumn = earlier.column;
        } else {
            loop.checks.push_back({later.column, earlierLoop, earlier.column});
        }
    }
    // visit() indexes with keyLoop, so a later loop left without a key refuses the whole join.
    for (size_t i = 1; i < n; ++i)
        if (loops[i].keyLoop == SIZE_MAX)
            return {};
    for (const KeyJoin::ColumnRef &c : join.selected)
        if (c.table >= n || c.column >= join.tables[c.table]->columnCount())
            return {};
    return loops;
}

// Holds the loops by reference, so they must outlive it.
class Joiner {
public:
    Joiner(const std::vector<Loop> &loops, size_t bytesPerRow, size_t byteLimit)
        : loops_(loops), current_(loops.size()), found_(loops.size()), maxRows_(byteLimit / bytesPerRow)
    {}

    // False when the rows outgrew the limit.
    bool run()
    {
        const SheetTable &first = *loops_[0].table;
        for (size_t r = 0; r < first.rowCount(); ++r) {
            current_[0] = uint32_t(r);
            if (!visit(1))
                return false;
        }
        return true;
    }

    // The rows found in each loop, one per result row.
    std::vector<std::vector<uint32_t>> &found() { return found_; }

private:
    // Expects current_ to be set for the loops before `level`. True means go on, even if nothing
    // matched; false means the row limit was hit and unwinds every loop.
    bool visit(size_t level)
    {
        if (level == loops_.size()) {
            // Tested before the row is added, so exactly maxRows_ rows still pass.
            if (found_[0].size() >= maxRows_)
                return false;
            for (size_t i = 0; i < level; ++i)
                found_[i].push_back(current_[i]);
            return true;
        }
        const Loop &loop = loops_[level];
        const ResultTable &keyData = loops_[loop.keyLoop].table->data();
        const size_t keyRow = current_[loop.keyLoop];
        std::span<const uint32_t> rows;
        switch (keyData.kind(keyRow, loop.keyColumn)) {
        case ValueKind::Null:
            return true;
        case ValueKind::Text:
            rows = loop.table->rowsWithText(loop.lookupColumn, keyData.text(keyRow, loop.keyColumn));
            break;
        default:
            rows = loop.table->rowsWithNumber(loop.lookupColumn, keyData.number(keyRow, loop.keyColumn));
            break;
        }
        const ResultTable &data = loop.table->data();
        for (uint32_t row : rows) {
            const auto holds = [&](const Loop::Check &check) {
                return equalCells(data, row, check.column, loops_[check.otherLoop].table->data(),
                                  current_[check.otherLoop], check.otherColumn);
            };
            if (!std::all_of(loop.checks.begin(), loop.checks.end(), holds))
                continue;
            // Deeper loops read this row for their keys and checks; the next candidate overwrites
            // it.
            current_[level] = row;
            if (!visit(level + 1))
                return false;
        }
        return true;
    }

    const std::vector<Loop> &loops_;
    std::vector<uint32_t> current_;
    std::vector<std::vector<uint32_t>> found_;
    size_t maxRows_;
};
} // namespace

std::optional<ResultTable> runKeyJoin(const KeyJoin &join, const std::vector<JoinLoop> &plan, std::vector<Field> fields,
                                      size_t byteLimit)
{
    const std::vector<Loop> loops = loopsOf(join, plan);
    if (loops.empty() || fields.size() != join.selected.size())
        return std::nullopt;
    // Each column is a worksheet field as it is.
    for (size_t c = 0; c < fields.size(); ++c) {
        const KeyJoin::ColumnRef &from = join.selected[c];
        // The column numbers need no test here because loopsOf() has checked them.
        fields[c].type = join.tables[from.table]->data().field(from.column).type;
    }
    // Each result row costs its place in every loop and at least a kind and
    // a payload per column.
    const size_t bytesPerRow = loops.size() * sizeof(uint32_t) + fields.size() * (1 + sizeof(uint64_t));
    // With 2 loops and 3 columns a row counts 2 * 4 + 3 * 9 = 35 bytes, so a limit of 1000 allows
    // 28 rows.
    Joiner joiner(loops, bytesPerRow, byteLimit);
    if (!joiner.run())
        throw resultTooLargeError(byteLimit);

    // Turns the plan round, from table to loop, because found() is ordered by loop while the
    // selected columns name tables.
    std::vector<size_t> loopOfTable(join.tables.size());
    for (size_t i = 0; i < plan.size(); ++i)
        loopOfTable[plan[i].table] = i;
    std::vector<ResultTable::CellSource> sources;
    sources.reserve(join.selected.size());
    for (const KeyJoin::ColumnRef &c : join.selected)
        sources.push_back({&join.tables[c.table]->data(), c.column, joiner.found()[loopOfTable[c.table]]});
    std::optional<ResultTable> result = ResultTable::gathered(std::move(fields), sources, byteLimit);
    // The row limit rests on a least size per row, so the finished columns can still exceed the
    // byte limit.
    if (!result)
        throw resultTooLargeError(byteLimit);
    return result;
}

} // namespace tabrix::sheets
