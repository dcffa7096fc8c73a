#pragma once

#include <stdexcept>
#include <string>

namespace tabrix::workbook {

enum class WorkbookErrorKind {
    FileNotFound, // the path names no file
    CannotRead,   // the file exists but cannot be read (rights, I/O error)
    NotAWorkbook, // neither a compound file nor a ZIP package holding a workbook
    Encrypted,    // protected by a password to open
    Damaged,      // a workbook, but broken at the part named in the detail
    Unsupported,  // a workbook in a format or version we do not read
    TooLarge,     // beyond the format's limits or our memory budget
    CannotWrite,  // writing the output file failed
};

// The error of the workbook layer. what() is the user's Chinese text naming the
// file and the reason; kind(), path() and detail() keep the parts for callers.
class WorkbookError : public std::runtime_error {
public:
    WorkbookError(WorkbookErrorKind kind, std::string path, std::string detail = {});

    WorkbookErrorKind kind() const { return kind_; }
    const std::string &path() const { return path_; }
    const std::string &detail() const { return detail_; }

private:
    WorkbookErrorKind kind_;
    std::string path_;
    std::string detail_;
};

// The user's Chinese text for a system error number (errno): "磁盘空间不足"
// for ENOSPC and so on; an unusual number gives "系统错误 N".
std::string systemErrorText(int error);

} // namespace tabrix::workbook
