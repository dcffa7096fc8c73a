#pragma once
// A progress line on standard error for work that takes longer than a moment:
// what is being done and for how long, redrawn in place. It appears only when
// the work has run longer than the delay, only on a terminal, and is erased
// when the work ends, so that scripts and messages never see it.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace tabrix::query {

class Progress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `terminal`: whether `out` is a terminal (nothing is shown otherwise).
    // `clock` gives the time the line counts its seconds by (tests fix it).
    Progress(std::FILE *out, bool terminal, std::chrono::milliseconds delay = std::chrono::seconds(1),
             Clock clock = std::chrono::steady_clock::now);
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    // The work going on from now: "正在读取 …". Keep it short: a line longer
    // than the terminal is wide wraps, and only its last row would be erased.
    void step(std::string text);
    // Erases the line (if it was shown) and shows nothing more.
    void finish();
    // Whether the line is on the terminal now.
    bool isShown();

private:
    void run();
    void draw(); // with mutex_ held

    std::FILE *out_;
    std::chrono::milliseconds delay_;
    Clock clock_;
    std::chrono::steady_clock::time_point start_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string text_;
    std::string drawn_; // the line on the terminal
    bool stopped_ = false;
    bool shown_ = false;
    std::thread thread_;
};

// Whether standard error is a terminal.
bool standardErrorIsTerminal();
// Whether standard output is a terminal.
bool standardOutputIsTerminal();

} // namespace tabrix::query
