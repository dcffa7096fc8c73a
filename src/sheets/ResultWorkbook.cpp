#include "sheets/ResultWorkbook.h"

#include "workbook/WorkbookWriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tabrix::sheets {

namespace {
bool endsWithIgnoringCase(std::string_view text, std::string_view suffix)
{
    if (text.size() < suffix.size())
        return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - long(suffix.size()), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// A date serial counted from 1899-12-30 as the 1900 date system counts it:
// the same from 1 March 1900, one less before (that system has a 29 February
// 1900); below 1 a time of day.
double sheetSerial(double serial)
{
    return serial >= 1 && serial < 61 ? serial - 1 : serial;
}

// How wide a text shows, in characters of the default font: CJK and other
// wide characters take two.
double shownWidth(std::string_view utf8)
{
    double width = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80)
            width += 1;
        else if (c >= 0xE0)
            width += 2; // three- and four-byte sequences: CJK and the like
        else if (c >= 0xC0)
            width += 1;
    }
    return width;
}

struct ColumnStyle {
    uint32_t style = 0;
    double width = 0; // 0: the default width
};

// Date columns get a date format (with the time of day when any value has
// one) and a width that shows it; every column is at least as wide as its name.
std::vector<ColumnStyle> columnStyles(const ResultTable &table, workbook::Workbook &book)
{
    workbook::CellStyle date;
    date.numberFormat = "yyyy-mm-dd";
    workbook::CellStyle dateTime;
    dateTime.numberFormat = "yyyy-mm-dd hh:mm:ss";
    std::vector<ColumnStyle> styles(table.columnCount());
    for (size_t c = 0; c < table.columnCount(); ++c) {
        ColumnStyle &s = styles[c];
        if (table.field(c).type == FieldType::ftDateTime) {
            bool withTime = false;
            for (size_t r = 0; r < table.rowCount() && !withTime; ++r)
                if (table.kind(r, c) == ValueKind::DateTime) {
                    const double serial = table.number(r, c);
                    withTime = serial != std::floor(serial);
                }
            s.style = book.styles()->add(withTime ? dateTime : date);
            s.width = withTime ? 19 : 11;
        }
        const double nameWidth = std::min(shownWidth(table.field(c).name) + 2, 60.0);
        if (nameWidth > 8.43)
            s.width = std::max(s.width, nameWidth);
    }
    return styles;
}
} // namespace

std::optional<ResultFileFormat> resultFileFormat(std::string_view path)
{
    if (endsWithIgnoringCase(path, ".xlsx"))
        return ResultFileFormat::Xlsx;
    if (endsWithIgnoringCase(path, ".xls"))
        return ResultFileFormat::Xls;
    return std::nullopt;
}

namespace {

// Refuses a result that `format` cannot hold, naming the limit.
void checkResultSize(const ResultTable &table, ResultFileFormat format, const std::string &path)
{
    const bool xls = format == ResultFileFormat::Xls;
    const size_t maxRows = xls ? workbook::kXlsMaxRows : workbook::kMaxRows;
    const size_t maxColumns = xls ? workbook::kXlsMaxColumns : workbook::kMaxColumns;
    const std::string formatName = xls ? ".xls" : ".xlsx";
    const std::string advice = xls ? "；请改用 .xlsx 文件（最多 1048576 行、16384 列）" : "";
    if (table.rowCount() + 1 > maxRows)
        throw workbook::WorkbookError(workbook::WorkbookErrorKind::CannotWrite, path,
                                      "结果有 " + std::to_string(table.rowCount()) + " 行，连同表头超出 " + formatName
                                          + " 格式的 " + std::to_string(maxRows) + " 行上限" + advice);
    if (table.columnCount() > maxColumns)
        throw workbook::WorkbookError(workbook::WorkbookErrorKind::CannotWrite, path,
                                      "结果有 " + std::to_string(table.columnCount()) + " 列，超出 " + formatName
                                          + " 格式的 " + std::to_string(maxColumns) + " 列上限" + advice);
}

// A workbook with one worksheet named `sheetName` holding the column widths,
// without cells; the column styles are in its style table.
workbook::Workbook layoutWorkbook(const ResultTable &table, const std::string &sheetName,
                                  std::vector<ColumnStyle> &styles)
{
    workbook::Workbook book;
    workbook::Worksheet &sheet = book.addSheet(sheetName);
    styles = columnStyles(table, book);
    for (size_t c = 0; c < table.columnCount(); ++c) {
        if (styles[c].width > 0)
            sheet.setColumnWidth(uint32_t(c), styles[c].width);
    }
    return book;
}

// The cells of the result's worksheet, one at a time: the field names as the
// header row, then one row per record; what holds nothing gives no cell.
class ResultCells : public workbook::CellSource {
public:
    ResultCells(const ResultTable &table, const std::vector<ColumnStyle> &styles) : table_(table), styles_(styles) {}

