// Reading a worksheet part. A small part is parsed in one piece as it is
// inflated. A large one is parsed in one piece up to the first row that ends
// past SheetReading::segmentBytes; the rest is cut after row end tags into
// segments that other threads parse (each wrapped in the sheetData element, so
// that it is well-formed on its own), while this thread inflates and cuts; the
// last piece (the tail: the last rows, the end of sheetData and what follows)
// is parsed here behind the names of the elements that are still open. A cut
// inside a CDATA section or comment leaves a segment that does not parse; any
// such failure, or a row without its number, makes the part be read again in
// one piece. Segments are appended to the worksheet in order, so the cells stay
// sorted.

#include "workbook/xlsx/SheetPart.h"

#include "workbook/Threads.h"

#include "workbook/xlsx/Package.h"
#include "workbook/xlsx/PlainXmlScanner.h"
#include "workbook/xlsx/SheetHandler.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tabrix::workbook::xlsx {

namespace {

constexpr size_t kChunk = 256 * 1024;
// A stretch without a row end longer than this is not cut into segments.
constexpr size_t kMaxSegmentBytes = 64u << 20;

std::atomic<size_t> segmentedParts{0}, rereadParts{0}, expatSegments{0};

void checkCellCount(const SheetSource &source, size_t cells)
{
    if (cells > Worksheet::kMaxCells)
        source.archive.fail(WorkbookErrorKind::TooLarge,
                            source.part + "：单元格超过 " + std::to_string(Worksheet::kMaxCells) + " 个");
}

void readWhole(const SheetSource &source, Worksheet &sheet)
{
    CellSink cells(sheet);
    SheetHandler::Options options;
    options.layout = &sheet;
    options.defaultRowHeight = sheet.defaultRowHeight();
    SheetHandler handler(source, cells, options);
    parseXmlPart(source.archive, source.part, kSheetPartLimit, handler);
}

// True when the part's XML is UTF-8 (only then can bytes be cut anywhere
// between tags): no UTF-16 byte order mark, no other encoding declared.
bool isUtf8(std::string_view head)
{
    if (head.size() >= 2 && ((head[0] == '\xFF' && head[1] == '\xFE') || (head[0] == '\xFE' && head[1] == '\xFF')))
        return false;
    if (!head.starts_with("<?xml"))
        return !(head.size() >= 2 && (head[0] == 0 || head[1] == 0));
    const std::string_view declaration = head.substr(0, head.find("?>"));
    const size_t at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return true;
    std::string value(declaration.substr(at + 8, 16));
    std::transform(value.begin(), value.end(), value.begin(), [](char c) { return char(std::tolower(c)); });
    return value.find("utf-8") != std::string::npos || value.find("utf8") != std::string::npos;
}

// Threads parsing segments of rows into kept cells.
class SegmentPool {
public:
    // Starts up to `threads` workers; fewer when the system cannot start
    // more (started() is false when none runs).
    SegmentPool(const SheetSource &source, unsigned threads, std::string wrapper, double defaultRowHeight)
        : source_(source), wrapper_(std::move(wrapper)), defaultRowHeight_(defaultRowHeight)
    {
        for (unsigned i = 0; i < threads; ++i) {
            std::optional<std::thread> worker = startThread([this] { work(); });
            if (!worker)
                break;
            workers_.push_back(std::move(*worker));
        }
        capacity_ = workers_.size() + 1;
    }
    ~SegmentPool()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        for (std::thread &t : workers_)
            t.join();
    }

    unsigned started() const { return unsigned(workers_.size()); }

    // Appends the finished segments at the front to `sheet`, waits for room
    // and queues `xml`. False when a segment could not be parsed.
    bool add(std::string xml, Worksheet &sheet, size_t &cells)
    {
        if (workers_.empty()) { // no other thread: this one parses the segment
            Segment segment;
            segment.xml = std::move(xml);
            if (!parse(segment))
                return false;
            append(segment, sheet, cells);
            return true;
        }
        std::unique_lock lock(mutex_);
        for (;;) {
            if (!appendFinished(lock, sheet, cells))
                return false;
            if (unfinished_ < capacity_ && segments_.size() < capacity_ + 1)
                break;
            changed_.wait(lock);
        }
        auto segment = std::make_unique<Segment>();
        segment->xml = std::move(xml);
        segments_.push_back(std::move(segment));
        ++unfinished_;
        changed_.notify_all();
        return true;
    }

