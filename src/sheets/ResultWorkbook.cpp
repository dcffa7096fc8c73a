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

workbook::Workbook resultWorkbook(const ResultTable &table, ResultFileFormat format, const std::string &path,
                                  const std::string &sheetName)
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

    workbook::Workbook book;
    workbook::Worksheet &sheet = book.addSheet(sheetName);
    const std::vector<ColumnStyle> styles = columnStyles(table, book);
    sheet.reserveCells((table.rowCount() + 1) * table.columnCount());
    for (size_t c = 0; c < table.columnCount(); ++c) {
        const auto col = uint32_t(c);
        if (!table.field(c).name.empty())
            sheet.setText(0, col, table.field(c).name);
        if (styles[c].width > 0)
            sheet.setColumnWidth(col, styles[c].width);
    }
    for (size_t r = 0; r < table.rowCount(); ++r) {
        const auto row = uint32_t(r + 1);
        for (size_t c = 0; c < table.columnCount(); ++c) {
            const auto col = uint32_t(c);
            const Value v = table.value(r, c);
            switch (v.kind) {
            case ValueKind::Number: sheet.setNumber(row, col, v.number); break;
            case ValueKind::Text:
                if (!v.text.empty())
                    sheet.setText(row, col, v.text);
                break;
            case ValueKind::Boolean: sheet.setBoolean(row, col, v.number != 0); break;
            case ValueKind::DateTime:
                // A serial before the dates a sheet can show stays a plain number.
                if (v.number >= 0)
                    sheet.setNumber(row, col, sheetSerial(v.number), styles[c].style);
                else
                    sheet.setNumber(row, col, v.number);
                break;
            case ValueKind::Null: break;
            }
        }
    }
    return book;
}

void writeResultWorkbook(const ResultTable &table, ResultFileFormat format, const std::string &path)
{
    const workbook::Workbook book = resultWorkbook(table, format, path);
    if (format == ResultFileFormat::Xls)
        workbook::writeXls(book, path);
    else
        workbook::writeXlsx(book, path);
}

} // namespace tabrix::sheets
