// Writes the sample workbooks of examples/ (each as .xls and .xlsx):
//   工资表, 考勤表, 社保表   three sheets sharing the field 姓名 (horizontal merge)
//   月度销售                 two months with the same header (regular vertical merge)
//   分店工资                 two sheets with a two-row merged header (irregular vertical merge)
// Usage: make-examples OUTPUT_FOLDER
#include "workbook/WorkbookWriter.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace tabrix::workbook;

namespace {

// The position of a name matters: attendance leaves out indexes 3 and 11, monthlySales draws from
// the first six, and branchPayroll gives the even indexes to one branch and the odd ones to the
// other. Reordering the list changes who appears where.
const std::vector<std::string> kNames = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏", "黄强",
                                         "周杰", "吴婷", "徐明", "孙丽", "马超", "朱琳", "胡斌", "郭燕"};
const std::vector<std::string> kDepartments = {"财务部", "销售部", "人事部", "技术部"};

// A small deterministic generator, so the files are the same on every run.
struct Numbers {
    // The fixed seed is what makes the output repeatable. writeBoth creates a new Numbers for each
    // workbook, so adding a draw in one fill function leaves the other workbooks unchanged.
    unsigned state = 20261215;
    unsigned next(unsigned bound)
    {
        // Unsigned overflow simply wraps, which this recurrence relies on. The low bits of such a
        // generator repeat quickly, so the shift drops 16 of them before the modulo brings the
        // result into 0..bound-1. A bound of 0 would divide by zero.
        state = state * 1103515245u + 12345u;
        return (state >> 16) % bound;
    }
};

// What the style table of one workbook returned for each style. The values belong to that
// workbook, so they must not be used to fill another.
struct Styles {
    uint32_t header;
    uint32_t money;
    uint32_t integer;
    uint32_t date;
    uint32_t text;
    uint32_t title;
};

// Builds the styles by copying: money, integer and date start from the bordered plain cell and
// change the number format, while title is the header style with a larger font. A change to a base
// style must come before its copies are taken.
Styles makeStyles(Workbook &book)
{
    CellStyle header;
    header.font.bold = true;
    header.fillColor = 0xC8DFF9;
    header.horizontal = HorizontalAlignment::Center;
    header.vertical = VerticalAlignment::Center;
    for (Border *b : {&header.left, &header.right, &header.top, &header.bottom})
        b->style = BorderStyle::Thin;
    CellStyle cell;
    for (Border *b : {&cell.left, &cell.right, &cell.top, &cell.bottom})
        b->style = BorderStyle::Thin;
    CellStyle money = cell;
    money.numberFormat = "0.00";
    CellStyle integer = cell;
    integer.numberFormat = "0";
    CellStyle date = cell;
    date.numberFormat = "yyyy-mm-dd";
    CellStyle title = header;
    title.font.size = 14;
    auto &styles = *book.styles();
    // The values fill Styles by position and the fields share one type, so a swapped pair would
    // compile and quietly give cells the wrong format. Keep this order equal to the order of the
    // fields.
    return {styles.add(header), styles.add(money), styles.add(integer),
            styles.add(date),   styles.add(cell),  styles.add(title)};
}

// Also sets the width of every column it names, so the data rows below need no widths of their
// own.
void headerRow(Worksheet &sheet, uint32_t row, const std::vector<std::string> &names, uint32_t style)
{
    for (uint32_t c = 0; c < names.size(); ++c) {
        sheet.setText(row, c, names[c], style);
        sheet.setColumnWidth(c, 12);
    }
}

void payroll(Workbook &book, const Styles &s, Numbers &n)
{
    Worksheet &sheet = book.addSheet("工资表");
    headerRow(sheet, 0, {"姓名", "工号", "部门", "性别", "基本工资", "奖金", "应发工资"}, s.header);
    for (uint32_t i = 0; i < kNames.size(); ++i) {
        const uint32_t r = i + 1;
        // next(40) gives 0 to 39, so the base runs from 3500 to 7400 in steps of 100.
        const double base = 3500 + n.next(40) * 100;
        const double bonus = n.next(300) * 10 + 0.5 * n.next(2);
        sheet.setText(r, 0, kNames[i], s.text);
        sheet.setText(r, 1, "E" + std::to_string(1001 + i), s.text);
        sheet.setText(r, 2, kDepartments[i % kDepartments.size()], s.text);
        sheet.setText(r, 3, n.next(2) ? "男" : "女", s.text);
        sheet.setNumber(r, 4, base, s.money);
        sheet.setNumber(r, 5, bonus, s.money);
        // The total is stored as a plain number, not as a formula, so it must be computed from the
        // same two values written beside it.
        sheet.setNumber(r, 6, base + bonus, s.money);
    }
}

void attendance(Workbook &book, const Styles &s, Numbers &n)
{
    Worksheet &sheet = book.addSheet("考勤表");
    headerRow(sheet, 0, {"姓名", "年月", "出勤天数", "迟到次数", "考勤扣款"}, s.header);
    // Two people of the payroll are missing here, and one extra person appears.
    uint32_t r = 1;
    for (uint32_t i = 0; i < kNames.size(); ++i) {
        // Skipped people use up no random numbers and no row. That is why r is counted apart from
        // i: index 4 lands in row 4, not row 5.
        if (i == 3 || i == 11)
            continue;
        const unsigned late = n.next(4);
        sheet.setText(r, 0, kNames[i], s.text);
        // Written as text, so the month stays these exact characters and is not a date number.
        sheet.setText(r, 1, "2026-11", s.text);
        // The draw is at most 2, so the unsigned subtraction cannot wrap and the result is 20 to
        // 22 days.
        sheet.setNumber(r, 2, 22 - n.next(3), s.integer);
        sheet.setNumber(r, 3, late, s.integer);
        sheet.setNumber(r, 4, late * 50.0, s.money);
        ++r;
    }
    // After the loop r is the first free row: 16 names less 2 skipped fill rows 1 to 14, so the
    // extra person goes into row 15.
    sheet.setText(r, 0, "林峰", s.text);
    sheet.setText(r, 1, "2026-11", s.text);
    sheet.setNumber(r, 2, 21, s.integer);
    sheet.setNumber(r, 3, 0, s.integer);
    sheet.setNumber(r, 4, 0, s.money);
}

