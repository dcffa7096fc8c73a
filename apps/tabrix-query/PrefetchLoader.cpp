#include "PrefetchLoader.h"

#include "sheets/SheetNames.h"
#include "workbook/Threads.h"

#include <algorithm>

namespace tabrix::query {

namespace {
// A reader that hands over the worksheets read ahead and reads the others itself.
class PrefetchedReader final : public workbook::WorkbookReader {
public:
    PrefetchedReader(std::unique_ptr<workbook::WorkbookReader> reader, std::shared_ptr<PrefetchLoader> loader)
        : WorkbookReader(reader->path()), reader_(std::move(reader)), loader_(std::move(loader))
    {}

    workbook::FileFormat format() const override { return reader_->format(); }
    const std::vector<workbook::SheetInfo> &sheets() const override { return reader_->sheets(); }
    workbook::DateSystem dateSystem() const override { return reader_->dateSystem(); }
    std::shared_ptr<workbook::StyleTable> styles() override { return reader_->styles(); }
    workbook::Worksheet readSheet(size_t index) override
    {
        if (std::optional<workbook::Worksheet> sheet = loader_->take(path(), index))
            return std::move(*sheet);
        return reader_->readSheet(index);
    }

private:
    std::unique_ptr<workbook::WorkbookReader> reader_;
    std::shared_ptr<PrefetchLoader> loader_;
};

// The index of the worksheet a table name ("Sheet1$") names, as the engine finds it.
std::optional<size_t> sheetIndex(const std::vector<workbook::SheetInfo> &sheets, const std::string &table)
{
    const std::vector<size_t> found = sheets::worksheetsWritten(sheets, table);
    return found.size() == 1 ? std::optional<size_t>(found.front()) : std::nullopt;
}
} // namespace

std::shared_ptr<PrefetchLoader> PrefetchLoader::start(std::vector<WantedSheet> wanted, unsigned threads)
{
    std::shared_ptr<PrefetchLoader> loader(new PrefetchLoader(std::move(wanted), threads));
    // The workers come from the process's thread budget (which the segments of
    // a large .xlsx sheet share); one that cannot be started is no error.
    // Each worker gives its share back when it ends.
    workbook::ThreadBudget &budget = workbook::ThreadBudget::process();
    const unsigned granted = budget.take(unsigned(std::min<size_t>(threads, loader->jobs_.size())));
    for (unsigned i = 0; i < granted; ++i) {
        std::optional<std::thread> worker = workbook::startThread([raw = loader.get(), &budget] {
            raw->work();
            budget.give(1);
        });
        if (!worker)
            break;
        loader->workers_.push_back(std::move(*worker));
    }
    budget.give(granted - unsigned(loader->workers_.size()));
    if (loader->workers_.empty()) {
        // Nothing is read ahead: the engine reads every worksheet on its own thread.
        std::lock_guard lock(loader->mutex_);
        loader->stopping_ = true;
    }
    return loader;
}

PrefetchLoader::PrefetchLoader(std::vector<WantedSheet> wanted, unsigned threads)
    : files_(sheets::fileSheetLoader()), limit_(std::max(1u, threads))
{
    for (WantedSheet &sheet : wanted) {
        const bool repeated = std::any_of(jobs_.begin(), jobs_.end(), [&](const Job &j) {
            return j.sheet.workbookPath == sheet.workbookPath && j.sheet.tableName == sheet.tableName;
        });
        if (!repeated) {
            jobs_.emplace_back();
            jobs_.back().sheet = std::move(sheet);
        }
    }
}

PrefetchLoader::~PrefetchLoader()
{
    stop();
}

void PrefetchLoader::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread &worker : workers_)
        if (worker.joinable())
            worker.join();
}

std::optional<sheets::FileStamp> PrefetchLoader::stamp(const std::string &path)
{
    return files_->stamp(path);
}

std::unique_ptr<workbook::WorkbookReader> PrefetchLoader::open(const std::string &path)
{
    return std::make_unique<PrefetchedReader>(files_->open(path), shared_from_this());
}

std::optional<workbook::Worksheet> PrefetchLoader::take(const std::string &path, size_t index)
{
    // Only what the file still is: a worksheet read before the file changed is not handed over.
    std::optional<sheets::FileStamp> now;
    try {
        now = files_->stamp(path);
    } catch (...) {
        return std::nullopt;
    }
    std::unique_lock lock(mutex_);
    while (true) {
        bool pending = false;
        for (Job &job : jobs_) {
            if (job.sheet.workbookPath != path)
                continue;
            if (job.state == State::Reading
                || (job.state == State::Waiting && !stopping_ && !cancelled_ && unclaimed_ < limit_)) {
                pending = true; // a worker has it, or takes it next
            } else if (job.state == State::Ready && job.index == index) {
                job.state = State::Taken;
                --unclaimed_;
                changed_.notify_all();
                std::optional<workbook::Worksheet> sheet = std::move(job.worksheet);
                job.worksheet.reset();
                if (job.stamp != now)
                    return std::nullopt;
                return sheet;
            }
        }
        if (!pending)
            return std::nullopt;
        changed_.wait(lock);
    }
}

void PrefetchLoader::work()
{
    std::unique_lock lock(mutex_);
    while (true) {
        // A worker ends when no job is left to start, so that its thread goes back to the budget.
        changed_.wait(lock, [this] { return stopping_ || cancelled_ || next_ >= jobs_.size() || unclaimed_ < limit_; });
        if (stopping_ || cancelled_ || next_ >= jobs_.size())
            return;
        Job &job = jobs_[next_++];
        job.state = State::Reading;
        lock.unlock();
        const State state = read(job);
        lock.lock();
        job.state = state;
        if (state == State::Ready)
            ++unclaimed_;
        else
            cancelled_ = true; // the statement fails: start no other read, so its error comes at once
        changed_.notify_all();
    }
}

PrefetchLoader::State PrefetchLoader::read(Job &job)
{
    // A failure here is no error: the engine reads the worksheet again and reports it in its words.
    try {
        job.stamp = files_->stamp(job.sheet.workbookPath);
        std::unique_ptr<workbook::WorkbookReader> reader = files_->open(job.sheet.workbookPath);
        if (const std::optional<size_t> index = sheetIndex(reader->sheets(), job.sheet.tableName)) {
            job.index = *index;
            job.worksheet = reader->readSheet(*index);
            return State::Ready;
        }
    } catch (...) {
        job.worksheet.reset();
    }
    return State::Failed;
}

unsigned prefetchThreads()
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

} // namespace tabrix::query
