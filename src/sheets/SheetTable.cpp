#include "sheets/SheetTable.h"

#include "sheets/AsciiCase.h"
#include "sheets/LooseKey.h"
#include "sheets/QueryError.h"
#include "sheets/ValueText.h"
#include "workbook/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace tabrix::sheets {

using workbook::CellType;
using workbook::CellView;

// ---------------------------------------------------------------------------
// Column indexes

SheetTable::SheetTable(ResultTable data)
    : data_(std::move(data)), indexes_(data_.columnCount()), orders_(data_.columnCount()),
      looseIndexes_(data_.columnCount())
{}

std::string looseKeyOf(const Value &value)
{
    switch (value.kind) {
    case ValueKind::Null:
        return {};
    case ValueKind::Text:
        return looseKeyText(value.text);
    default:
        return looseKeyText(generalNumberText(value.number));
    }
}

const SheetTable::LooseIndex &SheetTable::looseIndex(size_t column) const
{
    LooseIndex &ix = looseIndexes_.at(column);
    if (ix.built)
        return ix;
    const size_t n = data_.rowCount();
    for (size_t r = 0; r < n; ++r) {
        std::string key = looseKeyOf(data_.value(r, column));
        if (!key.empty())
            ix.rows[std::move(key)].push_back(uint32_t(r));
    }
    for (const auto &[key, rows] : ix.rows)
        ix.bytes += key.capacity() + rows.capacity() * sizeof(uint32_t) + sizeof(std::string)
                    + sizeof(std::vector<uint32_t>) + 2 * sizeof(void *);
    ix.bytes += ix.rows.bucket_count() * sizeof(void *);
    ix.built = true;
    return ix;
}

std::span<const uint32_t> SheetTable::rowsWithLooseKey(size_t column, const std::string &looseKey) const
{
    const LooseIndex &ix = looseIndex(column);
    const auto it = ix.rows.find(looseKey);
    if (it == ix.rows.end())
        return {};
    return it->second;
}

namespace {
uint64_t mixBits(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

uint32_t textHash(std::string_view text)
{
    uint64_t h = 0x9e3779b97f4a7c15ULL ^ text.size();
    const char *p = text.data();
    size_t n = text.size();
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t word = 0;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0xbf58476d1ce4e5b9ULL;
        h ^= h >> 31;
    }
    if (n > 0) {
        uint64_t word = 0;
        std::memcpy(&word, p, n);
        h = (h ^ word) * 0x94d049bb133111ebULL;
    }
    return uint32_t(mixBits(h));
}

// Equal numbers hash alike: -0 as 0.
uint32_t numberHash(double value)
{
    if (value == 0)
        value = 0;
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return uint32_t(mixBits(bits ^ 0x2545f4914f6cdd1dULL));
}

// The slots for `values` distinct values: a power of two at most 7/10 full.
size_t slotCountFor(size_t values)
{
    size_t slots = 16;
    while (slots * 7 < values * 10)
        slots *= 2;
    return slots;
}

constexpr size_t kLongestText = (size_t(1) << 24) - 1; // of a table's texts
constexpr uint32_t kTextShape = uint32_t(1) << 31;     // or'ed with the length
constexpr uint32_t kNumberShape = 1;
constexpr size_t kInlineText = sizeof(uint64_t);
} // namespace

// A value of a column as the index compares it: a text byte for byte, a
// number (also a date or boolean) by value; a text never equals a number.
struct SheetTable::IndexKey {
    uint32_t hash = 0;
    uint32_t shape = 0;
    uint64_t value = 0;    // as a slot holds it (a longer text: not used)
    std::string_view text; // a text's bytes

