// The engine's side of the benchmark: opening and listing ten workbooks, the
// first "select  * from" of a 100,000-row worksheet, a join of two such
// worksheets on their key, and a union of ten 50,000-row worksheets. The join
// and the union are timed apart from reading their worksheets. Every
// measurement starts from a fresh engine (nothing cached); the best of RUNS.
// Prints key=value pairs on one line.
// Usage: engine_bench_run FOLDER [RUNS]

#include "sheets/Connection.h"
#include "sheets/ConnectionString.h"
#include "sheets/Engine.h"
#include "sheets/SheetSource.h"

#include "../support/ProcessStats.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace tabrix::sheets;

namespace {
// Times one call on the steady clock, so that setting the system time cannot distort it. An
// exception from the work passes through and yields no time.
double seconds(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Keeps the smallest time taken; the huge starting value gives way to the first real measurement.
struct Best {
    double value = 1e300;
    void take(double v) { value = std::min(value, v); }
};
} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [RUNS]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // atoi turns text that is no number into 0, and max lifts anything below 1, so "x" or "-2"
    // still makes one run and every Best receives a value.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string payroll = (folder / "payroll.xlsx").string(), attendance = (folder / "attendance.xlsx").string();
    std::vector<std::string> parts;
    for (int i = 0; i < 10; ++i) {
        char name[32];
        // The names must match those the generator writes: part00.xlsx to part09.xlsx.
        std::snprintf(name, sizeof name, "part%02d.xlsx", i);
        parts.push_back((folder / name).string());
    }
    const std::string a = sheetSource(kFormatExcel2007, payroll, "工资$");
    const std::string b = sheetSource(kFormatExcel2007, attendance, "考勤$");
    const std::string selectSql = "select  * from " + a;
    // With the generated files each key from 1 to 100000 occurs once on both sides, so the join
    // gives 100,000 rows of 12 + 12 = 24 columns.
    const std::string joinSql = "select T0.*,T1.* from   " + a + " T0,  " + b + " T1 where  T0.[工号]= T1.[工号]";
    std::string unionSql;
    for (const std::string &part : parts) {
        // The separator goes before every select but the first: ten parts, nine times "union all",
        // which keeps duplicates and so gives 10 x 50,000 = 500,000 rows.
        if (!unionSql.empty())
            unionSql += " union all ";
        unionSql += "select [工号],[姓名],[部门],[金额],[日期],[数量],[单价],[折扣],[备注],[批次] from "
                    + sheetSource(kFormatExcel2007, part, "Sheet1$");
    }

    Best list, select, joinRead, join, unionRead, unionAll;
    size_t tables = 0, selectRows = 0, selectColumns = 0, joinRows = 0, joinColumns = 0, unionRows = 0;
    try {
        for (int run = 0; run < runs; ++run) {
            {
                auto engine = std::make_shared<Engine>();
                list.take(seconds([&] {
                    // Reset inside the run, or three runs would report three times the tables.
                    tables = 0;
                    for (const std::string &part : parts) {
                        Connection connection(engine);
                        connection.setConnectionString(connectionString(part, formatForPath(part)));
                        connection.open();
                        tables += connection.tableNames().size();
                    }
                }));
            }
            {
                Engine engine;
                select.take(seconds([&] {
                    const auto r = engine.run(selectSql);
                    // The counts are copied out because r ends with the lambda; letting go of it
                    // is part of the measured time.
                    selectRows = r->rowCount();
                    selectColumns = r->columnCount();
                }));
            }
            {
                Engine engine;
                // These small queries make the engine read both worksheets, so the join below must
                // use this same engine to be timed without the reading.
                joinRead.take(seconds([&] {
                    engine.run("select top 1 * from " + a);
                    engine.run("select top 1 * from " + b);
                }));
                join.take(seconds([&] {
                    const auto r = engine.run(joinSql);
                    joinRows = r->rowCount();
                    joinColumns = r->columnCount();
                }));
            }
            {
                // A new engine again: one that had already read the parts would make the read time
                // meaningless.
                Engine engine;
                unionRead.take(seconds([&] {
                    for (const std::string &part : parts)
                        engine.run("select top 1 * from " + sheetSource(kFormatExcel2007, part, "Sheet1$"));
                }));
                unionAll.take(seconds([&] { unionRows = engine.run(unionSql)->rowCount(); }));
            }
        }
    } catch (const std::exception &e) {
        // A failure in any run ends the program before the printf, so partial figures are never
        // printed.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // Times are the best of all runs, while the counts are those of the last one. The peak memory
    // is asked for once at the end, so it is not split by measurement.
    std::printf("list_seconds=%.4f tables=%zu select_seconds=%.4f select_rows=%zu select_columns=%zu "
                "join_read_seconds=%.4f join_seconds=%.4f join_rows=%zu join_columns=%zu "
                "union_read_seconds=%.4f union_seconds=%.4f union_rows=%zu peak_rss_kb=%ld\n",
                list.value, tables, select.value, selectRows, selectColumns, joinRead.value, join.value, joinRows,
                joinColumns, unionRead.value, unionAll.value, unionRows, tabrix::bench::peakResidentKb());
    return 0;
}
