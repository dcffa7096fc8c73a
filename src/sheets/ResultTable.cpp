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
static_assert(sizeof kTypeNames / sizeof kTypeNames[0] == size_t(FieldType::ftWideMemo) + 1);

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

size_t ResultTable::appendRow(std::span<const Value> cells)
{
    for (size_t c = 0; c < columns_.size(); ++c) {
        Column &column = writable(c);
        const Value value = c < cells.size() ? cells[c] : Value{};
        uint64_t payload = 0;
        if (value.kind == ValueKind::Text) {
            const size_t length = std::min(value.text.size(), kMaxTextLength);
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
    if (column >= columns_.size())
        throw std::out_of_range("result cell out of range");
    Column &c = writable(column);
    const size_t length = std::min(utf8.size(), kMaxTextLength);
    const size_t offset = c.arena.size();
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
    for (size_t i = 0; i < ascendingRows.size(); ++i) {
        if (ascendingRows[i] >= rows_ || (i > 0 && ascendingRows[i] <= ascendingRows[i - 1]))
            throw std::out_of_range("rows to remove out of range or order");
    }
    for (size_t column = 0; column < columns_.size(); ++column) {
        Column &c = writable(column);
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
        bytes += c.kinds.capacity() + c.payload.capacity() * sizeof(uint64_t) + c.arena.capacity();
    }
    return bytes;
}

} // namespace tabrix::sheets
