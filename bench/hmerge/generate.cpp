// Writes the workbooks of the horizontal-merge benchmark into a folder, with our writer:
//   工资.xlsx  sheet 工资, 100,000 rows x 8 columns, text key 工号 GH000001..GH100000 in order
//   考勤.xlsx  sheet 考勤, 100,000 rows x 6 columns, the same keys shuffled
//   社保.xlsx  sheet 社保, 100,000 rows x 5 columns, the same keys shuffled otherwise
//   考勤B.xlsx sheet 考勤, 100,000 rows x 6 columns, keys GH010001..GH110000 shuffled:
//              joined with 工资, 10% of the keys on each side have no partner
// Usage: hmerge_bench_generate FOLDER

#include "workbook/WorkbookWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace tabrix::workbook;

namespace {
constexpr uint32_t kRows = 100000;

const char *const kSurnames[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴"};
const char *const kGiven[] = {"伟", "芳", "娜", "敏", "静", "磊", "洋", "勇", "艳", "杰", "涛", "明"};
const char *const kDepartments[] = {"财务部", "人事部", "销售一部", "销售二部", "生产车间", "仓储物流", "研发中心"};

std::string key(uint32_t n)
{
    char text[16];
    std::snprintf(text, sizeof text, "GH%06u", n);
    return text;
}

// Row r (1-based) of a shuffled sheet holds key number first + (r * step) mod kRows;
// the steps are prime to kRows, so every key comes once.
uint32_t shuffled(uint32_t r, uint32_t step, uint32_t first)
{
    return first + uint32_t((uint64_t(r) * step) % kRows);
}

Worksheet &addSheet(Workbook &book, const std::string &name, const std::vector<const char *> &headers)
{
    Worksheet &sheet = book.addSheet(name);
    sheet.reserveCells(size_t(kRows + 1) * headers.size());
    for (size_t c = 0; c < headers.size(); ++c)
        sheet.setText(0, uint32_t(c), headers[c]);
    return sheet;
}

void payroll(const std::string &path)
{
    Workbook book;
    CellStyle dateStyle;
    dateStyle.numberFormat = "yyyy-mm-dd";
    const uint32_t date = book.styles()->add(dateStyle);
    Worksheet &s = addSheet(book, "工资", {"工号", "姓名", "部门", "基本工资", "奖金", "扣款", "入职日期", "备注"});
    for (uint32_t r = 1; r <= kRows; ++r) {
        const uint32_t k = r;
        s.setText(r, 0, key(k));
        s.setText(r, 1, std::string(kSurnames[k % 10]) + kGiven[(k / 10) % 12] + kGiven[(k / 120) % 12]);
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
    Worksheet &s = addSheet(book, "考勤", {"工号", "出勤天数", "迟到次数", "请假天数", "考勤扣款", "月份"});
    for (uint32_t r = 1; r <= kRows; ++r) {
        const uint32_t k = shuffled(r, 7919, first);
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
    Worksheet &s = addSheet(book, "社保", {"工号", "医保", "养老", "失业", "公积金"});
    for (uint32_t r = 1; r <= kRows; ++r) {
        const uint32_t k = shuffled(r, 6007, 1);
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
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    try {
        std::filesystem::create_directories(folder);
        payroll((folder / "工资.xlsx").string());
        attendance((folder / "考勤.xlsx").string(), 1);
        insurance((folder / "社保.xlsx").string());
        attendance((folder / "考勤B.xlsx").string(), 10001);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
