#pragma once
// A worksheet read as a table, the way the query engine shows it: the first used
// row gives the field names, the rows below it the records, each column typed
// from all its cells.
//
// - Area: from the first to the last row and column holding a value (cells
//   that only carry a style do not count). Empty rows inside the area stay as
//   rows of nulls.
// - Names: the header cell's text as shown; a blank header gives "F" and the
//   column's number in the table from 1; a name met again (letters compared
//   without regard to case) gets the smallest number from 1 that makes it
//   unique: 姓名, 姓名1, 姓名2.
// - Types: only numbers -> ftFloat, or ftCurrency when every number carries a
//   currency format; only dates (numbers in a date format) -> ftDateTime; only
//   booleans -> ftBoolean; anything else -> ftWideString, in which numbers,
//   dates and booleans are written as the sheet shows them in the General
//   format. Error cells are null, and so is a number that is not a number (NaN),
//   as the database reads it. A column without values is ftWideString.
// - A worksheet without any value reads as one field F1 and no records.

#include "sheets/ResultTable.h"
#include "workbook/Workbook.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tabrix::sheets {

// The most columns one table may have (the database's own limit).
inline constexpr size_t kMaxTableColumns = 2000;
// The most cells (rows x columns) of a table's area: two values far apart must
// not make a dense table of billions of empty cells.
inline constexpr size_t kMaxTableCells = 100'000'000;

class SheetTable {
public:
    explicit SheetTable(ResultTable data);
    // Not copied nor moved: its indexes point at its own texts.
    SheetTable(const SheetTable &) = delete;
    SheetTable &operator=(const SheetTable &) = delete;

    const ResultTable &data() const { return data_; }
    size_t rowCount() const { return data_.rowCount(); }
    size_t columnCount() const { return data_.columnCount(); }

    // The rows (ascending) whose cell in `column` holds the number `value`
    // (numbers, dates and booleans; -0 equals 0, NaN equals nothing, as in the
    // database), or the text `text` compared byte for byte. The index of a
    // column is built on first use; the view stays valid while the table lives.
    std::span<const uint32_t> rowsWithNumber(size_t column, double value) const;
    std::span<const uint32_t> rowsWithText(size_t column, std::string_view text) const;
    // The rows whose cell in `column` has the loose key `looseKey` (LooseKey.h;
    // numbers by their General-format text). Built on first use, like the above.
    std::span<const uint32_t> rowsWithLooseKey(size_t column, const std::string &looseKey) const;

    // Every row, in the order the database sorts the column's values: empty
    // cells first, then numbers (also dates and booleans) by value, then
    // texts byte for byte; equal values in row order, as the database's own
    // sort leaves them. Built on first use, like the above.
    std::span<const uint32_t> rowsInOrder(size_t column) const;

    // Bytes held (cells and indexes).
    size_t memoryUsage() const;

private:
    // The rows of each distinct value of a column, found by one probe of a flat
    // open-addressing table (joins look up every row's key; a lookup should
    // touch a few cache lines, not a chain of nodes).
    struct ColumnIndex {
        bool built = false;
        // A value and its rows. The value is held in the slot, so that a
        // lookup compares it there: a number's bits, a text of up to 8 bytes
        // itself, a longer text by where its bytes lie in the table.
        struct Slot {
            uint32_t hash = 0;
            uint32_t count = 0; // rows with this value; 0: an empty slot
            uint32_t first = 0; // count 1: the row itself; otherwise where its rows start in `rows`
            uint32_t shape = 0; // text: its length and kTextShape; number: kNumberShape
            uint64_t value = 0;
        };
        std::vector<Slot> slots;    // a power of two, at most 7/10 in use
        std::vector<uint32_t> rows; // the rows of values met more than once, ascending per value
    };
    const ColumnIndex &index(size_t column) const;
    struct IndexKey;
    const ColumnIndex::Slot *findSlot(size_t column, const IndexKey &key) const;
    std::span<const uint32_t> rowsOf(size_t column, const ColumnIndex::Slot *slot) const;
    struct LooseIndex {
        bool built = false;
        std::unordered_map<std::string, std::vector<uint32_t>> rows; // rows ascending per key
        size_t bytes = 0;                                            // held, counted once when built
    };
    const LooseIndex &looseIndex(size_t column) const;

    ResultTable data_;
    mutable std::vector<ColumnIndex> indexes_;
    mutable std::vector<std::vector<uint32_t>> orders_; // rowsInOrder(), empty until built
    mutable std::vector<LooseIndex> looseIndexes_;
};

// The field names for a header row: blanks named F1, F2, ... by position,
// repeats made unique (see above).
// The loose key of a cell value as loose_key() computes it: null cells have
// none (empty), numbers, dates and booleans go by their General-format number.
std::string looseKeyOf(const Value &value);

std::vector<std::string> uniqueFieldNames(std::vector<std::string> headers);

// Reads the worksheet as a table. Throws QueryError when its area has more
// columns or cells than a table may have.
std::shared_ptr<const SheetTable> buildSheetTable(const workbook::Worksheet &sheet, workbook::DateSystem dateSystem);
// The same, taking the cells out of the worksheet while the table is filled
// (Worksheet::drainCells), so that the worksheet's cells and the table are not
// held whole at the same time. The worksheet keeps its name, merges and layout
// but no cells (none either when this throws).
std::shared_ptr<const SheetTable> buildSheetTable(workbook::Worksheet &&sheet, workbook::DateSystem dateSystem);

} // namespace tabrix::sheets
