// Writes the workbooks of the vertical-merge benchmark into a folder: three
// workbooks of four monthly worksheets each, 50,000 rows x 10 columns per
// worksheet, the same header everywhere (a year of sales, one sheet a month):
//   q1.xlsx 一月 二月 三月 四月   q2.xlsx 五月 ... 八月   q3.xlsx 九月 ... 十二月
// .xlsx, as pandas on Debian 12 cannot read .xls.
// Usage: vmerge_bench_generate FOLDER

#include "../BenchWorkbooks.h"
#include "workbook/WorkbookWriter.h"

#include <filesystem>
#include <string>

using namespace tabrix::workbook;
using namespace tabrix::bench;

namespace {
constexpr uint32_t kRows = 50000;
const char *const kPeople[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏", "黄杰", "周涛", "吴艳"};
const char *const kShops[] = {"东城店", "西城店", "南站店", "北苑店", "开发区店", "大学城店", "机场店"};
const char *const kChannels[] = {"门店", "电话", "网店"};

void addMonth(Workbook &book, int month, uint32_t money, uint32_t date)
{
    Worksheet &sheet =
        addSheet(book, kMonthNames[month - 1],
                 {"单号", "销售员", "门店", "金额", "日期", "数量", "单价", "折扣", "备注", "渠道"}, kRows);
    for (uint32_t r = 1; r <= kRows; ++r) {
        const uint32_t id = uint32_t(month) * 1000000 + r;
        sheet.setNumber(r, 0, id);
        sheet.setText(r, 1, kPeople[id % 10]);
        sheet.setText(r, 2, kShops[id % 7]);
        sheet.setNumber(r, 3, (id % 20000) / 4.0, money);
        sheet.setNumber(r, 4, 45292 + month * 30 + r % 28, date);
        sheet.setNumber(r, 5, id % 40 + 1);
        sheet.setNumber(r, 6, (id % 500) * 0.5);
        sheet.setNumber(r, 7, (id % 10) / 10.0);
        if (id % 11 == 0)
            sheet.setText(r, 8, "退货");
        sheet.setText(r, 9, kChannels[id % 3]);
    }
}
} // namespace

int main(int argc, char **argv)
{
    return generateInto(argc, argv, [](const std::filesystem::path &folder) {
        for (int book = 0; book < 3; ++book) {
            Workbook workbook;
            const uint32_t money = numberStyle(workbook, "￥#,##0.00");
            const uint32_t date = numberStyle(workbook, "yyyy-mm-dd");
            for (int m = book * 4; m < book * 4 + 4; ++m)
                addMonth(workbook, m + 1, money, date);
            writeXlsx(workbook, (folder / ("q" + std::to_string(book + 1) + ".xlsx")).string());
        }
    });
}
