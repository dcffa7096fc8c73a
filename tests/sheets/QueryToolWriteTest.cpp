// tabrix-query --out when the write cannot be finished: a file-size limit
// (with SIGXFSZ ignored and not), a read-only target, a missing folder, a
// symbolic link as the target, and a signal in the middle of a long write.
// Each leaves the old file as it was and nothing beside it.
#include "FolderFiles.h"
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>
#include <unistd.h>

using namespace tabrix;
using namespace tabrix::sheets::test;
using tabrix::test::fileBytes;
using tabrix::test::filesIn;
using tabrix::test::shellQuote;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {
// Rows 1..n with a number and a text: large enough to need many writes.
std::string rows(int n)
{
    return "with recursive c(x) as (select 1 union all select x+1 from c where x<" + std::to_string(n)
           + ") select x, x*3 as y, 'text ' || x as t from c";
}

class QueryToolWriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = temp.path() / "输出";
        fs::create_directory(dir);
    }

    // The tool in a shell that first runs `setup` (ulimit, trap); the status
    // is the shell's (128 + N for a tool killed by signal N).
    Outcome shellTool(const std::string &setup, const Strings &args)
    {
        std::string command = setup + "; exec " + shellQuote(TABRIX_QUERY_BIN);
        for (const std::string &a : args)
            command += " " + shellQuote(a);
        command += " >" + shellQuote(temp.file("out")) + " 2>" + shellQuote(temp.file("err"));
        const int raw = std::system(("sh -c " + shellQuote(command)).c_str());
        Outcome o;
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = fileBytes(temp.file("out"));
        o.err = fileBytes(temp.file("err"));
        return o;
    }

    std::string oldFile(const std::string &name)
    {
        const std::string path = (dir / name).string();
        std::ofstream(path) << "an older file";
        return path;
    }

    tabrix::test::TempDir temp;
    fs::path dir;
};
} // namespace

TEST_F(QueryToolWriteTest, AFileSizeLimitLeavesTheOldFileAndNothingElse)
{
    for (const char *name : {"old.xlsx", "old.xls"}) {
        const std::string path = oldFile(name);
        // With SIGXFSZ ignored every write past the limit fails with EFBIG.
        const Outcome ignored = shellTool("ulimit -f 50; trap '' XFSZ", {"--out", path, rows(60000)});
        EXPECT_EQ(ignored.status, 1) << name;
        EXPECT_EQ(ignored.err.rfind("无法写入文件“" + path + "”：", 0), 0u) << ignored.err;
        EXPECT_EQ(ignored.err.find("ERROR"), std::string::npos) << ignored.err;
        EXPECT_EQ(std::count(ignored.err.begin(), ignored.err.end(), '\n'), 1) << ignored.err;
        // Without, the signal ends the tool.
        const Outcome killed = shellTool("ulimit -f 50", {"--out", path, rows(60000)});
        EXPECT_EQ(killed.status, 128 + SIGXFSZ) << name;
        EXPECT_EQ(fileBytes(path), "an older file") << name;
        EXPECT_EQ(filesIn(dir), Strings{name});
        fs::remove(path);
    }
}

TEST_F(QueryToolWriteTest, ReadOnlyTargetsAndMissingFoldersAreRefused)
{
    for (const char *name : {"old.xlsx", "old.xls"}) {
        const std::string path = oldFile(name);
        fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const Outcome o = runTool(temp, {"--out", path, "select 1 as x"});
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, "无法写入文件“" + path + "”：目标文件是只读的，不能覆盖\n");
        EXPECT_EQ(fileBytes(path), "an older file");
        EXPECT_EQ(filesIn(dir), Strings{name});
        fs::remove(path);
    }
    const std::string missing = (dir / "没有" / "a.xlsx").string();
    const Outcome o = runTool(temp, {"--out", missing, "select 1 as x"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "无法写入文件“" + missing + "”：目标文件夹“" + (dir / "没有").string() + "”不存在\n");
}

TEST_F(QueryToolWriteTest, ASymbolicLinkIsWrittenThrough)
{
    const fs::path real = temp.path() / "real";
    fs::create_directory(real);
    std::ofstream(real / "t.xlsx") << "an older file";
    fs::create_symlink("../real/t.xlsx", dir / "link.xlsx");
    const Outcome o = runTool(temp, {"--out", (dir / "link.xlsx").string(), "select 1 as x"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(fs::is_symlink(dir / "link.xlsx"));
    EXPECT_EQ(fileBytes((real / "t.xlsx").string()).substr(0, 2), "PK");
    EXPECT_EQ(filesIn(dir), Strings{"link.xlsx"});
    EXPECT_EQ(filesIn(real), Strings{"t.xlsx"});
}

TEST_F(QueryToolWriteTest, ASignalDuringALongWriteLeavesNothingBehind)
{
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        const std::string path = oldFile("old.xlsx");
        const std::string command = "exec " + shellQuote(TABRIX_QUERY_BIN) + " --out " + shellQuote(path) + " "
                                    + shellQuote(rows(1000000)) + " 2>/dev/null";
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        // Wait until the temporary file is there, then interrupt.
        bool seen = false;
        for (int i = 0; i < 6000 && !seen; ++i) {
            for (const std::string &name : filesIn(dir))
                seen = seen || name.rfind(".old.xlsx.", 0) == 0;
            if (!seen)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(seen);
        kill(pid, sig);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
        EXPECT_EQ(fileBytes(path), "an older file");
        EXPECT_EQ(filesIn(dir), Strings{"old.xlsx"}) << sig;
    }
}
