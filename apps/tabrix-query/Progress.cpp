/*
 * Keeps one status line on a stream, painted by a background thread that first sleeps through the
 * delay and then wakes every 250 ms. Callers only change the text or stop the line. One mutex
 * guards the text, the flags and the drawing, so step and finish may run alongside the thread.
 */
#include "Progress.h"

#include <unistd.h>

namespace tabrix::query {

namespace {
// Back to the start of the line and erase it.
constexpr const char *kEraseLine = "\r\033[K";
constexpr auto kRedraw = std::chrono::milliseconds(250);
} // namespace

Progress::Progress(std::FILE *out, bool terminal, std::chrono::milliseconds delay, Clock clock)
    : out_(out), delay_(delay), clock_(std::move(clock)), start_(clock_())
{
    if (terminal)
        thread_ = std::thread([this] { run(); });
    else
        stopped_ = true;
}

Progress::~Progress()
{
    finish();
}

void Progress::step(std::string text)
{
    std::lock_guard lock(mutex_);
    text_ = std::move(text);
    // Until the first draw the text is only stored; the thread shows the latest one when the delay
    // ends.
    if (shown_ && !stopped_)
        draw();
}

void Progress::finish()
{
    {
        std::lock_guard lock(mutex_);
        if (stopped_ && !thread_.joinable())
            return;
        stopped_ = true;
        if (shown_) {
            std::fputs(kEraseLine, out_);
            std::fflush(out_);
            shown_ = false;
        }
    }
    wake_.notify_all();
    // Join with the mutex released: run has to take it again to leave its wait.
    if (thread_.joinable())
        thread_.join();
}

bool Progress::isShown()
{
    std::lock_guard lock(mutex_);
    return shown_;
}

void Progress::run()
{
    std::unique_lock lock(mutex_);
    if (wake_.wait_for(lock, delay_, [this] { return stopped_; }))
        return;
    while (!stopped_) {
        draw();
        wake_.wait_for(lock, kRedraw, [this] { return stopped_; });
    }
}

void Progress::draw()
{
    if (text_.empty())
        return;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(clock_() - start_).count();
    std::string line = text_ + "，已用 " + std::to_string(seconds) + " 秒";
    // Seconds are truncated, so wakes at 1.25 s and 1.75 s give the same line and write nothing.
    if (shown_ && line == drawn_)
        return;
    std::fprintf(out_, "%s%s", kEraseLine, line.c_str());
    std::fflush(out_);
    drawn_ = std::move(line);
    shown_ = true;
}

bool standardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}
bool standardOutputIsTerminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

} // namespace tabrix::query