    // Waits for every queued segment and appends them in order.
    bool finish(Worksheet &sheet, size_t &cells)
    {
        std::unique_lock lock(mutex_);
        while (!segments_.empty()) {
            changed_.wait(lock, [&] { return segments_.front()->done; });
            if (!appendFinished(lock, sheet, cells))
                return false;
        }
        return true;
    }

private:
    struct Segment {
        std::string xml;
        CellSink cells;
        bool started = false;
        bool done = false;
        bool failed = false;
    };

    // Appends a parsed segment's cells to `sheet`, counting them against the cap.
    void append(const Segment &segment, Worksheet &sheet, size_t &cells) const
    {
        cells += segment.cells.keptCells();
        checkCellCount(source_, cells);
        segment.cells.appendTo(sheet);
    }

    // Appends the finished segments at the front, in order (`lock` is
    // released meanwhile). False when one could not be parsed.
    bool appendFinished(std::unique_lock<std::mutex> &lock, Worksheet &sheet, size_t &cells)
    {
        while (!segments_.empty() && segments_.front()->done) {
            std::unique_ptr<Segment> segment = std::move(segments_.front());
            segments_.pop_front();
            lock.unlock();
            if (segment->failed) {
                lock.lock();
                return false;
            }
            append(*segment, sheet, cells);
            lock.lock();
        }
        return true;
    }

    void work()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            Segment *next = nullptr;
            changed_.wait(lock, [&] {
                if (stop_)
                    return true;
                for (auto &s : segments_) {
                    if (!s->started) {
                        next = s.get();
                        return true;
                    }
                }
                return false;
            });
            if (!next)
                return;
            next->started = true;
            lock.unlock();
            const bool ok = parse(*next);
            lock.lock();
            next->failed = !ok;
            next->done = true;
            --unfinished_;
            next->xml = std::string();
            changed_.notify_all();
        }
    }

    // Parses a segment: with the plain scanner, and when it meets more than
    // plain XML, again with expat from a fresh start. False when neither can.
    bool parse(Segment &segment)
    {
        try {
            SheetHandler::Options options;
            options.rowsNeedAddress = true;
            options.defaultRowHeight = defaultRowHeight_;
            {
                SheetHandler handler(source_, segment.cells, options);
                PlainXmlScanner scanner;
                if (scanner.scan(wrapper_, segment.xml, handler) == PlainXmlScanner::Outcome::Finished)
                    return true;
            }
            ++expatSegments;
            segment.cells = CellSink();
            SheetHandler handler(source_, segment.cells, options);
            XmlParser parser(source_.archive, source_.part, handler);
            parser.feed(("<" + wrapper_ + ">").c_str(), wrapper_.size() + 2, false);
            parser.feed(segment.xml.data(), segment.xml.size(), false);
            parser.feed(("</" + wrapper_ + ">").c_str(), wrapper_.size() + 3, true);
            return true;
        } catch (...) { // anything: the part is read again in one piece
            return false;
        }
    }

    const SheetSource &source_;
    const std::string wrapper_;
    const double defaultRowHeight_;
    size_t capacity_ = 1;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Segment>> segments_;
    std::vector<std::thread> workers_;
    size_t unfinished_ = 0;
    bool stop_ = false;
};

