// The loader of tabrix-query that reads worksheets ahead on worker threads:
// it hands over what it read, and nothing that is not what the file holds now.
#include "PrefetchLoader.h"

#include "MemoryWorkbooks.h"
#include "TempDir.h"

#include "workbook/Threads.h"
#include "workbook/WorkbookWriter.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tabrix;
using namespace tabrix::query;
using namespace tabrix::sheets::test;

namespace {
std::string firstText(const workbook::Worksheet &sheet)
{
    const auto cell = sheet.find(0, 0);
    return cell ? std::string(cell->text) : "";
}
} // namespace

TEST(QueryPrefetch, HandsOverWhatItReadAndNothingElse)
{
    tabrix::test::TempDir temp;
    const std::string a = temp.file("a.xlsx"), b = temp.file("b.xls");
    workbook::Workbook book;
    fill(book.addSheet("一月"), {{"一月"}});
    fill(book.addSheet("二月"), {{"二月"}});
    workbook::writeXlsx(book, a);
    workbook::writeXls(book, b);

    const auto loader = PrefetchLoader::start(
        {{a, "二月$"}, {a, "一月$"}, {b, "二月$"}, {b, "没有$"}, {temp.file("none.xlsx"), "一月$"}}, 2);
    auto reader = loader->open(a);
    EXPECT_EQ(firstText(reader->readSheet(1)), "二月");
    EXPECT_EQ(firstText(reader->readSheet(0)), "一月");
    EXPECT_FALSE(loader->take(a, 0)); // handed over once
    EXPECT_FALSE(loader->take(temp.file("none.xlsx"), 0));
    EXPECT_FALSE(loader->take(b, 2));

    // A file changed after it was read ahead is read again.
    std::ofstream(b, std::ios::app) << "x";
    EXPECT_FALSE(loader->take(b, 1));
}

TEST(QueryPrefetch, StopsWithWorksheetsNotTaken)
{
    tabrix::test::TempDir temp;
    workbook::Workbook book;
    for (const char *name : {"A", "B", "C", "D"})
        fill(book.addSheet(name), {{name}});
    const std::string path = temp.file("b.xlsx");
    workbook::writeXlsx(book, path);
    const auto loader = PrefetchLoader::start({{path, "A$"}, {path, "B$"}, {path, "C$"}, {path, "D$"}}, 1);
    EXPECT_EQ(firstText(*loader->take(path, 0)), "A");
    loader->stop(); // B is read and C and D wait: stopping must not hang
    EXPECT_FALSE(loader->take(path, 2));
}

TEST(QueryPrefetch, WithoutThreadsTheEngineReadsOnItsOwnThread)
{
    tabrix::test::TempDir temp;
    workbook::Workbook book;
    fill(book.addSheet("A"), {{"A"}});
    const std::string path = temp.file("a.xlsx");
    workbook::writeXlsx(book, path);
    workbook::ThreadBudget &budget = workbook::ThreadBudget::process();
    int starts = 0;
    {
        // The system starts no thread (EAGAIN).
        workbook::ScopedThreadStarter refusing([&](std::function<void()>) -> std::optional<std::thread> {
            ++starts;
            return std::nullopt;
        });
        const auto loader = PrefetchLoader::start({{path, "A$"}}, 2);
        EXPECT_FALSE(loader->take(path, 0)); // no hang: nothing is read ahead
        EXPECT_EQ(firstText(loader->open(path)->readSheet(0)), "A");
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(budget.inUse(), 0u);
    {
        // Other readers hold the whole thread budget: no thread is even tried.
        workbook::ThreadGrant others(budget, budget.capacity());
        workbook::ScopedThreadStarter counting([&](std::function<void()> work) -> std::optional<std::thread> {
            ++starts;
            return std::thread(std::move(work));
        });
        const auto loader = PrefetchLoader::start({{path, "A$"}}, 2);
        EXPECT_FALSE(loader->take(path, 0));
        EXPECT_EQ(firstText(loader->open(path)->readSheet(0)), "A");
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(budget.inUse(), 0u);
}

TEST(QueryPrefetch, AFailedReadCancelsTheReadsNotYetStarted)
{
    tabrix::test::TempDir temp;
    workbook::Workbook book;
    for (const char *name : {"A", "B"})
        fill(book.addSheet(name), {{name}});
    const std::string path = temp.file("b.xlsx");
    workbook::writeXlsx(book, path);
    // One worker: the missing workbook fails first, so A and B are never started.
    const auto loader = PrefetchLoader::start({{temp.file("none.xlsx"), "A$"}, {path, "A$"}, {path, "B$"}}, 1);
    EXPECT_FALSE(loader->take(path, 0));
    EXPECT_FALSE(loader->take(path, 1));
}
