// Writes the workbooks of the engine benchmark into a folder:
//   payroll.xlsx     sheet 工资, 100,000 rows x 12 columns (key 工号 1..100000 in order)
//   attendance.xlsx  sheet 考勤, 100,000 rows x 12 columns (the same keys, shuffled)
//   part00.xlsx ... part09.xlsx  sheet Sheet1, 50,000 rows x 10 columns each
// All are .xlsx, written with libxlsxwriter (shared strings, as the
// spreadsheet application writes them): pandas on Debian 12 cannot read .xls
// (it needs xlrd 2, Debian has 1.2).
// Usage: engine_bench_generate FOLDER

#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {
constexpr uint32_t kBigRows = 100000;
constexpr uint32_t kPartRows = 50000;
constexpr int kParts = 10;

const char *const kSurnames[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴"};
const char *const kGiven[] = {"伟", "芳", "娜", "敏", "静", "磊", "洋", "勇", "艳", "杰", "涛", "明"};
const char *const kDepartments[] = {"财务部", "人事部", "销售一部", "销售二部", "生产车间", "仓储物流", "研发中心"};

std::string personName(uint32_t i)
{
    return std::string(kSurnames[i % 10]) + kGiven[(i / 10) % 12] + kGiven[(i / 120) % 12];
}

struct Formats {
    lxw_format *money;
    lxw_format *date;
};

Formats addFormats(lxw_workbook *book)
{
    Formats f{workbook_add_format(book), workbook_add_format(book)};
    format_set_num_format(f.money, "\xEF\xBF\xA5#,##0.00");
    format_set_num_format(f.date, "yyyy-mm-dd");
    return f;
}

bool writeBig(const std::string &path, bool attendance)
{
    lxw_workbook *book = workbook_new(path.c_str());
    if (!book)
        return false;
    const Formats f = addFormats(book);
    lxw_worksheet *sheet = workbook_add_worksheet(book, attendance ? "考勤" : "工资");
    const char *payrollHeaders[] = {"工号", "姓名", "部门", "基本工资", "奖金", "入职日期",
                                    "在职", "备注", "绩效", "补贴", "扣款", "社保"};
    const char *attendanceHeaders[] = {"工号", "姓名", "出勤天数", "迟到次数", "早退次数", "请假天数",
                                       "加班小时", "考勤扣款", "月份", "班组", "打卡次数", "说明"};
    for (int c = 0; c < 12; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), attendance ? attendanceHeaders[c] : payrollHeaders[c], nullptr);
    for (uint32_t r = 1; r <= kBigRows; ++r) {
        // 7919 is prime to 100000: the attendance rows list every key once, shuffled.
        const uint32_t key = attendance ? (uint64_t(r) * 7919) % kBigRows + 1 : r;
        worksheet_write_number(sheet, r, 0, key, nullptr);
        worksheet_write_string(sheet, r, 1, personName(key).c_str(), nullptr);
        if (!attendance) {
            worksheet_write_string(sheet, r, 2, kDepartments[key % 7], nullptr);
            worksheet_write_number(sheet, r, 3, 3000 + (key * 37) % 5000, f.money);
            worksheet_write_number(sheet, r, 4, (key % 1000) * 1.5, nullptr);
            worksheet_write_number(sheet, r, 5, 40000 + key % 3000, f.date);
            worksheet_write_boolean(sheet, r, 6, key % 7 != 0, nullptr);
            if (key % 10 == 0)
                worksheet_write_string(sheet, r, 7, "试用期", nullptr);
            else
                worksheet_write_number(sheet, r, 7, key % 97, nullptr);
            for (int c = 8; c < 12; ++c)
                worksheet_write_number(sheet, r, lxw_col_t(c), (key * (c + 3)) % 2000 / 4.0, nullptr);
        } else {
            for (int c = 2; c < 8; ++c)
                worksheet_write_number(sheet, r, lxw_col_t(c), (key * (c + 5)) % 23, nullptr);
            worksheet_write_string(sheet, r, 8, "2024-03", nullptr);
            worksheet_write_string(sheet, r, 9, kDepartments[(key / 3) % 7], nullptr);
            worksheet_write_number(sheet, r, 10, 40 + key % 5, nullptr);
            if (key % 13 == 0)
                worksheet_write_string(sheet, r, 11, "补卡", nullptr);
        }
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

bool writePart(const std::string &path, int part)
{
    lxw_workbook *book = workbook_new(path.c_str());
    if (!book)
        return false;
    const Formats f = addFormats(book);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Sheet1");
    const char *headers[] = {"工号", "姓名", "部门", "金额", "日期", "数量", "单价", "折扣", "备注", "批次"};
    for (int c = 0; c < 10; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), headers[c], nullptr);
    const std::string batch = "B" + std::to_string(part);
    for (uint32_t r = 1; r <= kPartRows; ++r) {
        const uint32_t key = uint32_t(part) * kPartRows + r;
        worksheet_write_number(sheet, r, 0, key, nullptr);
        worksheet_write_string(sheet, r, 1, personName(key).c_str(), nullptr);
        worksheet_write_string(sheet, r, 2, kDepartments[key % 7], nullptr);
        worksheet_write_number(sheet, r, 3, (key % 10000) / 4.0, f.money);
        worksheet_write_number(sheet, r, 4, 44000 + key % 700, f.date);
        worksheet_write_number(sheet, r, 5, key % 50, nullptr);
        worksheet_write_number(sheet, r, 6, (key % 300) * 0.25, nullptr);
        worksheet_write_number(sheet, r, 7, (key % 10) / 10.0, nullptr);
        if (key % 9 == 0)
            worksheet_write_string(sheet, r, 8, "退货", nullptr);
        worksheet_write_string(sheet, r, 9, batch.c_str(), nullptr);
    }
    return workbook_close(book) == LXW_NO_ERROR;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    bool ok = writeBig((folder / "payroll.xlsx").string(), false) && writeBig((folder / "attendance.xlsx").string(), true);
    for (int part = 0; ok && part < kParts; ++part) {
        char name[32];
        std::snprintf(name, sizeof name, "part%02d.xlsx", part);
        ok = writePart((folder / name).string(), part);
    }
    if (!ok) {
        std::fprintf(stderr, "cannot write the workbooks into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
