// Temporary output files and signals: a process ended by SIGINT, SIGTERM,
// SIGHUP or SIGXFSZ while a TempOutput exists leaves no file behind, and a
// signal the process ignores stays ignored.
#include "FolderFiles.h"
#include "TempDir.h"

#include "workbook/TempFiles.h"
#include "workbook/WriteSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace tabrix::workbook;
using tabrix::test::filesIn;

namespace {
// Runs `body` in a child process and returns its wait status.
template <typename Body>
int inChild(Body body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}
} // namespace

TEST(TempFiles, ASignalRemovesTheTemporaryFileThenEndsTheProcess)
{
    tabrix::test::TempDir temp;
    const std::string target = temp.file("out.xlsx");
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) {
        const int status = inChild([&] {
            installTempFileCleanup();
            TempOutput output(target);
            if (registeredTempFileCount() != 1 || filesIn(temp.path()).size() != 1)
                _exit(3);
            raise(sig);
            _exit(4); // not reached
        });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig << " " << status;
        EXPECT_TRUE(filesIn(temp.path()).empty()) << sig;
    }
    // An ignored signal stays ignored; the file goes when its owner ends.
    const int status = inChild([&] {
        signal(SIGHUP, SIG_IGN);
        installTempFileCleanup();
        {
            TempOutput output(target);
            raise(SIGHUP);
        }
        _exit(registeredTempFileCount() == 0 ? 0 : 5);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(filesIn(temp.path()).empty());
}
