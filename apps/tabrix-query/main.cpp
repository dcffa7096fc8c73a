// tabrix-query: lists a workbook's tables, runs one statement over worksheets,
// or runs Tabrix's merges (join, stack) with the same statement builders as
// the merge pages, and prints the result as CSV or writes it as a workbook.
// --help describes the command line.
//
// Exit status: 0 on success, 1 when a statement, a workbook or the output
// fails (the message on standard error), 2 on a usage error.

#include "Help.h"
#include "Merge.h"
#include "Options.h"
#include "Output.h"
#include "PrefetchLoader.h"
#include "Progress.h"

#include "sheets/Connection.h"
#include "sheets/ConnectionString.h"
#include "sheets/Engine.h"
#include "sheets/QueryError.h"
#include "sheets/SheetSource.h"
#include "sheets/SqlStatement.h"
#include "workbook/TempFiles.h"
#include "workbook/WorkbookError.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace {
using namespace tabrix;
using namespace tabrix::query;

int listTables(const std::string &path)
{
    sheets::Connection connection;
    connection.setConnectionString(sheets::connectionString(path, sheets::formatForPath(path)));
    connection.open();
    std::string out;
    for (const std::string &name : connection.tableNames())
        out += name + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int runStatement(const Options &options, Progress &progress)
{
    std::string statement = options.statement;
    if (statement == "-")
        statement.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    // The worksheets the statement names are read ahead, several at once.
    std::vector<WantedSheet> wanted;
    const sheets::SqlStatement parsed(statement);
    for (const sheets::SheetReference &ref : parsed.sheetReferences())
        wanted.push_back(WantedSheet{ref.path, ref.sheet});
    sheets::Engine engine(PrefetchLoader::start(std::move(wanted), prefetchThreads()));
    progress.step("正在读取工作表并执行语句");
    const auto result = engine.run(statement);
    return emitResult(*result, options, progress);
}

int run(const Options &options, Progress &progress)
{
    switch (options.command) {
    case Command::Help:
        std::cout << kHelp;
        return 0;
    case Command::Tables:
        return listTables(options.tablesPath);
    case Command::Statement:
        return runStatement(options, progress);
    case Command::Join:
    case Command::Stack:
        return runMerge(options, progress);
    }
    return 2;
}
} // namespace

int main(int argc, char **argv)
{
    // Ctrl-C or a file-size limit while --out is written leaves no temporary file behind.
    workbook::installTempFileCleanup();
    Options options;
    try {
        options = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError &e) {
        std::cerr << "tabrix-query：" << e.what() << "\n" << kUsage;
        return 2;
    }
    Progress progress(stderr, standardErrorIsTerminal());
    try {
        return run(options, progress);
    } catch (const std::bad_alloc &) {
        progress.finish();
        std::cerr << "内存不足。\n";
    } catch (const std::exception &e) { // QueryError, WorkbookError and the like carry the user's text
        progress.finish();
        std::cerr << e.what() << "\n";
    }
    return 1;
}
