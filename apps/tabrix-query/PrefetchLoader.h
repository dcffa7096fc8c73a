#pragma once
// Reads the worksheets a command will need ahead of the engine, on worker
// threads, so that reading several worksheets uses several cores. The engine
// asks for its workbooks through this loader as it would through the file
// loader; a worksheet read ahead is handed over when the engine reads it, and
// anything not read ahead (or that failed, to give the engine's own message)
// is read then as usual.

#include "sheets/SheetLoader.h"
#include "workbook/Threads.h"
#include "workbook/WorkbookReader.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tabrix::query {

struct WantedSheet {
    std::string workbookPath; // as the statement writes it
    std::string tableName;    // "Sheet1$"
};

class PrefetchLoader final : public sheets::SheetLoader, public std::enable_shared_from_this<PrefetchLoader> {
public:
    // Starts reading `wanted` in order on up to `threads` worker threads (as
    // many as the process's thread budget grants and the system starts; with
    // none, nothing is read ahead), with at most `threads` worksheets read and
    // not yet taken at a time. When a read fails, the reads not yet started
    // are left to the engine (which then usually never needs them).
    static std::shared_ptr<PrefetchLoader> start(std::vector<WantedSheet> wanted, unsigned threads);
    ~PrefetchLoader() override;

    std::optional<sheets::FileStamp> stamp(const std::string &path) override;
    std::unique_ptr<workbook::WorkbookReader> open(const std::string &path) override;

    // The worksheet `index` of the workbook at `path` as read ahead, waiting
    // while it is being read; nothing when it was not read ahead or failed.
    std::optional<workbook::Worksheet> take(const std::string &path, size_t index);

    // Stops the workers (the sheets not yet read are read by the engine).
    void stop();

private:
    enum class State { Waiting, Reading, Ready, Failed, Taken };
    struct Job {
        WantedSheet sheet;
        State state = State::Waiting;
        std::optional<sheets::FileStamp> stamp; // of the file when it was read
        size_t index = 0;
        std::optional<workbook::Worksheet> worksheet;
    };

    PrefetchLoader(std::vector<WantedSheet> wanted, unsigned threads);
    void work();
    // Reads the job's worksheet (without the lock: only this worker touches the job meanwhile).
    State read(Job &job);

    std::shared_ptr<sheets::SheetLoader> files_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Job> jobs_;
    size_t next_ = 0;      // the next job to start
    size_t unclaimed_ = 0; // read and not yet taken
    size_t limit_;
    bool stopping_ = false;
    bool cancelled_ = false;           // a read failed: the reads not yet started are left to the engine
    std::vector<std::thread> workers_; // each holds one thread of the process's budget until it ends
};

// How many worksheets to read at once on this machine: its cores, at most 4.
unsigned prefetchThreads();

} // namespace tabrix::query