// Covers everyone in kNames in the payroll's order, without the gaps of the attendance sheet. The
// amounts run over 80 to 119, 300 to 419 and 400 to 599.
void insurance(Workbook &book, const Styles &s, Numbers &n)
{
    Worksheet &sheet = book.addSheet("社保表");
    headerRow(sheet, 0, {"姓名", "医保扣款", "社保扣款", "公积金"}, s.header);
    for (uint32_t i = 0; i < kNames.size(); ++i) {
        sheet.setText(i + 1, 0, kNames[i], s.text);
        sheet.setNumber(i + 1, 1, 80 + n.next(40), s.money);
        sheet.setNumber(i + 1, 2, 300 + n.next(120), s.money);
        sheet.setNumber(i + 1, 3, 400 + n.next(200), s.money);
    }
}

void monthlySales(Workbook &book, const Styles &s, Numbers &n)
{
    const std::vector<std::string> products = {"打印纸", "签字笔", "文件夹", "订书机", "计算器"};
    for (int month = 1; month <= 2; ++month) {
        Worksheet &sheet = book.addSheet(month == 1 ? "一月" : "二月");
        headerRow(sheet, 0, {"日期", "销售员", "产品", "数量", "单价", "金额"}, s.header);
        for (uint32_t r = 1; r <= 12; ++r) {
            const double price = 5 + n.next(60);
            const double quantity = 1 + n.next(30);
            // Days stop at 28 so that the same draw is valid in February. The cell holds a serial
            // number, and it is the date style that makes it show as a date.
            sheet.setNumber(r, 0, dateTimeToSerial({2026, month, int(1 + n.next(28)), 0, 0, 0}, DateSystem::Date1900),
                            s.date);
            sheet.setText(r, 1, kNames[n.next(6)], s.text);
            sheet.setText(r, 2, products[n.next(products.size())], s.text);
            sheet.setNumber(r, 3, quantity, s.integer);
            sheet.setNumber(r, 4, price, s.money);
            sheet.setNumber(r, 5, price * quantity, s.money);
        }
    }
}

void branchPayroll(Workbook &book, const Styles &s, Numbers &n)
{
    const char *branches[] = {"北京分店", "上海分店"};
    for (uint32_t b = 0; b < 2; ++b) {
        Worksheet &sheet = book.addSheet(branches[b]);
        // Two header rows: group titles merged over their columns, then the fields.
        sheet.setText(0, 0, "员工信息", s.title);
        // The cells a merge will cover are written as styled blanks, so that border and fill
        // belong to the whole merged area and not just to its first cell.
        sheet.setBlank(0, 1, s.title);
        sheet.setText(0, 2, "工资明细", s.title);
        sheet.setBlank(0, 3, s.title);
        sheet.setBlank(0, 4, s.title);
        // A range is first row, first column, last row, last column: here A1:B1, and C1:E1 in the
        // next line.
        sheet.merges().push_back({0, 0, 0, 1});
        sheet.merges().push_back({0, 2, 0, 4});
        sheet.setRowHeight(0, 24);
        headerRow(sheet, 1, {"姓名", "部门", "基本工资", "奖金", "合计"}, s.header);
        for (uint32_t i = 0; i < 8; ++i) {
            const uint32_t r = i + 2;
            const double base = 4000 + n.next(30) * 100;
            const double bonus = n.next(200) * 10;
            // Gives the branches separate staff: with b = 0 the indexes are 0, 2, ... 14, with b =
            // 1 they are 1, 3, ... 15.
            sheet.setText(r, 0, kNames[(i * 2 + b) % kNames.size()], s.text);
            sheet.setText(r, 1, kDepartments[i % kDepartments.size()], s.text);
            sheet.setNumber(r, 2, base, s.money);
            sheet.setNumber(r, 3, bonus, s.money);
            sheet.setNumber(r, 4, base + bonus, s.money);
        }
    }
}

// Fills one workbook and writes it twice, so the .xls and the .xlsx come from the same cells. The
// styles have to exist before fill runs, because it passes their values to every cell it writes.
void writeBoth(const std::string &folder, const std::string &name, void (*fill)(Workbook &, const Styles &, Numbers &))
{
    Workbook book;
    Numbers numbers;
    const Styles styles = makeStyles(book);
    fill(book, styles, numbers);
    writeXls(book, folder + "/" + name + ".xls");
    writeXlsx(book, folder + "/" + name + ".xlsx");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // The first failure ends the run with exit code 1; workbooks written before it are not
    // removed.
    try {
        writeBoth(folder, "工资表", payroll);
        writeBoth(folder, "考勤表", attendance);
        writeBoth(folder, "社保表", insurance);
        writeBoth(folder, "月度销售", monthlySales);
        writeBoth(folder, "分店工资", branchPayroll);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