    static IndexKey ofText(std::string_view t)
    {
        IndexKey k{textHash(t), kTextShape | uint32_t(std::min(t.size(), kLongestText)), 0, t};
        if (t.size() <= kInlineText)
            std::memcpy(&k.value, t.data(), t.size());
        return k;
    }
    static IndexKey ofNumber(double v)
    {
        if (v == 0)
            v = 0; // -0 as 0
        IndexKey k{numberHash(v), kNumberShape, 0, {}};
        std::memcpy(&k.value, &v, sizeof v);
        return k;
    }
    // The slot of this value, met first in `row` (a text's bytes the table's own).
    ColumnIndex::Slot slot(uint32_t row) const
    {
        ColumnIndex::Slot s{hash, 0, row, shape, value};
        if (shape != kNumberShape && text.size() > kInlineText)
            s.value = reinterpret_cast<uintptr_t>(text.data()); // the table's own bytes, which stay put
        return s;
    }
    bool heldBy(const ColumnIndex::Slot &s) const
    {
        if (s.hash != hash || s.shape != shape)
            return false;
        if (shape == kNumberShape || text.size() <= kInlineText)
            return s.value == value;
        return std::memcmp(reinterpret_cast<const char *>(uintptr_t(s.value)), text.data(), text.size()) == 0;
    }
};

const SheetTable::ColumnIndex::Slot *SheetTable::findSlot(size_t column, const IndexKey &key) const
{
    const ColumnIndex &ix = index(column);
    const size_t mask = ix.slots.size() - 1;
    for (size_t i = key.hash & mask;; i = (i + 1) & mask) {
        const ColumnIndex::Slot &slot = ix.slots[i];
        if (slot.count == 0)
            return nullptr;
        if (key.heldBy(slot))
            return &slot;
    }
}

std::span<const uint32_t> SheetTable::rowsOf(size_t column, const ColumnIndex::Slot *slot) const
{
    if (!slot)
        return {};
    if (slot->count == 1)
        return {&slot->first, 1};
    return std::span<const uint32_t>(indexes_[column].rows).subspan(slot->first, slot->count);
}

const SheetTable::ColumnIndex &SheetTable::index(size_t column) const
{
    ColumnIndex &ix = indexes_.at(column);
    if (ix.built)
        return ix;
    const size_t n = data_.rowCount();
    size_t values = 0;
    for (size_t r = 0; r < n; ++r)
        values += data_.kind(r, column) != ValueKind::Null;
    // Sized for every value distinct, so that no slot moves while the rows
    // are placed; shrunk to the distinct values afterwards.
    ix.slots.assign(slotCountFor(values), {});
    size_t mask = ix.slots.size() - 1;
    constexpr uint32_t kNoSlot = UINT32_MAX;
    std::vector<uint32_t> slotOfRow(n, kNoSlot);
    size_t distinct = 0, repeatedRows = 0;
    for (size_t r = 0; r < n; ++r) {
        const ValueKind kind = data_.kind(r, column);
        if (kind == ValueKind::Null)
            continue;
        const double number = data_.number(r, column);
        if (kind != ValueKind::Text && std::isnan(number))
            continue; // the database sees no value there: it equals nothing
        const IndexKey key =
            kind == ValueKind::Text ? IndexKey::ofText(data_.text(r, column)) : IndexKey::ofNumber(number);
        size_t i = key.hash & mask;
        while (ix.slots[i].count != 0 && !key.heldBy(ix.slots[i]))
            i = (i + 1) & mask;
        ColumnIndex::Slot &slot = ix.slots[i];
        if (slot.count == 0) {
            slot = key.slot(uint32_t(r));
            ++distinct;
        }
        if (++slot.count == 2)
            repeatedRows += 2;
        else if (slot.count > 2)
            ++repeatedRows;
        slotOfRow[r] = uint32_t(i);
    }
    // The rows of each value met more than once in one run, ascending: each
    // run's `first` starts at its end and counts down as the rows are placed
    // from the last.
    ix.rows.resize(repeatedRows);
    size_t next = 0;
    for (ColumnIndex::Slot &slot : ix.slots)
        if (slot.count > 1) {
            next += slot.count;
            slot.first = uint32_t(next);
        }
    for (size_t r = n; r-- > 0;) {
        if (slotOfRow[r] == kNoSlot)
            continue;
        ColumnIndex::Slot &slot = ix.slots[slotOfRow[r]];
        if (slot.count > 1)
            ix.rows[--slot.first] = uint32_t(r);
    }
    if (const size_t fit = slotCountFor(distinct); fit < ix.slots.size()) {
        std::vector<ColumnIndex::Slot> slots(fit);
        mask = fit - 1;
        for (const ColumnIndex::Slot &slot : ix.slots) {
            if (slot.count == 0)
                continue;
            size_t i = slot.hash & mask;
            while (slots[i].count != 0)
                i = (i + 1) & mask;
            slots[i] = slot;
        }
        ix.slots = std::move(slots);
    }
    ix.built = true;
    return ix;
}