    bool next(workbook::CellView &cell) override
    {
        const size_t columns = table_.columnCount();
        while (row_ <= table_.rowCount() && columns > 0) {
            const size_t r = row_, c = col_;
            if (++col_ == columns) {
                col_ = 0;
                ++row_;
            }
            if (cellAt(r, c, cell))
                return true;
        }
        return false;
    }
    void rewind() override { row_ = col_ = 0; }
    std::optional<workbook::CellRange> usedRange() const override
    {
        if (table_.columnCount() == 0)
            return std::nullopt;
        return workbook::CellRange{0, 0, uint32_t(table_.rowCount()), uint32_t(table_.columnCount() - 1)};
    }

private:
    // The cell at row `r` of the worksheet (0: the header), column `c`; false when there is none.
    bool cellAt(size_t r, size_t c, workbook::CellView &cell)
    {
        cell = workbook::CellView{};
        cell.row = uint32_t(r);
        cell.col = uint32_t(c);
        if (r == 0) {
            cell.type = workbook::CellType::Text;
            cell.text = table_.field(c).name;
            return !cell.text.empty();
        }
        value_ = table_.value(r - 1, c);
        switch (value_.kind) {
        case ValueKind::Number:
            cell.type = workbook::CellType::Number;
            cell.number = value_.number;
            return true;
        case ValueKind::Text:
            cell.type = workbook::CellType::Text;
            cell.text = value_.text;
            return !cell.text.empty();
        case ValueKind::Boolean:
            cell.type = workbook::CellType::Boolean;
            cell.boolean = value_.number != 0;
            return true;
        case ValueKind::DateTime:
            cell.type = workbook::CellType::Number;
            // A serial before the dates a sheet can show stays a plain number.
            cell.number = value_.number >= 0 ? sheetSerial(value_.number) : value_.number;
            cell.style = value_.number >= 0 ? styles_[c].style : 0;
            return true;
        case ValueKind::Null:
            break;
        }
        return false;
    }

    const ResultTable &table_;
    const std::vector<ColumnStyle> &styles_;
    size_t row_ = 0, col_ = 0;
    Value value_;
};

} // namespace

workbook::Workbook resultWorkbook(const ResultTable &table, ResultFileFormat format, const std::string &path,
                                  const std::string &sheetName)
{
    checkResultSize(table, format, path);
    std::vector<ColumnStyle> styles;
    workbook::Workbook book = layoutWorkbook(table, sheetName, styles);
    workbook::Worksheet &sheet = book.sheets().front();
    sheet.reserveCells((table.rowCount() + 1) * table.columnCount());
    ResultCells cells(table, styles);
    workbook::CellView c;
    while (cells.next(c))
        if (c.type == workbook::CellType::Number || c.type == workbook::CellType::Text
            || c.type == workbook::CellType::Boolean)
            sheet.setCell(c.row, c.col, c, c.style);
    return book;
}

void writeResultWorkbook(const ResultTable &table, ResultFileFormat format, const std::string &path)
{
    if (format == ResultFileFormat::Xls) {
        workbook::writeXls(resultWorkbook(table, format, path), path);
        return;
    }
    // .xlsx: the cells go from the result straight into the file, without a
    // copy of the result as a workbook.
    checkResultSize(table, format, path);
    std::vector<ColumnStyle> styles;
    const workbook::Workbook layout = layoutWorkbook(table, "Sheet1", styles);
    ResultCells cells(table, styles);
    workbook::writeXlsx(layout, {&cells}, path);
}

} // namespace tabrix::sheets
