#pragma once
// The result page in a bare window with the controls it shares through the
// context, over a small workbook written for the tests and opened in a sheet tree.

#include "PageWindow.h"
#include "QtPrinters.h"
#include "RecordingMessages.h"
#include "TempDir.h"

#include "catalogue/SheetTree.h"
#include "workbook/WorkbookWriter.h"

#include <gtest/gtest.h>

namespace tabrix::test {

// 工资: 金额 (numbers) 姓名 部门 数量 (numbers), three records; 空: a header
// row only; 明细: 部门 姓名 入职日期 (dates) 基本工资 (numbers, one negative)
// 备注 (texts, some blank), six records in three departments.
inline void writeBook(const std::string &path)
{
    workbook::Workbook book;
    auto &pay = book.addSheet("工资");
    const char *header[] = {"金额", "姓名", "部门", "数量"};
    for (uint32_t c = 0; c < 4; ++c)
        pay.setText(0, c, header[c]);
    const struct {
        double amount;
        const char *name;
        const char *dept;
        double count;
    } rows[] = {{1200.5, "张三", "销售部", 2}, {800, "李四", "财务部", 1}, {99.25, "王五", "销售部", 3}};
    uint32_t r = 1;
    for (const auto &row : rows) {
        pay.setNumber(r, 0, row.amount);
        pay.setText(r, 1, row.name);
        pay.setText(r, 2, row.dept);
        pay.setNumber(r, 3, row.count);
        ++r;
    }
    auto &empty = book.addSheet("空");
    empty.setText(0, 0, "金额");
    empty.setText(0, 1, "姓名");

    auto &staff = book.addSheet("明细");
    const char *staffHeader[] = {"部门", "姓名", "入职日期", "基本工资", "备注"};
    for (uint32_t c = 0; c < 5; ++c)
        staff.setText(0, c, staffHeader[c]);
    workbook::CellStyle dateStyle;
    dateStyle.numberFormat = "yyyy-mm-dd";
    const uint32_t date = book.styles()->add(dateStyle);
    const struct {
        const char *dept;
        const char *name;
        workbook::DateTime joined;
        double pay;
        const char *note;
    } staffRows[] = {{"销售部", "张三", {2019, 3, 1}, 5200.5, ""},      {"财务部", "李四", {2020, 7, 15}, 6800, "主管"},
                     {"销售部", "王五", {2021, 1, 4}, -150.25, "补扣"}, {"技术部", "赵六", {2018, 11, 30}, 7300, ""},
                     {"销售部", "钱七", {2022, 5, 20}, 4100, ""},       {"财务部", "孙八", {2017, 9, 9}, 5900, ""}};
    r = 1;
    for (const auto &row : staffRows) {
        staff.setText(r, 0, row.dept);
        staff.setText(r, 1, row.name);
        staff.setNumber(r, 2, workbook::dateTimeToSerial(row.joined, workbook::DateSystem::Date1900), date);
        staff.setNumber(r, 3, row.pay);
        if (*row.note)
            staff.setText(r, 4, row.note);
        ++r;
    }
    workbook::writeXls(book, path);
}

class ResultPageFixture : public ::testing::Test, protected WindowTestScope, protected PageWindow {
protected:
    ResultPageFixture()
    {
        addFormatControls();
        tree = new SheetTree(&window);
        context.sheetSelection = tree;
        writeBook(path.toStdString());
        book = tree->addWorkbookNode(path);
        paySheet = tree->addSheetNode(book, QStringLiteral("工资$"));
        emptySheet = tree->addSheetNode(book, QStringLiteral("空$"));
        staffSheet = tree->addSheetNode(book, QStringLiteral("明细$"));
    }

    void doubleClick(QTreeWidgetItem *node)
    {
        tree->setPressedNode(node);
        results->openPressedWorksheet();
    }

    const QString path = QString::fromStdString(dir.file("工资 表.xls"));
    SheetTree *tree = nullptr;
    QTreeWidgetItem *book = nullptr;
    QTreeWidgetItem *paySheet = nullptr;
    QTreeWidgetItem *emptySheet = nullptr;
    QTreeWidgetItem *staffSheet = nullptr;
};

} // namespace tabrix::test
