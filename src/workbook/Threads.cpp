/*
 * Starts worker threads through a replaceable starter and counts them against a budget. The two
 * are separate: startThread() does not consult the budget, so callers take their share first and
 * give it back afterwards.
 */
#include "workbook/Threads.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace tabrix::workbook {

namespace {
std::mutex g_starterMutex;
ThreadStarter g_starter; // empty: std::thread

std::optional<std::thread> startStdThread(std::function<void()> work)
{
    try {
        return std::thread(std::move(work));
    } catch (const std::system_error &) { // EAGAIN: no thread now
        return std::nullopt;
    }
}
} // namespace

std::optional<std::thread> startThread(std::function<void()> work)
{
    // The starter is copied under the lock and called outside it, so starting a thread does not
    // hold up others.
    ThreadStarter starter;
    {
        std::lock_guard lock(g_starterMutex);
        starter = g_starter;
    }
    return starter ? starter(std::move(work)) : startStdThread(std::move(work));
}

ScopedThreadStarter::ScopedThreadStarter(ThreadStarter starter)
{
    std::lock_guard lock(g_starterMutex);
    // Each guard keeps the starter it replaced, so nested guards must end in reverse order.
    previous_ = std::exchange(g_starter, std::move(starter));
}

ScopedThreadStarter::~ScopedThreadStarter()
{
    std::lock_guard lock(g_starterMutex);
    g_starter = std::move(previous_);
}

ThreadBudget &ThreadBudget::process()
{
    // hardware_concurrency() may return 0 when the count is unknown.
    static ThreadBudget budget(std::max(1u, std::thread::hardware_concurrency()));
    return budget;
}

unsigned ThreadBudget::take(unsigned wanted)
{
    std::lock_guard lock(mutex_);
    // With capacity 8 and 6 in use, a request for 4 gets 2. After setCapacity() has gone below
    // used_, the plain subtraction would wrap around, so nothing is free.
    const unsigned free = used_ < capacity_ ? capacity_ - used_ : 0;
    const unsigned granted = std::min(wanted, free);
    used_ += granted;
    return granted;
}

void ThreadBudget::give(unsigned count)
{
    std::lock_guard lock(mutex_);
    // Capped so that the unsigned count cannot wrap below zero.
    used_ -= std::min(count, used_);
}

unsigned ThreadBudget::capacity() const
{
    std::lock_guard lock(mutex_);
    return capacity_;
}

unsigned ThreadBudget::inUse() const
{
    std::lock_guard lock(mutex_);
    return used_;
}

void ThreadBudget::setCapacity(unsigned capacity)
{
    std::lock_guard lock(mutex_);
    capacity_ = capacity;
}

} // namespace tabrix::workbook
