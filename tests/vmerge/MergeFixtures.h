#pragma once
// Worksheets with an elaborate header, as offices make them: a title merged
// across the table, two group titles merged over their columns, then the
// field names; styled (fonts, fills, borders, number formats), with column
// widths and row heights. Every data cell tells its worksheet and row.

#include "workbook/Workbook.h"
#include "workbook/WorkbookWriter.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace tabrix::test {

using namespace tabrix::workbook;

struct HeaderStyles {
    uint32_t title, group, field, text, money, date, integer;
};

inline HeaderStyles addHeaderStyles(Workbook &book)
{
    CellStyle field;
    field.font.bold = true;
    field.fillColor = 0xC8DFF9;
    field.horizontal = HorizontalAlignment::Center;
    field.vertical = VerticalAlignment::Center;
    for (Border *b : {&field.left, &field.right, &field.top, &field.bottom})
        b->style = BorderStyle::Thin;
    CellStyle group = field;
    group.fillColor = 0xFCE4D6;
    group.font.color = 0x9C0006;
    CellStyle title = field;
    title.font.size = 16;
    title.font.name = "黑体";
    title.fillColor = 0xFFF2CC;
    CellStyle text;
    text.left.style = text.right.style = BorderStyle::Thin;
    CellStyle money = text;
    money.numberFormat = "#,##0.00";
    money.horizontal = HorizontalAlignment::Right;
    CellStyle date = text;
    date.numberFormat = "yyyy-mm-dd";
    CellStyle integer = text;
    integer.numberFormat = "0";
    auto &s = *book.styles();
    return {s.add(title), s.add(group), s.add(field), s.add(text), s.add(money), s.add(date), s.add(integer)};
}

// A worksheet of six columns (A-F) whose used range is $A$1:$F$<lastRow>, with
// three header rows; lastRow is at least 3.
inline Worksheet &addIrregularSheet(Workbook &book, const std::string &name, uint32_t lastRow, const HeaderStyles &s)
{
    Worksheet &sheet = book.addSheet(name);
    sheet.setText(0, 0, name + " 工资表", s.title);
    for (uint32_t c = 1; c < 6; ++c)
        sheet.setBlank(0, c, s.title);
    sheet.setText(1, 0, "员工信息", s.group);
    sheet.setBlank(1, 1, s.group);
    sheet.setText(1, 2, "工资明细", s.group);
    for (uint32_t c = 3; c < 6; ++c)
        sheet.setBlank(1, c, s.group);
    const char *fields[] = {"姓名", "部门", "基本工资", "奖金", "发放日期", "工号"};
    for (uint32_t c = 0; c < 6; ++c)
        sheet.setText(2, c, fields[c], s.field);
    sheet.merges().push_back({0, 0, 0, 5});
    sheet.merges().push_back({1, 0, 1, 1});
    sheet.merges().push_back({1, 2, 1, 5});
    for (uint32_t r = 3; r < lastRow; ++r) {
        sheet.setText(r, 0, name + "-" + std::to_string(r + 1), s.text);
        sheet.setText(r, 1, r % 2 ? "销售部" : "财务部", s.text);
        sheet.setNumber(r, 2, 4000 + r * 100.25, s.money);
        sheet.setNumber(r, 3, r * 10.5, s.money);
        sheet.setNumber(r, 4, 45000 + r, s.date);
        sheet.setNumber(r, 5, 1000 + r, s.integer);
    }
    sheet.setColumnWidth(0, 16.5);
    sheet.setColumnWidth(2, 12.25);
    sheet.setRowHeight(0, 28);
    sheet.setRowHeight(2, 20.25);
    return sheet;
}

// Writes an .xlsx workbook of such worksheets, one for each (name, lastRow).
inline void writeIrregularXlsx(const std::string &path, std::initializer_list<std::pair<std::string, uint32_t>> sheets)
{
    Workbook book;
    const HeaderStyles styles = addHeaderStyles(book);
    for (const auto &[name, lastRow] : sheets)
        addIrregularSheet(book, name, lastRow, styles);
    writeXlsx(book, path);
}

} // namespace tabrix::test
