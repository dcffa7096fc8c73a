/*
 * Holds worksheets in a list ordered by last use, with one mutex guarding the list and the running
 * cell total. find moves a hit to the front, and put evicts from the back until the new worksheet
 * fits. cells_ must equal the sum over the entries, so each insertion or removal adjusts it.
 * Worksheets are handed out as shared pointers, so an evicted one lives on while somebody uses it.
 */
#include "vmerge/automation/SheetCache.h"

namespace tabrix::automation {

SheetCache &SheetCache::shared()
{
    static SheetCache cache;
    return cache;
}

std::shared_ptr<const workbook::Worksheet> SheetCache::find(const std::string &path, const sheets::FileStamp &stamp,
                                                            size_t index)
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
        // splice relinks the node without copying it, so the iterator stays valid for the return
        // below.
        entries_.splice(entries_.begin(), entries_, it);
        return it->sheet;
    }
    return nullptr;
}

void SheetCache::put(const std::string &path, const sheets::FileStamp &stamp, size_t index,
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
    // With a limit of 100, 90 held and 20 arriving, entries go until at most 80 remain. The loop
    // can always make room because larger worksheets were refused above.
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
