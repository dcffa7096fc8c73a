// Writes the workbooks of the merge benchmark into a folder, with our writer:
//   工资.xlsx  sheet 工资, 100,000 rows x 8 columns (key 工号 1..100000 in order)
//   考勤.xlsx  sheet 考勤, 100,000 rows x 6 columns (the same keys, shuffled)
//   社保.xlsx  sheet 社保, 100,000 rows x 5 columns (the same keys, shuffled otherwise)
//   销售01.xlsx ... 销售12.xlsx  sheet 销售, 50,000 rows x 6 columns each
// All are .xlsx: pandas on Debian 12 cannot read .xls (it needs xlrd 2).
// Usage: merge_bench_generate FOLDER

#include "../BenchWorkbooks.h"
#include "workbook/WorkbookWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace tabrix::workbook;
using namespace tabrix::bench;

namespace {
constexpr uint32_t kPeople = 100000;
constexpr uint32_t kSalesRows = 50000;
constexpr int kMonths = 12;

const char *const kProducts[] = {"打印纸", "签字笔", "文件夹", "计算器", "订书机", "笔记本", "墨盒", "胶带"};

void writePayroll(const std::string &path)
{
    Workbook book;
    const uint32_t money = numberStyle(book, "￥#,##0.00"), date = numberStyle(book, "yyyy-mm-dd");
    Worksheet &sheet =
        addSheet(book, "工资", {"工号", "姓名", "部门", "基本工资", "奖金", "入职日期", "在职", "备注"}, kPeople);
    for (uint32_t r = 1; r <= kPeople; ++r) {
        sheet.setNumber(r, 0, r);
        sheet.setText(r, 1, personName(r));
        sheet.setText(r, 2, kDepartments[r % 7]);
        sheet.setNumber(r, 3, 3000 + (r * 37) % 5000, money);
        sheet.setNumber(r, 4, (r % 1000) * 1.5);
        sheet.setNumber(r, 5, 40000 + r % 3000, date);
        sheet.setBoolean(r, 6, r % 7 != 0);
        sheet.setText(r, 7, r % 10 == 0 ? "试用期" : "正式");
    }
    writeXlsx(book, path);
}

void writeAttendance(const std::string &path)
{
    Workbook book;
    Worksheet &sheet =
        addSheet(book, "考勤", {"工号", "出勤天数", "迟到次数", "请假天数", "考勤扣款", "月份"}, kPeople);
    for (uint32_t r = 1; r <= kPeople; ++r) {
        const uint32_t key = shuffledKey(r, 7919, kPeople); // 7919 is prime to 100000
        sheet.setNumber(r, 0, key);
        sheet.setNumber(r, 1, 18 + key % 5);
        sheet.setNumber(r, 2, key % 4);
        sheet.setNumber(r, 3, (key % 6) * 0.5);
        sheet.setNumber(r, 4, (key % 4) * 50);
        sheet.setText(r, 5, "2026-11");
    }
    writeXlsx(book, path);
}

void writeInsurance(const std::string &path)
{
    Workbook book;
    const uint32_t money = numberStyle(book, "￥#,##0.00");
    Worksheet &sheet = addSheet(book, "社保", {"工号", "医保扣款", "社保扣款", "公积金", "参保地"}, kPeople);
    for (uint32_t r = 1; r <= kPeople; ++r) {
        const uint32_t key = shuffledKey(r, 104729, kPeople); // prime, and prime to 100000
        sheet.setNumber(r, 0, key);
        sheet.setNumber(r, 1, 80 + key % 40, money);
        sheet.setNumber(r, 2, 300 + key % 90, money);
        sheet.setNumber(r, 3, 400 + key % 200, money);
        sheet.setText(r, 4, key % 3 == 0 ? "北京" : "上海");
    }
    writeXlsx(book, path);
}

void writeSales(const std::string &path, int month)
{
    Workbook book;
    const uint32_t date = numberStyle(book, "yyyy-mm-dd");
    Worksheet &sheet = addSheet(book, "销售", {"日期", "销售员", "产品", "数量", "单价", "金额"}, kSalesRows);
    const double firstDay = 46023 + (month - 1) * 30.4; // 2026-01-01 onwards
    for (uint32_t r = 1; r <= kSalesRows; ++r) {
        const uint32_t n = r * 31 + uint32_t(month) * 7;
        const double quantity = 1 + n % 25, price = 5 + n % 60;
        sheet.setNumber(r, 0, double(int(firstDay) + int(n % 28)), date);
        sheet.setText(r, 1, personName(n % 500));
        sheet.setText(r, 2, kProducts[n % 8]);
        sheet.setNumber(r, 3, quantity);
        sheet.setNumber(r, 4, price);
        sheet.setNumber(r, 5, quantity * price);
    }
    writeXlsx(book, path);
}
} // namespace

int main(int argc, char **argv)
{
    return generateInto(argc, argv, [](const std::filesystem::path &folder) {
        writePayroll((folder / "工资.xlsx").string());
        writeAttendance((folder / "考勤.xlsx").string());
        writeInsurance((folder / "社保.xlsx").string());
        for (int month = 1; month <= kMonths; ++month) {
            char name[32];
            std::snprintf(name, sizeof name, "销售%02d.xlsx", month);
            writeSales((folder / name).string(), month);
        }
    });
}
