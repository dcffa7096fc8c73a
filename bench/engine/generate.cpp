// Writes the workbooks of the engine benchmark into a folder, with our writer:
//   payroll.xlsx     sheet 工资, 100,000 rows x 12 columns (key 工号 1..100000 in order)
//   attendance.xlsx  sheet 考勤, 100,000 rows x 12 columns (the same keys, shuffled)
//   part00.xlsx ... part09.xlsx  sheet Sheet1, 50,000 rows x 10 columns each
// All are .xlsx: pandas on Debian 12 cannot read .xls (it needs xlrd 2,
// Debian has 1.2), and a 100,000-row sheet does not fit an .xls anyway.
// Usage: engine_bench_generate FOLDER

#include "../BenchWorkbooks.h"
#include "workbook/WorkbookWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>

using namespace tabrix::workbook;
using namespace tabrix::bench;

namespace {
constexpr uint32_t kBigRows = 100000;
constexpr uint32_t kPartRows = 50000;
constexpr int kParts = 10;

struct Styles {
    uint32_t money;
    uint32_t date;
};

Styles addStyles(Workbook &book)
{
    return Styles{numberStyle(book, "￥#,##0.00"), numberStyle(book, "yyyy-mm-dd")};
}

void writeBig(const std::string &path, bool attendance)
{
    Workbook book;
    const Styles s = addStyles(book);
    Worksheet &sheet = attendance ? addSheet(book, "考勤",
                                             {"工号", "姓名", "出勤天数", "迟到次数", "早退次数", "请假天数",
                                              "加班小时", "考勤扣款", "月份", "班组", "打卡次数", "说明"},
                                             kBigRows)
                                  : addSheet(book, "工资",
                                             {"工号", "姓名", "部门", "基本工资", "奖金", "入职日期", "在职", "备注",
                                              "绩效", "补贴", "扣款", "社保"},
                                             kBigRows);
    for (uint32_t r = 1; r <= kBigRows; ++r) {
        // 7919 is prime to 100000: the attendance rows list every key once, shuffled.
        const uint32_t key = attendance ? uint32_t((uint64_t(r) * 7919) % kBigRows + 1) : r;
        sheet.setNumber(r, 0, key);
        sheet.setText(r, 1, personName(key));
        if (!attendance) {
            sheet.setText(r, 2, kDepartments[key % 7]);
            sheet.setNumber(r, 3, 3000 + (key * 37) % 5000, s.money);
            sheet.setNumber(r, 4, (key % 1000) * 1.5);
            sheet.setNumber(r, 5, 40000 + key % 3000, s.date);
            sheet.setBoolean(r, 6, key % 7 != 0);
            if (key % 10 == 0)
                sheet.setText(r, 7, "试用期");
            else
                sheet.setNumber(r, 7, key % 97);
            for (uint32_t c = 8; c < 12; ++c)
                sheet.setNumber(r, c, (key * (c + 3)) % 2000 / 4.0);
        } else {
            for (uint32_t c = 2; c < 8; ++c)
                sheet.setNumber(r, c, (key * (c + 5)) % 23);
            sheet.setText(r, 8, "2024-03");
            sheet.setText(r, 9, kDepartments[(key / 3) % 7]);
            sheet.setNumber(r, 10, 40 + key % 5);
            if (key % 13 == 0)
                sheet.setText(r, 11, "补卡");
        }
    }
    writeXlsx(book, path);
}

void writePart(const std::string &path, int part)
{
    Workbook book;
    const Styles s = addStyles(book);
    Worksheet &sheet = addSheet(
        book, "Sheet1", {"工号", "姓名", "部门", "金额", "日期", "数量", "单价", "折扣", "备注", "批次"}, kPartRows);
    const std::string batch = "B" + std::to_string(part);
    for (uint32_t r = 1; r <= kPartRows; ++r) {
        const uint32_t key = uint32_t(part) * kPartRows + r;
        sheet.setNumber(r, 0, key);
        sheet.setText(r, 1, personName(key));
        sheet.setText(r, 2, kDepartments[key % 7]);
        sheet.setNumber(r, 3, (key % 10000) / 4.0, s.money);
        sheet.setNumber(r, 4, 44000 + key % 700, s.date);
        sheet.setNumber(r, 5, key % 50);
        sheet.setNumber(r, 6, (key % 300) * 0.25);
        sheet.setNumber(r, 7, (key % 10) / 10.0);
        if (key % 9 == 0)
            sheet.setText(r, 8, "退货");
        sheet.setText(r, 9, batch);
    }
    writeXlsx(book, path);
}
} // namespace

int main(int argc, char **argv)
{
    return generateInto(argc, argv, [](const std::filesystem::path &folder) {
        writeBig((folder / "payroll.xlsx").string(), false);
        writeBig((folder / "attendance.xlsx").string(), true);
        for (int part = 0; part < kParts; ++part) {
            char name[32];
            std::snprintf(name, sizeof name, "part%02d.xlsx", part);
            writePart((folder / name).string(), part);
        }
    });
}
