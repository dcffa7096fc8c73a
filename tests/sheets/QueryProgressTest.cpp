// The progress line of tabrix-query: shown on a terminal once the work has
// lasted longer than the delay, erased at the end, never shown elsewhere.
#include "Progress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

using namespace tabrix::query;
using namespace std::chrono_literals;

namespace {
std::string contents(std::FILE *file)
{
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[1024];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    return text;
}
} // namespace

TEST(QueryProgress, ShownOnATerminalAfterTheDelayAndErasedAtTheEnd)
{
    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::atomic<int> secondsPassed = 0;
    const auto start = std::chrono::steady_clock::now();
    {
        Progress progress(file, true, 0ms, [&] { return start + std::chrono::seconds(secondsPassed.load()); });
        progress.step("正在读取");
        for (int waited = 0; !progress.isShown() && waited < 10000; waited += 10)
            std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(progress.isShown());
        secondsPassed = 3;
        progress.step("正在写入"); // redrawn at once
    }
    const std::string text = contents(file);
    EXPECT_EQ(text.rfind("\r\033[K正在读取，已用 0 秒", 0), 0u) << text;
    EXPECT_NE(text.find("\r\033[K正在写入，已用 3 秒"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 4), "\r\033[K"); // erased: the terminal's line is clean again
    std::fclose(file);
}

TEST(QueryProgress, NothingForShortWorkOrWithoutATerminal)
{
    for (bool terminal : {true, false}) {
        std::FILE *file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        {
            Progress progress(file, terminal, terminal ? 10s : 0ms);
            progress.step("正在读取");
            std::this_thread::sleep_for(300ms);
            progress.finish();
            progress.step("正在写入"); // after finish: nothing more
        }
        EXPECT_EQ(contents(file), "") << terminal;
        std::fclose(file);
    }
}
