// Writes a large workbook with our writers: a header row, then rows of 20
// columns of mixed numbers, texts and dates, like a payroll or attendance
// export. The format follows the name: .xlsx, else .xls. Also used by the
// .xlsx benchmark (bench/workbook_xlsx).
// Usage: xls_bench_generate OUT.xls|OUT.xlsx [ROWS [COLUMNS]] (20 columns unless told)

#include "workbook/WorkbookWriter.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

using namespace tabrix::workbook;

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.xls|OUT.xlsx [ROWS [COLUMNS]]\n", argv[0]);
        return 2;
    }
    const uint32_t rows = argc > 2 ? uint32_t(std::strtoul(argv[2], nullptr, 10)) : 65000;
    const uint32_t columns = argc > 3 ? uint32_t(std::strtoul(argv[3], nullptr, 10)) : 20;
    Workbook book;
    CellStyle money;
    money.numberFormat = "￥#,##0.00";
    CellStyle date;
    date.numberFormat = "yyyy-mm-dd";
    CellStyle header;
    header.font.bold = true;
    const uint32_t sMoney = book.styles()->add(money), sDate = book.styles()->add(date),
                   sHeader = book.styles()->add(header);
    Worksheet &sheet = book.addSheet("数据");
    sheet.reserveCells(size_t(rows) * columns);
    const char *surnames[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴"};
    const char *given[] = {"伟", "芳", "娜", "敏", "静", "磊", "洋", "勇", "艳", "杰", "涛", "明"};
    const char *departments[] = {"财务部", "人事部", "销售一部", "销售二部", "生产车间", "仓储物流", "研发中心"};
    std::mt19937 random(20240315);
    for (uint32_t c = 0; c < columns; ++c)
        sheet.setText(0, c, "字段" + std::to_string(c + 1), sHeader);
    for (uint32_t r = 1; r < rows; ++r) {
        for (uint32_t c = 0; c < columns; ++c) {
            switch (c % 5) {
            case 0: // an identifier or a name: many distinct texts
                if (c == 0)
                    sheet.setText(r, c, "E" + std::to_string(100000 + r));
                else
                    sheet.setText(r, c,
                                  std::string(surnames[random() % 10]) + given[random() % 12] + given[random() % 12]);
                break;
            case 1: // an amount with cents
                sheet.setNumber(r, c, double(random() % 2000000) / 100.0, sMoney);
                break;
            case 2: // a count
                sheet.setNumber(r, c, double(random() % 31));
                break;
            case 3: // a date
                sheet.setNumber(r, c, 43000.0 + double(random() % 2000), sDate);
                break;
            default: // a department: few distinct texts
                sheet.setText(r, c, departments[random() % 7]);
                break;
            }
        }
    }
    try {
        const std::string out = argv[1];
        if (out.size() > 5 && out.ends_with(".xlsx"))
            writeXlsx(book, out);
        else
            writeXls(book, out);
    } catch (const WorkbookError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
