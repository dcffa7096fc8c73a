// The join step alone, like for like with the DuckDB peer: the engine with the
// worksheets already read (a first statement per worksheet reads them, untimed),
// then the page's own join statement (as `tabrix-query join --sql` prints it)
// run and its result written as CSV by tabrix-query's own writer. Every round
// reads the worksheets afresh (untimed), so that each timed join builds its key
// indexes as the first join after reading does; the best of the rounds counts.
// Prints join_csv_seconds, join_csv_cpu (best round) and join_csv_rows.
//
//   hmerge_join_csv STATEMENT_FILE OUT.csv [ROUNDS]

#include "../support/ProcessStats.h"
#include "CsvOutput.h"
#include "sheets/Engine.h"
#include "sheets/QueryError.h"
#include "sheets/SheetSource.h"
#include "sheets/SqlStatement.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace tabrix;

namespace {

// The files on disk, each seen as changed whenever `round` moves on, so that
// the engine reads its worksheets again.
class RereadingLoader final : public sheets::SheetLoader {
public:
    std::optional<sheets::FileStamp> stamp(const std::string &path) override
    {
        auto s = files_->stamp(path);
        if (s)
            s->modified += round;
        return s;
    }
    std::unique_ptr<workbook::WorkbookReader> open(const std::string &path) override { return files_->open(path); }

    int64_t round = 0;

private:
    std::shared_ptr<sheets::SheetLoader> files_ = sheets::fileSheetLoader();
};

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s STATEMENT_FILE OUT.csv [ROUNDS]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string statement((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!statement.empty() && (statement.back() == '\n' || statement.back() == '\r'))
        statement.pop_back();
    const int rounds = argc == 4 ? std::atoi(argv[3]) : 3;
    try {
        // Reading each worksheet: a count over it, which builds no key index.
        const sheets::SqlStatement parsed(statement);
        std::vector<std::string> reads;
        for (const sheets::SheetReference &ref : parsed.sheetReferences())
            reads.push_back("select count(*) from " + sheets::sheetSource(ref.format, ref.path, ref.sheet));

        auto loader = std::make_shared<RereadingLoader>();
        sheets::Engine engine(loader);
        double best = 1e9, bestCpu = 0;
        size_t rows = 0;
        for (int round = 0; round < rounds; ++round) {
            loader->round = round;
            for (const std::string &read : reads)
                engine.run(read);
            const double cpu = bench::processCpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            const auto result = engine.run(statement);
            std::FILE *out = std::fopen(argv[2], "wb");
            const bool written = out && query::writeCsv(out, *result, false);
            if (!out || std::fclose(out) != 0 || !written) {
                std::fprintf(stderr, "cannot write %s\n", argv[2]);
                return 1;
            }
            const double wall = seconds(std::chrono::steady_clock::now() - start);
            if (wall < best) {
                best = wall;
                bestCpu = bench::processCpuSeconds() - cpu;
            }
            rows = result->rowCount();
        }
        std::printf("join_csv_seconds=%.4f join_csv_cpu=%.4f join_csv_rows=%zu\n", best, bestCpu, rows);
    } catch (const sheets::QueryError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
