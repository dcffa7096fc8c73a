/*
 * Keeps each column as parallel arrays of kinds and 64-bit payloads plus one string of text bytes.
 * The kind decides how a payload is read: as the bits of a double, or as a text's place in that
 * string. Rows arrive through appendRow() or gathered(), while the cell setters all end in put().
 * Changes to an existing table obtain the column from writable() first, so tables sharing it don't
 * see them. Both arrays of every column must stay rows_ long.
 */
#include "sheets/ResultTable.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tabrix::sheets {

namespace {
constexpr const char *kTypeNames[] = {
    "ftUnknown",  "ftString", "ftSmallint", "ftInteger",  "ftWord",       "ftBoolean", "ftFloat",
    "ftCurrency", "ftBCD",    "ftDate",     "ftTime",     "ftDateTime",   "ftBytes",   "ftVarBytes",
    "ftAutoInc",  "ftBlob",   "ftMemo",     "ftLargeint", "ftWideString", "ftFMTBcd",  "ftWideMemo",
};
// Catches a missing or extra name, but not a wrong order: names are found by enumerator value, so
// both lists must keep the same sequence.
static_assert(sizeof kTypeNames / sizeof kTypeNames[0] == size_t(FieldType::ftWideMemo) + 1);

// The low 24 bits of a text payload hold its length, so a longer text is cut to 16777215 bytes
// rather than spilling into the offset bits.
constexpr size_t kMaxTextLength = (size_t(1) << 24) - 1;

uint64_t doubleBits(double v)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}
} // namespace

std::string_view fieldTypeName(FieldType type)
{
    const auto index = size_t(type);
    return index < std::size(kTypeNames) ? kTypeNames[index] : "ftUnknown";
}

bool isNumericFieldType(FieldType type)
{
    return type == FieldType::ftInteger || type == FieldType::ftWord || type == FieldType::ftFloat
           || type == FieldType::ftCurrency;
}

ResultTable::ResultTable(std::vector<Field> fields) : fields_(std::move(fields))
{
    columns_.reserve(fields_.size());
    for (size_t c = 0; c < fields_.size(); ++c)
        columns_.push_back(std::make_shared<Column>());
}

// Detaches a shared column by copying it whole, texts included, and later calls find a count of
// one and copy nothing. The index is not checked here, so callers check it or loop within
// columns_.
ResultTable::Column &ResultTable::writable(size_t column)
{
    std::shared_ptr<Column> &c = columns_[column];
    // Only this table holds it when the count is one, and then nobody else can come to hold it.
    if (c.use_count() > 1)
        c = std::make_shared<Column>(*c);
    return *c;
}

void ResultTable::reserveRows(size_t rows)
{
    for (size_t column = 0; column < columns_.size(); ++column) {
        Column &c = writable(column);
        c.kinds.reserve(rows);
        c.payload.reserve(rows);
    }
}

size_t ResultTable::appendRow()
{
    for (size_t column = 0; column < columns_.size(); ++column) {
        Column &c = writable(column);
        c.kinds.push_back(ValueKind::Null);
        c.payload.push_back(0);
    }
    return rows_++;
}

// Cells beyond the last column are ignored. The row is counted only after every column has grown
// by one entry.
size_t ResultTable::appendRow(std::span<const Value> cells)
{
    for (size_t c = 0; c < columns_.size(); ++c) {
        Column &column = writable(c);
        const Value value = c < cells.size() ? cells[c] : Value{};
        uint64_t payload = 0;
        if (value.kind == ValueKind::Text) {
            const size_t length = std::min(value.text.size(), kMaxTextLength);
            // The offset is taken before the bytes are appended, so it points at their start. With
            // 5 bytes already stored, a 3-byte text gets 5 << 24 | 3 = 83886083.
            payload = uint64_t(column.arena.size()) << 24 | length;
            column.arena.append(value.text.data(), length);
        } else if (value.kind != ValueKind::Null) {
            payload = doubleBits(value.number);
        }
        column.kinds.push_back(value.kind);
        column.payload.push_back(payload);
    }
    return rows_++;
}

