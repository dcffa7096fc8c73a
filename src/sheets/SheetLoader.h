#pragma once
// Where the engine gets its workbooks from: by default the files on disk through
// the workbook readers. Tests put in-memory workbooks behind the same interface.

#include "workbook/WorkbookReader.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tabrix::sheets {

// What tells one state of a file from another: its size and modification time.
struct FileStamp {
    uint64_t size = 0;
    int64_t modified = 0; // nanoseconds of the file clock
    bool operator==(const FileStamp &) const = default;
};

// The current stamp of the file at `path`, without throwing. Nothing when no
// file is there, when `path` names something that cannot be a workbook (a
// folder) or when the file cannot be examined; for the last two `problem`, when
// given, receives the user's text saying so (it is left empty otherwise).
std::optional<FileStamp> fileStamp(const std::string &path, std::string *problem = nullptr);

class SheetLoader {
public:
    virtual ~SheetLoader() = default;

    // The file's current stamp; nothing when no file is there. Throws QueryError
    // when the path names something that cannot be a workbook (a folder) or
    // cannot be examined.
    virtual std::optional<FileStamp> stamp(const std::string &path) = 0;

    // Opens the workbook to list its sheets (not its cells). Throws
    // workbook::WorkbookError.
    virtual std::unique_ptr<workbook::WorkbookReader> open(const std::string &path) = 0;
};

// The loader over files on disk: workbook::openWorkbook.
std::shared_ptr<SheetLoader> fileSheetLoader();

} // namespace tabrix::sheets
