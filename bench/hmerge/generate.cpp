// Writes the workbooks of the horizontal-merge benchmark into a folder, with our writer:
//   工资.xlsx  sheet 工资, 100,000 rows x 8 columns, text key 工号 GH000001..GH100000 in order
//   考勤.xlsx  sheet 考勤, 100,000 rows x 6 columns, the same keys shuffled
//   社保.xlsx  sheet 社保, 100,000 rows x 5 columns, the same keys shuffled otherwise
//   考勤B.xlsx sheet 考勤, 100,000 rows x 6 columns, keys GH010001..GH110000 shuffled:
//              joined with 工资, 10% of the keys on each side have no partner
// Usage: hmerge_bench_generate FOLDER

#include "../BenchWorkbooks.h"
#include "workbook/WorkbookWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>

using namespace tabrix::workbook;
using namespace tabrix::bench;

namespace {
constexpr uint32_t kRows = 100000;

std::string key(uint32_t n)
{
    char text[16];
    std::snprintf(text, sizeof text, "GH%06u", n);
    return text;
}

void payroll(const std::string &path)
{
    Workbook book;
    const uint32_t date = numberStyle(book, "yyyy-mm-dd");
    Worksheet &s =
        addSheet(book, "工资", {"工号", "姓名", "部门", "基本工资", "奖金", "扣款", "入职日期", "备注"}, kRows);
    for (uint32_t r = 1; r <= kRows; ++r) {
        const uint32_t k = r;
        s.setText(r, 0, key(k));
        s.setText(r, 1, personName(k));
        s.setText(r, 2, kDepartments[k % 7]);
        s.setNumber(r, 3, 3000 + (k * 37) % 5000);
        s.setNumber(r, 4, (k % 1000) * 1.5);
        s.setNumber(r, 5, (k * 7) % 300);
        s.setNumber(r, 6, 40000 + k % 3000, date);
        if (k % 10 == 0)
            s.setText(r, 7, "试用期");
    }
    writeXlsx(book, path);
}

void attendance(const std::string &path, uint32_t first)
{
    Workbook book;
    Worksheet &s = addSheet(book, "考勤", {"工号", "出勤天数", "迟到次数", "请假天数", "考勤扣款", "月份"}, kRows);
    for (uint32_t r = 1; r <= kRows; ++r) {
        const uint32_t k = shuffledKey(r, 7919, kRows, first);
        s.setText(r, 0, key(k));
        s.setNumber(r, 1, 22 - k % 4);
        s.setNumber(r, 2, k % 5);
        s.setNumber(r, 3, k % 3);
        s.setNumber(r, 4, (k % 5) * 50);
        s.setText(r, 5, "2024-03");
    }
    writeXlsx(book, path);
}

void insurance(const std::string &path)
{
    Workbook book;
    Worksheet &s = addSheet(book, "社保", {"工号", "医保", "养老", "失业", "公积金"}, kRows);
    for (uint32_t r = 1; r <= kRows; ++r) {
        const uint32_t k = shuffledKey(r, 6007, kRows);
        s.setText(r, 0, key(k));
        s.setNumber(r, 1, 80 + k % 40);
        s.setNumber(r, 2, 300 + k % 120);
        s.setNumber(r, 3, 10 + k % 7);
        s.setNumber(r, 4, 400 + k % 200);
    }
    writeXlsx(book, path);
}
} // namespace

int main(int argc, char **argv)
{
    return generateInto(argc, argv, [](const std::filesystem::path &folder) {
        payroll((folder / "工资.xlsx").string());
        attendance((folder / "考勤.xlsx").string(), 1);
        insurance((folder / "社保.xlsx").string());
        attendance((folder / "考勤B.xlsx").string(), 10001);
    });
}
