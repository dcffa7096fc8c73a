#pragma once
// The rows of one query result, in memory and column by column: what the engine
// produces and the result grid shows and edits. Edits change only this copy:
// copies of a table share their columns until one of them changes a column,
// which then gets its own (so a result that is a whole worksheet costs no
// memory until it is edited).

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tabrix::sheets {

// Field types with the names of the data-access layer the rest of the program
// tests against. The engine produces ftFloat, ftCurrency, ftDateTime,
// ftBoolean and ftWideString; the others exist so callers can name them.
enum class FieldType : uint8_t {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftLargeint,
    ftWideString,
    ftFMTBcd,
    ftWideMemo,
};

// "ftFloat", "ftWideString", ...
std::string_view fieldTypeName(FieldType type);

// Numeric fields are those of integer, word, float or currency type; no other
// type (not smallint, largeint, BCD, boolean, dates or texts) is numeric.
bool isNumericFieldType(FieldType type);

struct Field {
    std::string name;
    FieldType type = FieldType::ftWideString;
};

enum class ValueKind : uint8_t { Null = 0, Number, Text, Boolean, DateTime };

// One cell of a result. For DateTime, `number` is the date serial counted in
// days from 1899-12-30 (fractions are the time of day); for Boolean it is 0 or 1.
// `text` points into the table and stays valid until the table is changed.
struct Value {
    ValueKind kind = ValueKind::Null;
    double number = 0;
    std::string_view text;

    bool isNull() const { return kind == ValueKind::Null; }
};

class ResultTable {
public:
    ResultTable() = default;
    explicit ResultTable(std::vector<Field> fields);

    size_t columnCount() const { return fields_.size(); }
    size_t rowCount() const { return rows_; }
    const std::vector<Field> &fields() const { return fields_; }
    const Field &field(size_t column) const { return fields_.at(column); }
    // Changes a field's type (the engine types a column once all its rows are in).
    void setFieldType(size_t column, FieldType type) { fields_.at(column).type = type; }

    // --- Reading (row and column must be in range).
    ValueKind kind(size_t row, size_t column) const { return columns_[column]->kinds[row]; }
    Value value(size_t row, size_t column) const;
    // The number of a Number, DateTime or Boolean cell; 0 for others.
    double number(size_t row, size_t column) const;
    std::string_view text(size_t row, size_t column) const;
    // Asks the processor to fetch the cells of a row (their kinds and numbers
    // or text places) ahead of their use: rows read in no order otherwise wait
    // for memory once per column.
    void prefetchRow(size_t row) const;
    // The same for the bytes of the row's texts (once prefetchRow() brought
    // their places in).
    void prefetchRowTexts(size_t row) const;

    // --- Building: append a row of nulls, then set its cells; or append a
    // row with its cells (one per column, missing ones null) in one step.
    void reserveRows(size_t rows);
    size_t appendRow();
    size_t appendRow(std::span<const Value> cells);

    // --- Building from other tables: column c of the new table holds, for
    // each of its rows i, the cell of column `sources[c].column` of
    // `*sources[c].table` at row `sources[c].rows[i]` (every `rows` as long as
    // the new table). Nothing when the table would take more than `byteLimit`
    // bytes, found before anything is copied.
    struct CellSource {
        const ResultTable *table = nullptr;
        size_t column = 0;
        std::span<const uint32_t> rows;
    };
    static std::optional<ResultTable> gathered(std::vector<Field> fields, std::span<const CellSource> sources,
                                               size_t byteLimit);

    // --- Setting cells (building and editing).
    void setNull(size_t row, size_t column);
    void setNumber(size_t row, size_t column, double value);
    void setText(size_t row, size_t column, std::string_view utf8);
    void setBoolean(size_t row, size_t column, bool value);
    void setDateTime(size_t row, size_t column, double serial);
    void setValue(size_t row, size_t column, const Value &value);

    // --- Removing rows (editing): the rows at the given positions, ascending
    // and without repeats; the rows after them move up. Throws
    // std::out_of_range (and removes nothing) for a position past the end.
    void removeRows(const std::vector<size_t> &ascendingRows);

    // Bytes held by the table, its shared columns included (for memory reports).
    size_t memoryUsage() const;

private:
    struct Column {
        std::vector<ValueKind> kinds;
        std::vector<uint64_t> payload; // double bits, or text offset << 24 | length
        std::string arena;             // text bytes
    };
    void put(size_t row, size_t column, ValueKind kind, uint64_t payload);
    // The column to change, made this table's own first when it is shared.
    Column &writable(size_t column);

    std::vector<Field> fields_;
    std::vector<std::shared_ptr<Column>> columns_; // never null

    size_t rows_ = 0;
};

// The readers are inline: the database and the writers call them per cell.

inline Value ResultTable::value(size_t row, size_t column) const
{
    Value v;
    v.kind = columns_[column]->kinds[row];
    if (v.kind == ValueKind::Text)
        v.text = text(row, column);
    else if (v.kind != ValueKind::Null)
        v.number = number(row, column);
    return v;
}

inline double ResultTable::number(size_t row, size_t column) const
{
    const Column &c = *columns_[column];
    const ValueKind k = c.kinds[row];
    if (k == ValueKind::Null || k == ValueKind::Text)
        return 0;
    double v = 0;
    std::memcpy(&v, &c.payload[row], sizeof v);
    return v;
}

inline std::string_view ResultTable::text(size_t row, size_t column) const
{
    const Column &c = *columns_[column];
    if (c.kinds[row] != ValueKind::Text)
        return {};
    const uint64_t p = c.payload[row];
    constexpr uint64_t lengthMask = (uint64_t(1) << 24) - 1;
    return std::string_view(c.arena.data() + (p >> 24), size_t(p & lengthMask));
}

inline void ResultTable::prefetchRowTexts(size_t row) const
{
    for (const auto &c : columns_)
        if (c->kinds[row] == ValueKind::Text)
            __builtin_prefetch(c->arena.data() + (c->payload[row] >> 24));
}

inline void ResultTable::prefetchRow(size_t row) const
{
    for (const auto &c : columns_) {
        __builtin_prefetch(c->kinds.data() + row);
        __builtin_prefetch(c->payload.data() + row);
    }
}

} // namespace tabrix::sheets
