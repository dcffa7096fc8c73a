#pragma once
// Worksheets read by the program's spreadsheet applications, kept while their
// file stays as it was (the same sheets::FileStamp), so that a merge
// does not read again what its collection read a moment before. Shared by all
// applications of the program; bounded by the number of cells it holds, the
// least recently used worksheets going first.

#include "sheets/SheetLoader.h"
#include "workbook/Workbook.h"

#include <list>
#include <memory>
#include <mutex>
#include <string>

namespace tabrix::automation {

class SheetCache {
public:
    explicit SheetCache(size_t maxCells = kDefaultMaxCells) : maxCells_(maxCells) {}
    static SheetCache &shared();
    static constexpr size_t kDefaultMaxCells = 2u * 1024u * 1024u;

    // Sheet `index` of the workbook at `path` as it was in state `stamp`, or null.
    std::shared_ptr<const workbook::Worksheet> find(const std::string &path, const sheets::FileStamp &stamp,
                                                    size_t index);
    // Keeps a worksheet just read; one larger than the whole cache is not kept.
    void put(const std::string &path, const sheets::FileStamp &stamp, size_t index,
             std::shared_ptr<const workbook::Worksheet> sheet);
    void clear();
    size_t cells() const;

private:
    struct Entry {
        std::string path;
        sheets::FileStamp stamp;
        size_t index;
        size_t cells;
        std::shared_ptr<const workbook::Worksheet> sheet;
    };
    mutable std::mutex mutex_;
    std::list<Entry> entries_; // most recently used first
    size_t cells_ = 0;
    size_t maxCells_;
};

} // namespace tabrix::automation
