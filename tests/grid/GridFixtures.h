/*
 * Turns nested lists of literals into a ResultTable: a Cell records its kind together with its
 * value, and makeTable appends one row per inner list and picks the table's setter by that kind.
 * staffTable feeds it the six records that the grid widget tests count, sum, sort and group.
 */
#pragma once
// Small results for the grid tests, built cell by cell.

#include "sheets/ResultTable.h"

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <variant>

namespace tabrix::grid::test {

// A cell of a fixture row: nothing (null), a number or a text.
struct Cell {
    Cell() = default;
    Cell(double n) : kind(sheets::ValueKind::Number), number(n) {}
    // Makes a literal 0 an exact match; with only the double and pointer constructors it would be
    // ambiguous.
    Cell(int n) : kind(sheets::ValueKind::Number), number(n) {}
    // Keeps the pointer only, so the characters must live until makeTable has run.
    Cell(const char *t) : kind(sheets::ValueKind::Text), text(t) {}
    static Cell date(double serial)
    {
        Cell c;
        c.kind = sheets::ValueKind::DateTime;
        c.number = serial;
        return c;
    }
    sheets::ValueKind kind = sheets::ValueKind::Null;
    double number = 0;
    const char *text = "";
};

inline std::shared_ptr<sheets::ResultTable> makeTable(std::vector<sheets::Field> fields,
                                                      std::initializer_list<std::initializer_list<Cell>> rows)
{
    auto table = std::make_shared<sheets::ResultTable>(std::move(fields));
    for (const auto &row : rows) {
        const size_t r = table->appendRow();
        size_t c = 0;
        for (const Cell &cell : row) {
            switch (cell.kind) {
            case sheets::ValueKind::Number:
                table->setNumber(r, c, cell.number);
                break;
            case sheets::ValueKind::Text:
                table->setText(r, c, cell.text);
                break;
            case sheets::ValueKind::DateTime:
                table->setDateTime(r, c, cell.number);
                break;
            // A null cell calls no setter and stays as appendRow left it.
            default:
                break;
            }
            // Counts null cells too, so a value after a Cell() still lands under its own field. A
            // row must not hold more cells than there are fields.
            ++c;
        }
    }
    return table;
}

using sheets::FieldType;

// 姓名 部门 性别 工资: six employees; 王五 has no pay, 赵六 no department.
inline std::shared_ptr<sheets::ResultTable> staffTable()
{
    return makeTable({{"姓名", FieldType::ftWideString},
                      {"部门", FieldType::ftWideString},
                      {"性别", FieldType::ftWideString},
                      {"工资", FieldType::ftFloat}},
                     {{"张三", "销售部", "男", 3000},
                      {"李四", "财务部", "女", 4500.5},
                      {"王五", "销售部", "女", Cell()},
                      {"赵六", "", "男", 2000},
                      {"钱七", "财务部", "男", 5200},
                      {"孙八", "销售部", "男", 3100}});
}

} // namespace tabrix::grid::test
