/*
 * Sends a finished result table either to a workbook file or to standard output as CSV, reporting
 * through the progress line and clearing it before returning.
 */
#include "Output.h"

#include "CsvOutput.h"

#include "sheets/ResultWorkbook.h"

#include <filesystem>
#include <iostream>

namespace tabrix::query {

int emitResult(const sheets::ResultTable &table, const Options &options, Progress &progress)
{
    if (!options.outPath.empty()) {
        progress.step("正在写入 " + std::filesystem::path(options.outPath).filename().string());
        // Needs an outPath for which resultFileFormat yields a format, since the optional is
        // dereferenced directly.
        sheets::writeResultWorkbook(table, *sheets::resultFileFormat(options.outPath), options.outPath);
        progress.finish();
        return 0;
    }
    // CSV on the terminal itself must not be mixed with the progress line.
    if (standardOutputIsTerminal())
        progress.finish();
    else
        progress.step("正在输出 CSV");
    const bool written = writeCsv(stdout, table, options.withTypes);
    progress.finish();
    if (!written) {
        std::cerr << "无法写出结果。\n";
        return 1;
    }
    return 0;
}

} // namespace tabrix::query