// Works in two passes: the first checks the sources and adds up the text bytes, the second copies.
// Row numbers within a source are not checked, so the caller must keep them below that table's row
// count.
std::optional<ResultTable> ResultTable::gathered(std::vector<Field> fields, std::span<const CellSource> sources,
                                                 size_t byteLimit)
{
    if (sources.size() != fields.size())
        throw std::invalid_argument("one source per gathered column");
    const size_t rows = sources.empty() ? 0 : sources.front().rows.size();
    // What the table will hold, texts included, before any of it is made.
    std::vector<size_t> textBytes(sources.size(), 0);
    size_t total = 0;
    for (size_t c = 0; c < sources.size(); ++c) {
        const CellSource &s = sources[c];
        if (s.rows.size() != rows || s.column >= s.table->columnCount())
            throw std::invalid_argument("gathered rows of another length or a column out of range");
        const Column &from = *s.table->columns_[s.column];
        // Without stored bytes, any texts in the column are empty and add nothing, so the scan
        // over its rows can be skipped.
        if (from.arena.empty())
            continue;
        for (uint32_t r : s.rows)
            if (from.kinds[r] == ValueKind::Text)
                textBytes[c] += size_t(from.payload[r] & kMaxTextLength);
        total += textBytes[c];
        // Stopping here also keeps total within byteLimit, so the subtraction after the loop
        // cannot wrap around.
        if (total > byteLimit)
            return std::nullopt;
    }
    // Each cell takes 9 bytes, one for its kind and eight for its payload. Dividing avoids a
    // product that could overflow: with a limit of 1000, 100 text bytes and 2 columns, 900 / 18
    // allows 50 rows. The max() prevents division by zero when there are no columns.
    if (rows > (byteLimit - total) / std::max<size_t>(1, sources.size() * (1 + sizeof(uint64_t))))
        return std::nullopt;

    ResultTable table(std::move(fields));
    table.rows_ = rows;
    for (size_t c = 0; c < sources.size(); ++c) {
        const CellSource &s = sources[c];
        const Column &from = *s.table->columns_[s.column];
        // The constructor has just made these columns and nobody shares them, so writable() is not
        // needed.
        Column &to = *table.columns_[c];
        to.kinds.resize(rows);
        to.payload.resize(rows);
        to.arena.reserve(textBytes[c]);
        for (size_t i = 0; i < rows; ++i) {
            const uint32_t r = s.rows[i];
            const ValueKind kind = from.kinds[r];
            uint64_t payload = from.payload[r];
            if (kind == ValueKind::Text) {
                const size_t length = size_t(payload & kMaxTextLength);
                const size_t offset = to.arena.size();
                to.arena.append(from.arena.data() + (payload >> 24), length);
                // The text now lies elsewhere, so its offset is rebuilt. Payloads of other kinds
                // are copied bit for bit.
                payload = uint64_t(offset) << 24 | length;
            }
            to.kinds[i] = kind;
            to.payload[i] = payload;
        }
    }
    return table;
}

// The range check comes before writable(), so a bad position never causes a shared column to be
// copied.
void ResultTable::put(size_t row, size_t column, ValueKind kind, uint64_t payload)
{
    if (row >= rows_ || column >= columns_.size())
        throw std::out_of_range("result cell out of range");
    Column &c = writable(column);
    c.kinds[row] = kind;
    c.payload[row] = payload;
}

void ResultTable::setNull(size_t row, size_t column)
{
    put(row, column, ValueKind::Null, 0);
}

void ResultTable::setNumber(size_t row, size_t column, double value)
{
    put(row, column, ValueKind::Number, doubleBits(value));
}

void ResultTable::setText(size_t row, size_t column, std::string_view utf8)
{
    // Checked here as well as in put(), because writable() indexes the column before put() is
    // reached.
    if (column >= columns_.size())
        throw std::out_of_range("result cell out of range");
    Column &c = writable(column);
    const size_t length = std::min(utf8.size(), kMaxTextLength);
    const size_t offset = c.arena.size();
    // New text always goes at the end. Bytes of a text it replaces stay in the arena, so repeated
    // edits make the arena grow.
    c.arena.append(utf8.data(), length);
    put(row, column, ValueKind::Text, uint64_t(offset) << 24 | length);
}

void ResultTable::setBoolean(size_t row, size_t column, bool value)
{
    put(row, column, ValueKind::Boolean, doubleBits(value ? 1.0 : 0.0));
}

void ResultTable::setDateTime(size_t row, size_t column, double serial)
{
    put(row, column, ValueKind::DateTime, doubleBits(serial));
}

void ResultTable::setValue(size_t row, size_t column, const Value &value)
{
    switch (value.kind) {
    case ValueKind::Null:
        setNull(row, column);
        break;
    case ValueKind::Number:
        setNumber(row, column, value.number);
        break;
    case ValueKind::Text:
        setText(row, column, value.text);
        break;
    case ValueKind::Boolean:
        // Any nonzero number is stored as 1.
        setBoolean(row, column, value.number != 0);
        break;
    case ValueKind::DateTime:
        setDateTime(row, column, value.number);
        break;
    }
}

void ResultTable::removeRows(const std::vector<size_t> &ascendingRows)
{
    if (ascendingRows.empty())
        return;
    // The whole list is checked before any column changes. A repeated position would lower rows_
    // by more than the columns shrink.
    for (size_t i = 0; i < ascendingRows.size(); ++i) {
        if (ascendingRows[i] >= rows_ || (i > 0 && ascendingRows[i] <= ascendingRows[i - 1]))
            throw std::out_of_range("rows to remove out of range or order");
    }
    for (size_t column = 0; column < columns_.size(); ++column) {
        Column &c = writable(column);
        // Rows before the first removed one stay in place, so compaction starts there. Removing 1
        // and 3 from five rows moves row 2 to 1 and row 4 to 2, leaving write at 3, the new
        // length. Text bytes are not moved, so the payloads stay valid.
        size_t write = ascendingRows.front();
        size_t next = 0;
        for (size_t read = write; read < rows_; ++read) {
            if (next < ascendingRows.size() && ascendingRows[next] == read) {
                ++next;
                continue;
            }
            c.kinds[write] = c.kinds[read];
            c.payload[write] = c.payload[read];
            ++write;
        }
        c.kinds.resize(write);
        c.payload.resize(write);
    }
    rows_ -= ascendingRows.size();
}

size_t ResultTable::memoryUsage() const
{
    size_t bytes = 0;
    for (const auto &column : columns_) {
        const Column &c = *column;
        // Counts capacity, not size, so reserved room is included. A column shared by two tables
        // is counted in full by both.
        bytes += c.kinds.capacity() + c.payload.capacity() * sizeof(uint64_t) + c.arena.capacity();
    }
    return bytes;
}

} // namespace tabrix::sheets
