#include "vmerge/automation/SheetCache.h"

#include <chrono>
#include <filesystem>

namespace tabrix::automation {

SheetCache &SheetCache::shared()
{
    static SheetCache cache;
    return cache;
}

std::optional<SheetCache::Stamp> SheetCache::stampOf(const std::string &path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(path);
    if (!fs::is_regular_file(file, ec) || ec)
        return std::nullopt;
    Stamp stamp;
    stamp.size = fs::file_size(file, ec);
    if (ec)
        return std::nullopt;
    const auto time = fs::last_write_time(file, ec);
    if (ec)
        return std::nullopt;
    stamp.modified = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    return stamp;
}

std::shared_ptr<const workbook::Worksheet> SheetCache::find(const std::string &path, const Stamp &stamp, size_t index)
{
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->path != path || it->index != index)
            continue;
        if (!(it->stamp == stamp)) { // the file changed: what was read is gone
            cells_ -= it->cells;
            entries_.erase(it);
            return nullptr;
        }
        entries_.splice(entries_.begin(), entries_, it);
        return it->sheet;
    }
    return nullptr;
}

void SheetCache::put(const std::string &path, const Stamp &stamp, size_t index,
                     std::shared_ptr<const workbook::Worksheet> sheet)
{
    const size_t cells = sheet ? sheet->cellCount() : 0;
    if (!sheet || cells > maxCells_)
        return;
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->path == path && it->index == index) {
            cells_ -= it->cells;
            entries_.erase(it);
            break;
        }
    }
    while (!entries_.empty() && cells_ + cells > maxCells_) {
        cells_ -= entries_.back().cells;
        entries_.pop_back();
    }
    entries_.push_front(Entry{path, stamp, index, cells, std::move(sheet)});
    cells_ += cells;
}

void SheetCache::clear()
{
    std::lock_guard lock(mutex_);
    entries_.clear();
    cells_ = 0;
}

size_t SheetCache::cells() const
{
    std::lock_guard lock(mutex_);
    return cells_;
}

} // namespace tabrix::automation