std::span<const uint32_t> SheetTable::rowsWithNumber(size_t column, double value) const
{
    if (std::isnan(value))
        return {};
    return rowsOf(column, findSlot(column, IndexKey::ofNumber(value)));
}

std::span<const uint32_t> SheetTable::rowsWithText(size_t column, std::string_view text) const
{
    if (text.size() > kLongestText)
        return {}; // longer than any text of a table
    return rowsOf(column, findSlot(column, IndexKey::ofText(text)));
}

std::span<const uint32_t> SheetTable::rowsInOrder(size_t column) const
{
    std::vector<uint32_t> &order = orders_.at(column);
    const size_t n = data_.rowCount();
    if (order.size() == n)
        return order;
    // Empty cells (and NaN, which the database sees as null) keep their row
    // order; numbers and texts are sorted apart, ties by row.
    // A text's first 8 bytes as a number that orders as they do: most texts
    // are told apart by it without reading their bytes again.
    struct Text {
        uint64_t head;
        std::string_view bytes;
        uint32_t row;
    };
    std::vector<std::pair<double, uint32_t>> numbers;
    std::vector<Text> texts;
    order.reserve(n);
    for (uint32_t r = 0; r < n; ++r) {
        const ValueKind kind = data_.kind(r, column);
        if (kind == ValueKind::Text) {
            const std::string_view t = data_.text(r, column);
            uint64_t head = 0;
            for (size_t i = 0; i < 8; ++i)
                head = head << 8 | (i < t.size() ? uint8_t(t[i]) : 0);
            texts.push_back({head, t, r});
        } else if (kind != ValueKind::Null && !std::isnan(data_.number(r, column))) {
            numbers.emplace_back(data_.number(r, column), r);
        } else {
            order.push_back(r);
        }
    }
    // Pairs compare by value, then row: -0 and 0 are equal values here too.
    std::sort(numbers.begin(), numbers.end());
    // Texts byte for byte (a text before those it begins), then by row.
    std::sort(texts.begin(), texts.end(), [](const Text &a, const Text &b) {
        if (a.head != b.head)
            return a.head < b.head;
        const int c = a.bytes.compare(b.bytes);
        return c != 0 ? c < 0 : a.row < b.row;
    });
    for (const auto &[value, row] : numbers)
        order.push_back(row);
    for (const Text &t : texts)
        order.push_back(t.row);
    return order;
}

size_t SheetTable::memoryUsage() const
{
    size_t bytes = data_.memoryUsage();
    for (const ColumnIndex &ix : indexes_)
        bytes += ix.rows.capacity() * sizeof(uint32_t) + ix.slots.capacity() * sizeof(ColumnIndex::Slot);
    for (const std::vector<uint32_t> &order : orders_)
        bytes += order.capacity() * sizeof(uint32_t);
    for (const LooseIndex &ix : looseIndexes_)
        bytes += ix.bytes;
    return bytes;
}

// ---------------------------------------------------------------------------
// Field names

std::vector<std::string> uniqueFieldNames(std::vector<std::string> names)
{
    for (size_t i = 0; i < names.size(); ++i) {
        std::erase(names[i], '\0');
        if (names[i].find_first_not_of(" \t\r\n") == std::string::npos)
            names[i] = "F" + std::to_string(i + 1);
    }
    // First occurrences keep their names; later ones take the first free number.
    std::unordered_set<std::string> taken;
    std::vector<bool> repeated(names.size(), false);
    for (size_t i = 0; i < names.size(); ++i)
        repeated[i] = !taken.insert(lowerAscii(names[i])).second;
    for (size_t i = 0; i < names.size(); ++i) {
        if (!repeated[i])
            continue;
        for (unsigned n = 1;; ++n) {
            std::string candidate = names[i] + std::to_string(n);
            if (taken.insert(lowerAscii(candidate)).second) {
                names[i] = std::move(candidate);
                break;
            }
        }
    }
    return names;
}