// Reads the part as described at the top. False when it must be read again in one piece.
bool readInSegments(const SheetSource &source, Worksheet &sheet, unsigned threads)
{
    auto reader = source.archive.open(source.part, kSheetPartLimit);
    std::string previous, current(kChunk, '\0');
    current.resize(reader->read(current.data(), kChunk));
    uint64_t currentStart = 0; // offset of `current` in the part

    // The first segment, with the layout before the rows.
    CellSink direct(sheet);
    SheetHandler::Options options;
    options.layout = &sheet;
    options.defaultRowHeight = sheet.defaultRowHeight();
    const size_t segmentBytes = std::max<size_t>(source.reading.segmentBytes, 64);
    // The first piece (read with expat, which also reads the layout before the
    // rows) is short, so that the threads and the plain scanner start early.
    options.splitAfter = isUtf8(current) ? std::max<size_t>(std::min<size_t>(segmentBytes / 4, 64 << 10), 64) : 0;
    SheetHandler spine(source, direct, options);
    XmlParser parser(source.archive, source.part, spine);
    while (parser.feed(current.data(), current.size(), current.empty())) {
        if (current.empty())
            return true; // the whole part was small enough
        currentStart += current.size();
        previous.swap(current);
        current.resize(kChunk);
        current.resize(reader->read(current.data(), kChunk));
    }
    size_t cells = spine.cellCount();
    // Room for the cells the dimension claims, so that the cells are not
    // moved each time the vector would double; at most four cells a
    // compressed byte, so that a forged dimension reserves nothing a real
    // part of that size could not fill.
    if (const auto &d = spine.dimension()) {
        const uint64_t claimed = uint64_t(d->rowCount()) * d->columnCount();
        sheet.reserveCells(size_t(std::min<uint64_t>(claimed, reader->compressedSize() * 4)));
    }

    // The rest after the split, cut into segments.
    const uint64_t previousStart = currentStart - previous.size();
    if (spine.splitOffset() < previousStart || spine.rowName().empty())
        return false;
    std::string pending = spine.splitOffset() < currentStart
                              ? previous.substr(size_t(spine.splitOffset() - previousStart)) + current
                              : current.substr(size_t(spine.splitOffset() - currentStart));
    ++segmentedParts;
    const std::string rowEnd = "</" + spine.rowName() + ">";
    const double defaultRowHeight = sheet.defaultRowHeight();
    SegmentPool pool(source, threads, spine.sheetDataName(), defaultRowHeight);
    // Chunks are inflated straight into the segment being filled; a cut hands
    // the segment over and starts the next one with what followed the cut.
    pending.reserve(std::max(segmentBytes, pending.size()) + kChunk);
    for (;;) {
        const size_t size = pending.size();
        pending.resize(size + kChunk);
        const size_t got = reader->read(pending.data() + size, kChunk);
        pending.resize(size + got);
        while (pending.size() >= segmentBytes) {
            const size_t at = pending.find(rowEnd, segmentBytes - std::min(segmentBytes, rowEnd.size()));
            if (at == std::string::npos) {
                if (pending.size() > kMaxSegmentBytes)
                    return false;
                break;
            }
            const size_t cut = at + rowEnd.size();
            std::string next;
            next.reserve(std::max(segmentBytes, pending.size() - cut) + kChunk);
            next.append(pending, cut);
            pending.resize(cut);
            if (!pool.add(std::move(pending), sheet, cells))
                return false;
            pending = std::move(next);
        }
        if (got == 0)
            break;
    }
    if (!pool.finish(sheet, cells))
        return false;

    // The tail, behind the elements still open.
    CellSink tailCells(sheet);
    SheetHandler::Options tailOptions;
    tailOptions.layout = &sheet;
    tailOptions.rowsNeedAddress = true;
    tailOptions.defaultRowHeight = defaultRowHeight;
    SheetHandler tail(source, tailCells, tailOptions);
    XmlParser tailParser(source.archive, source.part, tail);
    const std::string open = "<" + spine.rootName() + "><" + spine.sheetDataName() + ">";
    tailParser.feed(open.data(), open.size(), false);
    tailParser.feed(pending.data(), pending.size(), true);
    checkCellCount(source, cells + tail.cellCount());
    return true;
}

} // namespace

SegmentCounts segmentCounts()
{
    return {segmentedParts.load(), rereadParts.load(), expatSegments.load()};
}

void readSheetPart(const SheetSource &source, Worksheet &sheet)
{
    unsigned threads = source.reading.threads;
    if (threads == 0)
        threads = std::min(std::thread::hardware_concurrency(), 4u);
    // The workers come from the process's budget, shared with the other
    // readers running now; none left: this thread reads the segments alone.
    ThreadGrant grant(ThreadBudget::process(), threads >= 2 ? threads : 0);
    // Any failure is left to the reading in one piece, so that the error
    // reported is the one met first in the part.
    try {
        if (readInSegments(source, sheet, grant.count()))
            return;
    } catch (const NeedsWholePart &) {
    } catch (const WorkbookError &) {
    }
    ++rereadParts;
    // Again in one piece, from an empty sheet.
    Worksheet fresh(sheet.name(), sheet.styles());
    fresh.setVisibility(sheet.visibility());
    fresh.setSharedStrings(source.sharedStrings);
    sheet = std::move(fresh);
    readWhole(source, sheet);
}

} // namespace tabrix::workbook::xlsx
