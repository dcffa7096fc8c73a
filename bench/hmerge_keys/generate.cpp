// Writes the workbooks of the key-matching benchmark into a folder:
//   工资.xlsx  sheet 工资, 100,000 rows, text key 工号 "员工000001".."员工100000" in order
//   考勤.xlsx  sheet 考勤, 100,000 rows, keys 员工010001..员工110000 shuffled: 10% of the
//              keys on each side have no partner in 工资
//   社保.xlsx  sheet 社保, 100,000 rows, the keys of 工资 shuffled; every tenth typed
//              loosely (full-width digits, a trailing blank or an ideographic space, or
//              a lower-case prefix), so that only loose matching finds them
// Usage: hmerge_keys_bench_generate FOLDER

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
    char text[32];
    std::snprintf(text, sizeof text, "员工%06u", n);
    return text;
}

// The same key as a person might type it: full-width digits, a blank or an
// ideographic space after it, or the Latin form "yg" in lower case.
std::string looseKey(uint32_t n)
{
    switch (n % 4) {
    case 0: {
        std::string out = "员工";
        char digits[8];
        std::snprintf(digits, sizeof digits, "%06u", n);
        for (const char *d = digits; *d; ++d)
            out += std::string("\xEF\xBC") + char(0x90 + (*d - '0')); // U+FF10..U+FF19
        return out;
    }
    case 1:
        return key(n) + " ";
    case 2:
        return key(n) + "\xE3\x80\x80"; // U+3000
    default:
        return " " + key(n);
    }
}

void payroll(const std::string &path)
{
    Workbook book;
    Worksheet &s = addSheet(book, "工资", {"工号", "姓名", "部门", "基本工资", "奖金"}, kRows);
    for (uint32_t k = 1; k <= kRows; ++k) {
        s.setText(k, 0, key(k));
        s.setText(k, 1, personName(k));
        s.setText(k, 2, kDepartments[k % 7]);
        s.setNumber(k, 3, 3000 + (k * 37) % 5000);
        s.setNumber(k, 4, (k % 1000) * 1.5);
    }
    writeXlsx(book, path);
}

void attendance(const std::string &path)
{
    Workbook book;
    Worksheet &s = addSheet(book, "考勤", {"工号", "出勤天数", "迟到次数", "考勤扣款"}, kRows);
    for (uint32_t r = 1; r <= kRows; ++r) {
        const uint32_t k = shuffledKey(r, 7919, kRows, 10001);
        s.setText(r, 0, key(k));
        s.setNumber(r, 1, 22 - k % 4);
        s.setNumber(r, 2, k % 5);
        s.setNumber(r, 3, (k % 5) * 50);
    }
    writeXlsx(book, path);
}

void insurance(const std::string &path)
{
    Workbook book;
    Worksheet &s = addSheet(book, "社保", {"工号", "医保", "养老", "公积金"}, kRows);
    for (uint32_t r = 1; r <= kRows; ++r) {
        const uint32_t k = shuffledKey(r, 6007, kRows);
        s.setText(r, 0, k % 10 == 3 ? looseKey(k) : key(k));
        s.setNumber(r, 1, 80 + k % 40);
        s.setNumber(r, 2, 300 + k % 120);
        s.setNumber(r, 3, 400 + k % 200);
    }
    writeXlsx(book, path);
}
} // namespace

int main(int argc, char **argv)
{
    return generateInto(argc, argv, [](const std::filesystem::path &folder) {
        payroll((folder / "工资.xlsx").string());
        attendance((folder / "考勤.xlsx").string());
        insurance((folder / "社保.xlsx").string());
    });
}