// ---------------------------------------------------------------------------
// Reading a worksheet

namespace {
enum class StyleClass : uint8_t { Unknown = 0, Plain, Date, Currency };

class CellClassifier {
public:
    CellClassifier(const workbook::Worksheet &sheet, workbook::DateSystem system)
        : sheet_(sheet), system_(system), classes_(sheet.styles()->size(), StyleClass::Unknown)
    {}

    StyleClass styleClass(const CellView &cell)
    {
        if (cell.style >= classes_.size())
            return StyleClass::Plain;
        StyleClass &c = classes_[cell.style];
        if (c == StyleClass::Unknown) {
            const std::string &code = sheet_.styleOf(cell).numberFormat;
            c = workbook::isDateFormat(code)       ? StyleClass::Date
                : workbook::isCurrencyFormat(code) ? StyleClass::Currency
                                                   : StyleClass::Plain;
        }
        return c;
    }

    // The date serial of a number cell in a date format; nothing otherwise.
    std::optional<double> date(const CellView &cell)
    {
        if (cell.type != CellType::Number || styleClass(cell) != StyleClass::Date)
            return std::nullopt;
        return sheetDateSerial(cell.number, system_);
    }

    // The cell as the sheet shows it in a text column; nothing for no value.
    std::optional<std::string> shownText(const CellView &cell)
    {
        switch (cell.type) {
        case CellType::Text:
            if (cell.text.empty())
                return std::nullopt;
            return std::string(cell.text);
        case CellType::Number:
            if (const auto d = date(cell))
                return dateTimeDisplayText(*d);
            return generalNumberText(cell.number);
        case CellType::Boolean:
            return std::string(cell.boolean ? "TRUE" : "FALSE");
        default:
            return std::nullopt;
        }
    }

private:
    const workbook::Worksheet &sheet_;
    workbook::DateSystem system_;
    std::vector<StyleClass> classes_;
};

bool holdsValue(const CellView &cell)
{
    return cell.type != CellType::Empty && !(cell.type == CellType::Text && cell.text.empty());
}

struct ColumnCounts {
    size_t numbers = 0;
    size_t currency = 0;
    size_t dates = 0;
    size_t booleans = 0;
    size_t texts = 0;
};

FieldType columnType(const ColumnCounts &c)
{
    const int kinds = (c.numbers > 0) + (c.dates > 0) + (c.booleans > 0) + (c.texts > 0);
    if (kinds != 1 || c.texts > 0)
        return FieldType::ftWideString;
    if (c.numbers > 0)
        return c.currency == c.numbers ? FieldType::ftCurrency : FieldType::ftFloat;
    if (c.dates > 0)
        return FieldType::ftDateTime;
    return FieldType::ftBoolean;
}
} // namespace

