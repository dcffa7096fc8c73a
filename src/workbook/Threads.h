#pragma once
// The worker threads of the readers: how they are started and how many may
// run at once.
//
// startThread() starts one; when the system cannot (EAGAIN: a limit on
// threads or memory), it returns nothing and the caller does the work on its
// own thread, so that a reader never fails, or aborts, for want of a thread.
// Tests replace the way threads start with ScopedThreadStarter (to refuse them
// or to count them).
//
// ThreadBudget::process() is the one budget of worker threads of the process,
// as many as the machine has cores. Every reader that starts workers takes
// them from it and gives them back when they end: the worksheets read ahead by
// tabrix-query and the segments of a large .xlsx sheet part draw on the same
// budget, so the threads busy at once stay near the number of cores.

#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace tabrix::workbook {

// Starts a thread running `work`; nothing (and `work` not run) when no thread can be started.
std::optional<std::thread> startThread(std::function<void()> work);

using ThreadStarter = std::function<std::optional<std::thread>(std::function<void()>)>;

// Replaces how startThread() starts threads while it lives (tests).
class ScopedThreadStarter {
public:
    explicit ScopedThreadStarter(ThreadStarter starter);
    ~ScopedThreadStarter();
    ScopedThreadStarter(const ScopedThreadStarter &) = delete;
    ScopedThreadStarter &operator=(const ScopedThreadStarter &) = delete;

private:
    ThreadStarter previous_;
};

class ThreadBudget {
public:
    // The process's budget: std::thread::hardware_concurrency(), at least 1.
    static ThreadBudget &process();

    explicit ThreadBudget(unsigned capacity) : capacity_(capacity) {}

    // Takes up to `wanted` threads; returns how many were granted (maybe 0).
    unsigned take(unsigned wanted);
    // Gives back `count` threads taken before.
    void give(unsigned count);

    unsigned capacity() const;
    unsigned inUse() const;
    // For tests: a smaller or larger budget (threads already taken stay taken).
    void setCapacity(unsigned capacity);

private:
    mutable std::mutex mutex_;
    unsigned capacity_;
    unsigned used_ = 0;
};

// Threads taken from a budget and given back when the grant ends.
class ThreadGrant {
public:
    ThreadGrant(ThreadBudget &budget, unsigned wanted) : budget_(budget), count_(budget.take(wanted)) {}
    ~ThreadGrant() { budget_.give(count_); }
    ThreadGrant(const ThreadGrant &) = delete;
    ThreadGrant &operator=(const ThreadGrant &) = delete;

    unsigned count() const { return count_; }
    // Gives back what is not used: keeps `used` of the threads granted.
    void keep(unsigned used)
    {
        if (used < count_) {
            budget_.give(count_ - used);
            count_ = used;
        }
    }

private:
    ThreadBudget &budget_;
    unsigned count_;
};

} // namespace tabrix::workbook
