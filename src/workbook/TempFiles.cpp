/*
 * Keeps a fixed table of temporary file paths that a signal handler can read at any moment.
 * Registering claims a free slot, copies the path and then publishes it; releasing frees the slot.
 * The atomic state of each slot is the only synchronisation between the threads and the handler.
 */
#include "workbook/TempFiles.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace tabrix::workbook {

namespace {

constexpr int kSlots = 32;

// state: 0 free, 1 being filled or emptied, 2 holds a path the handler removes.
struct Slot {
    std::atomic<int> state{0};
    char path[PATH_MAX];
};
// An atomic built on a lock could deadlock if the signal interrupted its holder.
static_assert(std::atomic<int>::is_always_lock_free);

Slot g_slots[kSlots];

extern "C" void removeTempFilesAndDie(int sig)
{
    const int saved = errno;
    for (Slot &slot : g_slots)
        if (slot.state.load(std::memory_order_acquire) == 2)
            unlink(slot.path);
    // SA_RESETHAND put the default action back; the signal, blocked while the
    // handler runs, is delivered again when it returns.
    raise(sig);
    errno = saved;
}

} // namespace

void installTempFileCleanup()
{
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) {
        struct sigaction old {};
        // The first call only reads the current action, so an ignored signal is left ignored.
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = removeTempFilesAndDie;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_RESTART;
        sigaction(sig, &action, nullptr);
    }
}

RegisteredTempFile::RegisteredTempFile(const std::string &path)
{
    // A path that does not fit with its terminating null stays unlisted; slot_ remains -1 and
    // release() does nothing.
    if (path.size() >= PATH_MAX)
        return;
    for (int i = 0; i < kSlots; ++i) {
        int expected = 0;
        // Moving from 0 to 1 reserves the slot for one thread, and the handler passes over state 1
        // while the path is incomplete.
        if (!g_slots[i].state.compare_exchange_strong(expected, 1, std::memory_order_acq_rel))
            continue;
        std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
        // The release store pairs with the handler's acquire load: whoever sees 2 also sees the
        // whole path.
        g_slots[i].state.store(2, std::memory_order_release);
        slot_ = i;
        return;
    }
}

void RegisteredTempFile::release()
{
    if (slot_ < 0)
        return;
    g_slots[slot_].state.store(0, std::memory_order_release);
    slot_ = -1;
}

int registeredTempFileCount()
{
    int n = 0;
    for (const Slot &slot : g_slots)
        n += slot.state.load(std::memory_order_acquire) == 2 ? 1 : 0;
    return n;
}

} // namespace tabrix::workbook