namespace {
// Reads the worksheet as a table; with `drained` (the same worksheet) the
// cells are taken out of it while the table is filled, so that the two are
// not held whole at once.
std::shared_ptr<const SheetTable> readSheetTable(const workbook::Worksheet &sheet, workbook::Worksheet *drained,
                                                 workbook::DateSystem dateSystem)
{
    // The area: rows and columns that hold values.
    bool any = false;
    uint32_t firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    sheet.forEachCell([&](const CellView &cell) {
        if (!holdsValue(cell))
            return;
        if (!any) {
            firstRow = lastRow = cell.row;
            firstCol = lastCol = cell.col;
            any = true;
            return;
        }
        lastRow = std::max(lastRow, cell.row); // cells come row by row
        firstCol = std::min(firstCol, cell.col);
        lastCol = std::max(lastCol, cell.col);
    });
    if (!any) // an empty worksheet reads as one text field F1 without records
        return std::make_shared<SheetTable>(ResultTable({Field{"F1", FieldType::ftWideString}}));

    const size_t columns = size_t(lastCol - firstCol) + 1;
    if (columns > kMaxTableColumns)
        throw QueryError("工作表“" + sheet.name() + "”有 " + std::to_string(columns) + " 列，超过了查询能处理的 "
                         + std::to_string(kMaxTableColumns) + " 列。");
    const size_t rows = lastRow - firstRow;
    if (size_t(rows + 1) * columns > kMaxTableCells)
        throw QueryError("工作表“" + sheet.name() + "”的数据区域太大（" + std::to_string(rows + 1) + " 行 × "
                         + std::to_string(columns) + " 列），无法查询。");

    CellClassifier classify(sheet, dateSystem);
    std::vector<std::string> headers(columns);
    std::vector<ColumnCounts> counts(columns);
    sheet.forEachCell([&](const CellView &cell) {
        if (cell.row < firstRow || cell.col < firstCol || cell.col > lastCol || !holdsValue(cell))
            return;
        const size_t c = cell.col - firstCol;
        if (cell.row == firstRow) {
            headers[c] = classify.shownText(cell).value_or(
                cell.type == CellType::Error ? std::string(workbook::cellErrorText(cell.error)) : std::string());
            return;
        }
        switch (cell.type) {
        case CellType::Number:
            if (classify.date(cell)) {
                ++counts[c].dates;
            } else {
                ++counts[c].numbers;
                if (classify.styleClass(cell) == StyleClass::Currency)
                    ++counts[c].currency;
            }
            break;
        case CellType::Text:
            ++counts[c].texts;
            break;
        case CellType::Boolean:
            ++counts[c].booleans;
            break;
        default:
            break;
        }
    });

    const std::vector<std::string> names = uniqueFieldNames(std::move(headers));
    std::vector<Field> fields(columns);
    for (size_t c = 0; c < columns; ++c)
        fields[c] = Field{names[c], columnType(counts[c])};

    // The rows are appended as their cells come (row by row), so that the
    // table grows while a drained worksheet shrinks.
    ResultTable table(fields);
    table.reserveRows(rows);
    auto fill = [&](const CellView &cell) {
        if (cell.row <= firstRow || cell.col < firstCol || cell.col > lastCol || cell.row > lastRow)
            return;
        const size_t r = cell.row - firstRow - 1;
        const size_t c = cell.col - firstCol;
        while (table.rowCount() <= r)
            table.appendRow();
        switch (fields[c].type) {
        case FieldType::ftWideString:
            if (cell.type == CellType::Text) {
                if (!cell.text.empty())
                    table.setText(r, c, cell.text);
            } else if (auto text = classify.shownText(cell)) {
                table.setText(r, c, *text);
            }
            break;
        case FieldType::ftDateTime:
            if (auto d = classify.date(cell))
                table.setDateTime(r, c, *d);
            break;
        case FieldType::ftBoolean:
            if (cell.type == CellType::Boolean)
                table.setBoolean(r, c, cell.boolean);
            break;
        default:
            // Not a number (no file holds one) is no value, as the database reads it.
            if (cell.type == CellType::Number && !std::isnan(cell.number))
                table.setNumber(r, c, cell.number);
            break;
        }
    };
    if (drained)
        drained->drainCells(fill);
    else
        sheet.forEachCell(fill);
    while (table.rowCount() < rows)
        table.appendRow();
    return std::make_shared<SheetTable>(std::move(table));
}
} // namespace

std::shared_ptr<const SheetTable> buildSheetTable(const workbook::Worksheet &sheet, workbook::DateSystem dateSystem)
{
    return readSheetTable(sheet, nullptr, dateSystem);
}

std::shared_ptr<const SheetTable> buildSheetTable(workbook::Worksheet &&sheet, workbook::DateSystem dateSystem)
{
    // A sheet without values, or one refused before its cells were filled in,
    // gives up its cells too.
    auto dropCells = [&sheet] { sheet.drainCells([](const CellView &) {}); };
    std::shared_ptr<const SheetTable> table;
    try {
        table = readSheetTable(sheet, &sheet, dateSystem);
    } catch (...) {
        dropCells();
        throw;
    }
    dropCells();
    return table;
}

} // namespace tabrix::sheets
