#include "sheets/SheetTable.h"

#include "sheets/AsciiCase.h"
#include "sheets/LooseKey.h"
#include "sheets/QueryError.h"
#include "sheets/ValueText.h"
#include "workbook/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace tabrix::sheets {

using workbook::CellType;
using workbook::CellView;

// ---------------------------------------------------------------------------
// Column indexes

SheetTable::SheetTable(ResultTable data)
    : data_(std::move(data)), indexes_(data_.columnCount()), looseIndexes_(data_.columnCount())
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

const SheetTable::ColumnIndex &SheetTable::index(size_t column) const
{
    ColumnIndex &ix = indexes_.at(column);
    if (ix.built)
        return ix;
    // Numbers first, by value; then the texts, each text's rows in one run.
    // Rows ascend within equal values. Texts need no order among themselves:
    // they are found through textRuns, so they are grouped, not sorted.
    const size_t n = data_.rowCount();
    ix.rows.reserve(n);
    constexpr uint32_t kUnplaced = UINT32_MAX;
    size_t texts = 0;
    for (size_t r = 0; r < n; ++r) {
        const ValueKind kind = data_.kind(r, column);
        if (kind == ValueKind::Text) {
            // Counted in .second until the run is placed.
            auto [run, added] = ix.textRuns.try_emplace(data_.text(r, column), kUnplaced, 0);
            ++run->second.second;
            ++texts;
        } else if (kind != ValueKind::Null) {
            ix.rows.push_back(uint32_t(r));
        }
    }
    std::sort(ix.rows.begin(), ix.rows.end(), [&](uint32_t a, uint32_t b) {
        const double x = data_.number(a, column), y = data_.number(b, column);
        return x != y ? x < y : a < b;
    });
    // Each run is placed where its first row comes and filled in row order;
    // .second walks from the run's start to its end.
    size_t next = ix.rows.size();
    ix.rows.resize(next + texts);
    for (size_t r = 0; r < n && texts > 0; ++r) {
        if (data_.kind(r, column) != ValueKind::Text)
            continue;
        auto &run = ix.textRuns.find(data_.text(r, column))->second;
        if (run.first == kUnplaced) {
            const uint32_t count = run.second;
            run.first = uint32_t(next);
            run.second = run.first;
            next += count;
        }
        ix.rows[run.second++] = uint32_t(r);
    }
    ix.built = true;
    return ix;
}

std::span<const uint32_t> SheetTable::rowsWithNumber(size_t column, double value) const
{
    const ColumnIndex &ix = index(column);
    auto lower = std::partition_point(ix.rows.begin(), ix.rows.end(), [&](uint32_t r) {
        return data_.kind(r, column) != ValueKind::Text && data_.number(r, column) < value;
    });
    auto upper = std::partition_point(lower, ix.rows.end(), [&](uint32_t r) {
        return data_.kind(r, column) != ValueKind::Text && data_.number(r, column) == value;
    });
    return {lower, upper};
}

std::span<const uint32_t> SheetTable::rowsWithText(size_t column, std::string_view text) const
{
    const ColumnIndex &ix = index(column);
    const auto run = ix.textRuns.find(text);
    if (run == ix.textRuns.end())
        return {};
    return std::span<const uint32_t>(ix.rows).subspan(run->second.first, run->second.second - run->second.first);
}

size_t SheetTable::memoryUsage() const
{
    size_t bytes = data_.memoryUsage();
    for (const ColumnIndex &ix : indexes_) {
        bytes += ix.rows.capacity() * sizeof(uint32_t);
        // A node of the run map: the key, the run and the chaining pointer and hash.
        bytes += ix.textRuns.size() * (sizeof(std::string_view) + 2 * sizeof(uint32_t) + 2 * sizeof(void *))
                 + ix.textRuns.bucket_count() * sizeof(void *);
    }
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
