// The grid's export on a large result: a payroll of ROWS records x 20 columns
// (numbers and Chinese texts, a date), bound as the grid binds it (count
// footer, sums, "￥0.00" cells), grouped by 部门 with group footers, exported
// through the same code as "导出到Excel": .xls, or .xlsx past 65,536 rows.
//
//   export_bench csv ROWS OUT.csv    writes the same records as CSV for the peers
//   export_bench export ROWS OUT.xls exports and prints wall and CPU seconds, rows, peak memory
//
// The records are the same on every run (fixed seed).

#include "../support/ProcessStats.h"
#include "grid/core/GridData.h"
#include "grid/core/GridExport.h"

#include <QString>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

using namespace tabrix;
using namespace tabrix::grid;

namespace {

using sheets::FieldType;

const char *const kTexts[] = {"姓名", "部门", "性别", "职位", "学历", "籍贯", "电话", "银行", "备注"};
const char *const kNumbers[] = {"基本工资", "岗位工资", "绩效工资", "奖金", "交通补贴",
                                "加班费",   "社保",     "公积金",   "个税", "实发工资"};

std::shared_ptr<sheets::ResultTable> makePayroll(size_t rows)
{
    std::vector<sheets::Field> fields{{"工号", FieldType::ftFloat}};
    for (const char *t : kTexts)
        fields.push_back({t, FieldType::ftWideString});
    fields.back().name = "入职日期"; // 备注 makes way for a date column: 1 + 8 texts + 1 date + 10 numbers
    fields.back().type = FieldType::ftDateTime;
    for (const char *n : kNumbers)
        fields.push_back({n, FieldType::ftFloat});
    auto t = std::make_shared<sheets::ResultTable>(fields);

    const char *surnames[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴", "徐", "孙", "胡", "朱", "高"};
    const char *given[] = {"伟", "芳", "娜", "敏", "静", "丽", "强",   "磊", "军", "洋", "勇",
                           "艳", "杰", "娟", "涛", "明", "超", "秀英", "霞", "平", "刚", "桂英"};
    const char *depts[] = {"财务部",     "人事部",     "销售一部", "销售二部",   "销售三部", "生产一车间",
                           "生产二车间", "仓储物流部", "研发中心", "质量管理部", "采购部",   "行政部"};
    const char *titles[] = {"职员", "主管", "经理", "工程师", "技术员", "操作工", "会计", "出纳"};
    const char *degrees[] = {"大专", "本科", "硕士", "高中", "中专"};
    const char *places[] = {"江苏南京", "浙江杭州", "安徽合肥", "山东济南", "河南郑州", "湖北武汉", "四川成都"};
    const char *banks[] = {"工商银行", "建设银行", "农业银行", "中国银行", "招商银行"};
    std::mt19937 rng(20240601);
    t->reserveRows(rows);
    for (size_t i = 0; i < rows; ++i) {
        const size_t r = t->appendRow();
        size_t c = 0;
        t->setNumber(r, c++, double(100000 + i));
        t->setText(r, c++, std::string(surnames[rng() % 15]) + given[rng() % 22] + given[rng() % 22]);
        t->setText(r, c++, depts[rng() % 12]);
        t->setText(r, c++, rng() % 2 ? "男" : "女");
        t->setText(r, c++, titles[rng() % 8]);
        t->setText(r, c++, degrees[rng() % 5]);
        t->setText(r, c++, places[rng() % 7]);
        t->setText(r, c++, "13" + std::to_string(100000000 + rng() % 900000000));
        t->setText(r, c++, banks[rng() % 5]);
        t->setDateTime(r, c++, 38000 + double(rng() % 7000));
        double net = 0;
        for (size_t n = 0; n + 1 < std::size(kNumbers); ++n) {
            const double v = double(rng() % 1000000) / 100.0;
            t->setNumber(r, c++, v);
            net += n < 6 ? v : -v / 10;
        }
        t->setNumber(r, c++, std::round(net * 100) / 100);
    }
    return t;
}

// Binds the columns as the grid does after "生成统计" and groups by 部门.
void bind(GridData &data, std::shared_ptr<sheets::ResultTable> table)
{
    data.setResult(table);
    for (size_t f = 0; f < table->columnCount(); ++f)
        data.addColumn(QString::fromStdString(table->field(f).name), int(f));
    for (int c = 0; c < data.columnCount(); ++c) {
        ColumnSettings s = data.column(c);
        if (c == 0) {
            s.footerKind = s.groupFooterKind = SummaryKind::skCount;
            s.footerFormat = s.groupFooterFormat = QStringLiteral("个数:0");
        } else if (table->field(size_t(c)).type == FieldType::ftFloat) {
            s.footerKind = s.groupFooterKind = SummaryKind::skSum;
            s.footerFormat = s.groupFooterFormat = QStringLiteral("0.00");
            s.presentation.kind = CellPresentation::Kind::Currency;
            s.presentation.displayFormat = s.presentation.editFormat = QStringLiteral("￥0.00");
        }
        data.setColumn(c, s);
    }
    data.setGrouping({GroupLevel{2, false}});
}

void writeCsv(const sheets::ResultTable &t, const char *path)
{
    std::FILE *out = std::fopen(path, "w");
    if (!out) {
        std::perror(path);
        std::exit(1);
    }
    for (size_t c = 0; c < t.columnCount(); ++c)
        std::fprintf(out, "%s%s", c ? "," : "", t.field(c).name.c_str());
    std::fputc('\n', out);
    for (size_t r = 0; r < t.rowCount(); ++r) {
        for (size_t c = 0; c < t.columnCount(); ++c) {
            if (c)
                std::fputc(',', out);
            const sheets::Value v = t.value(r, c);
            if (v.kind == sheets::ValueKind::Text)
                std::fwrite(v.text.data(), 1, v.text.size(), out);
            else if (v.kind == sheets::ValueKind::DateTime)
                std::fprintf(out, "D%.0f", v.number); // a date serial, marked for the peers
            else
                std::fprintf(out, "%.15g", v.number);
        }
        std::fputc('\n', out);
    }
    std::fclose(out);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s csv|export ROWS OUT\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const size_t rows = std::strtoul(argv[2], nullptr, 10);
    auto table = makePayroll(rows);
    if (mode == "csv") {
        writeCsv(*table, argv[3]);
        return 0;
    }
    GridData data;
    bind(data, table);
    data.records(); // the view is ready before the export, as on screen
    const long baseline = bench::residentKb();
    ExportView view;
    for (int c = 0; c < data.columnCount(); ++c) {
        view.columns.push_back(c);
        view.widths.push_back(100);
    }
    view.footer = true;
    const double cpuStart = bench::processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const ExportOutcome outcome = exportGrid(data, view, QString::fromLocal8Bit(argv[3]));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("seconds=%.3f cpu_seconds=%.3f rows=%zu columns=%zu format=%s peak_rss_kb=%ld baseline_rss_kb=%ld\n",
                seconds, bench::processCpuSeconds() - cpuStart, outcome.size.rows, outcome.size.columns,
                outcome.xlsx ? "xlsx" : "xls", bench::peakResidentKb(), baseline);
    return 0;
}
