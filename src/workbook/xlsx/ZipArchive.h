#pragma once
// The ZIP container of an .xlsx package, over libzip: part lookup by name and
// bounded streaming reads of one part at a time.
//
// Part names are matched as the package format wants them: case-insensitively,
// with or without a leading "/", and with "\" accepted for "/" (some writers
// store Windows separators). Every error is a WorkbookError naming the file and,
// where there is one, the part.

#include "workbook/WorkbookError.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct zip;
struct zip_file;

namespace tabrix::workbook::xlsx {

class ZipArchive;

// One part opened for reading. Counts the inflated bytes and refuses a part
// that inflates beyond its limit or at a ratio no real XML reaches.
class ZipPartReader {
public:
    ~ZipPartReader();
    ZipPartReader(const ZipPartReader &) = delete;
    ZipPartReader &operator=(const ZipPartReader &) = delete;

    // Reads up to `capacity` bytes into `buffer`; 0 at the end of the part.
    // Throws WorkbookError (Damaged for broken data or a CRC mismatch, TooLarge
    // beyond the limit).
    size_t read(char *buffer, size_t capacity);
    const std::string &partName() const { return name_; }
    uint64_t bytesRead() const { return total_; }
    uint64_t compressedSize() const { return compressedSize_; }

private:
    friend class ZipArchive;
    ZipPartReader(const ZipArchive &archive, zip_file *file, std::string name, uint64_t compressedSize, uint64_t limit);

    const ZipArchive &archive_;
    zip_file *file_;
    std::string name_;
    uint64_t compressedSize_;
    uint64_t limit_;
    uint64_t total_ = 0;
};

class ZipArchive {
public:
    // Opens a file. Throws WorkbookError: NotAWorkbook when it is no ZIP archive,
    // Damaged for a broken one, CannotRead for I/O errors.
    static std::unique_ptr<ZipArchive> openFile(const std::string &path);
    // Opens a package held in memory; `displayName` stands for the file in errors.
    static std::unique_ptr<ZipArchive> openBuffer(std::string bytes, const std::string &displayName);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    const std::string &path() const { return path_; }
    // The canonical form of a part name: no leading "/", "/" separators, ASCII lower case.
    static std::string normalize(std::string_view partName);
    bool contains(std::string_view partName) const { return find(partName).has_value(); }
    // The stored name of a part (as the archive spells it), for messages.
    std::optional<std::string> storedName(std::string_view partName) const;
    // Opens a part. Throws WorkbookError: Damaged when it does not exist or
    // cannot be opened, Encrypted for ZIP encryption, Unsupported for unknown
    // compression methods, TooLarge when its declared size exceeds `limit`.
    std::unique_ptr<ZipPartReader> open(std::string_view partName, uint64_t limit) const;
    // The bytes a part takes in the archive (compressed); nothing when there
    // is no such part or the directory does not say.
    std::optional<uint64_t> storedSize(std::string_view partName) const;

    [[noreturn]] void fail(WorkbookErrorKind kind, const std::string &detail) const;

private:
    ZipArchive(zip *archive, std::string path, std::string buffer);
    void indexEntries();
    std::optional<uint64_t> find(std::string_view partName) const;

    zip *archive_;
    std::string path_;
    std::string buffer_; // the bytes of a package opened from memory
    std::unordered_map<std::string, uint64_t> index_;
};

} // namespace tabrix::workbook::xlsx
