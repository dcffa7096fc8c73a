#pragma once
// In-memory workbooks behind the engine's loading interface, and helpers that
// build worksheets and show results as plain texts.

#include "sheets/ResultTable.h"
#include "sheets/SheetLoader.h"
#include "sheets/ValueText.h"
#include "workbook/Workbook.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace tabrix::sheets::test {

// A cell for building sheets: nothing, a number, a text or a boolean.
using Cell = std::variant<std::monostate, double, std::string, bool>;
using Rows = std::vector<std::vector<Cell>>;

// Writes rows into the sheet from (firstRow, firstCol), each cell with `style`.
inline void fill(workbook::Worksheet &sheet, const Rows &rows, uint32_t firstRow = 0, uint32_t firstCol = 0,
                 uint32_t style = 0)
{
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const uint32_t row = firstRow + uint32_t(r), col = firstCol + uint32_t(c);
            const Cell &cell = rows[r][c];
            if (const auto *n = std::get_if<double>(&cell))
                sheet.setNumber(row, col, *n, style);
            else if (const auto *t = std::get_if<std::string>(&cell))
                sheet.setText(row, col, *t, style);
            else if (const auto *b = std::get_if<bool>(&cell))
                sheet.setBoolean(row, col, *b, style);
        }
}

// A workbook with one sheet per (name, rows).
inline workbook::Workbook makeBook(const std::vector<std::pair<std::string, Rows>> &sheets)
{
    workbook::Workbook book;
    for (const auto &[name, rows] : sheets)
        fill(book.addSheet(name), rows);
    return book;
}

inline uint32_t formatStyle(workbook::Workbook &book, const std::string &numberFormat)
{
    workbook::CellStyle style;
    style.numberFormat = numberFormat;
    return book.styles()->add(style);
}

class MemoryReader final : public workbook::WorkbookReader {
public:
    MemoryReader(std::string path, std::shared_ptr<const workbook::Workbook> book, int *reads)
        : WorkbookReader(std::move(path)), book_(std::move(book)), reads_(reads)
    {
        for (const auto &sheet : book_->sheets())
            infos_.push_back(workbook::SheetInfo{sheet.name(), sheet.visibility(), workbook::SheetKind::Worksheet});
    }
    workbook::FileFormat format() const override { return workbook::FileFormat::Xlsx; }
    const std::vector<workbook::SheetInfo> &sheets() const override { return infos_; }
    workbook::DateSystem dateSystem() const override { return book_->dateSystem(); }
    std::shared_ptr<workbook::StyleTable> styles() override { return book_->styles(); }
    workbook::Worksheet readSheet(size_t index) override
    {
        ++*reads_;
        return book_->sheets().at(index);
    }
    // Marks a sheet as a chart sheet (not listed, not queried).
    void setKind(size_t index, workbook::SheetKind kind) { infos_.at(index).kind = kind; }

private:
    std::shared_ptr<const workbook::Workbook> book_;
    std::vector<workbook::SheetInfo> infos_;
    int *reads_;
};

class MemoryLoader final : public SheetLoader {
public:
    // Puts (or replaces, as a changed file) the workbook at `path`.
    void put(const std::string &path, workbook::Workbook book)
    {
        Entry &e = books_[key(path)];
        e.book = std::make_shared<const workbook::Workbook>(std::move(book));
        e.stamp.size += 1;
        e.stamp.modified += 1000;
    }
    void remove(const std::string &path) { books_.erase(key(path)); }
    // Lists sheet `index` of the workbook as another kind of sheet (a chart sheet).
    void setKind(const std::string &path, size_t index, workbook::SheetKind kind)
    {
        books_.at(key(path)).kinds[index] = kind;
    }

    std::optional<FileStamp> stamp(const std::string &path) override
    {
        const auto it = books_.find(key(path));
        if (it == books_.end())
            return std::nullopt;
        return it->second.stamp;
    }
    std::unique_ptr<workbook::WorkbookReader> open(const std::string &path) override
    {
        ++opens;
        const Entry &e = books_.at(key(path));
        auto reader = std::make_unique<MemoryReader>(path, e.book, &reads);
        for (const auto &[index, kind] : e.kinds)
            reader->setKind(index, kind);
        return reader;
    }

    int opens = 0; // workbooks opened
    int reads = 0; // worksheets read

private:
    // As a file system would: "/x/./a.xls" is "/x/a.xls".
    static std::string key(const std::string &path) { return std::filesystem::path(path).lexically_normal().string(); }

    struct Entry {
        std::shared_ptr<const workbook::Workbook> book;
        FileStamp stamp;
        std::map<size_t, workbook::SheetKind> kinds;
    };
    std::map<std::string, Entry> books_;
};

// A result as texts: one row per record, "∅" for null.
inline std::vector<std::vector<std::string>> rowsOf(const ResultTable &table)
{
    std::vector<std::vector<std::string>> rows(table.rowCount());
    for (size_t r = 0; r < table.rowCount(); ++r)
        for (size_t c = 0; c < table.columnCount(); ++c)
            rows[r].push_back(table.kind(r, c) == ValueKind::Null ? "∅" : plainValueText(table.value(r, c)));
    return rows;
}

inline std::vector<std::string> namesOf(const ResultTable &table)
{
    std::vector<std::string> names;
    for (const Field &f : table.fields())
        names.push_back(f.name);
    return names;
}

inline std::vector<std::string> typesOf(const ResultTable &table)
{
    std::vector<std::string> types;
    for (const Field &f : table.fields())
        types.emplace_back(fieldTypeName(f.type));
    return types;
}

// The first difference between two results (fields, row count, or a cell's
// kind, number bits or text), as a text; empty when they are the same.
inline std::string tableDifference(const ResultTable &a, const ResultTable &b)
{
    if (a.columnCount() != b.columnCount() || a.rowCount() != b.rowCount())
        return "shape " + std::to_string(a.rowCount()) + "x" + std::to_string(a.columnCount()) + " against "
               + std::to_string(b.rowCount()) + "x" + std::to_string(b.columnCount());
    for (size_t c = 0; c < a.columnCount(); ++c)
        if (a.field(c).name != b.field(c).name || a.field(c).type != b.field(c).type)
            return "field " + std::to_string(c) + ": " + a.field(c).name + " " + std::string(fieldTypeName(a.field(c).type))
                   + " against " + b.field(c).name + " " + std::string(fieldTypeName(b.field(c).type));
    for (size_t r = 0; r < a.rowCount(); ++r)
        for (size_t c = 0; c < a.columnCount(); ++c) {
            const Value x = a.value(r, c), y = b.value(r, c);
            const bool sameNumber = x.number == y.number || (x.number != x.number && y.number != y.number);
            if (x.kind != y.kind || !sameNumber || x.text != y.text)
                return "cell " + std::to_string(r) + "," + std::to_string(c) + ": " + plainValueText(x) + " against "
                       + plainValueText(y);
        }
    return {};
}

} // namespace tabrix::sheets::test
