// Times reading the first worksheet of a workbook completely (open, list,
// read every cell) and prints one line of key=value pairs: the time to open
// and list the sheets, seconds for the whole (best of the runs), cells, the size of the cell data as text (numbers as
// "%.15g", texts as UTF-8), the peak resident memory of this process and its resident memory before the first workbook
// was opened (the program and its libraries). Usage: xls_bench_read FILE [RUNS]

#include "../support/ProcessStats.h"
#include "workbook/WorkbookReader.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace tabrix::workbook;
using tabrix::bench::peakResidentKb;
using tabrix::bench::processCpuSeconds;
using tabrix::bench::residentKb;

namespace {
// The size of the sheet's cell data as text: numbers as "%.15g", texts as UTF-8.
size_t textSize(const Worksheet &sheet)
{
    size_t bytes = 0;
    char buffer[32];
    sheet.forEachCell([&](const CellView &c) {
        switch (c.type) {
        case CellType::Number:
            bytes += size_t(std::snprintf(buffer, sizeof buffer, "%.15g", c.number));
            break;
        case CellType::Text:
            bytes += c.text.size();
            break;
        case CellType::Boolean:
            bytes += c.boolean ? 4 : 5;
            break;
        case CellType::Error:
            bytes += cellErrorText(c.error).size();
            break;
        case CellType::Empty:
            break;
        }
    });
    return bytes;
}
} // namespace

int main(int argc, char **argv)
{
    const long baseline = residentKb();
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    double best = 1e300, bestCpu = 0, listing = 1e300, checksum = 0;
    size_t cells = 0, textBytes = 0;
    try {
        for (int run = 0; run < runs; ++run) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = processCpuSeconds();
            auto reader = openWorkbook(argv[1]);
            listing =
                std::min(listing, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            const Worksheet sheet = reader->readSheet(0);
            // Every value is looked at, as the peer's loop does.
            size_t count = 0;
            double sum = 0;
            sheet.forEachCell([&](const CellView &c) {
                ++count;
                sum += c.type == CellType::Number ? c.number : double(c.text.size());
            });
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (seconds < best) {
                best = seconds;
                bestCpu = processCpuSeconds() - cpuStart;
            }
            cells = count;
            checksum = sum;
            if (run == runs - 1)
                textBytes = textSize(sheet); // outside the timing
        }
    } catch (const WorkbookError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("list_seconds=%.4f seconds=%.4f cpu_seconds=%.4f cells=%zu text_bytes=%zu peak_rss_kb=%ld"
                " baseline_rss_kb=%ld checksum=%.6g\n",
                listing, best, bestCpu, cells, textBytes, peakResidentKb(), baseline, checksum);
    return 0;
}
