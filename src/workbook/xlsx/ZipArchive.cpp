/*
 * Opens a ZIP archive through libzip, from a file or from bytes in memory, and reads its entries
 * with bounds on how much they may inflate to. Both openers end in indexEntries, which maps
 * normalized names to entry numbers; the lookups by part name go through that map. open() checks
 * what the directory declares about an entry, then hands out a ZipPartReader that checks the bytes
 * actually produced. The reader refers back to the archive for its errors, so the archive must
 * outlive it.
 */
#include "workbook/xlsx/ZipArchive.h"

#include <zip.h>

#include <cerrno>
#include <cstring>

namespace tabrix::workbook::xlsx {

namespace {

// Deflate cannot exceed about 1032:1; real XML stays far below 500:1. A part
// that has inflated past kRatioFloor bytes at a higher ratio is a ZIP bomb.
constexpr uint64_t kBombRatio = 500;
constexpr uint64_t kRatioFloor = 16ull << 20;
// More entries than any workbook has; the central directory of a forged
// archive may claim millions.
constexpr zip_int64_t kMaxEntries = 1'000'000;

std::string mib(uint64_t bytes)
{
    return std::to_string(bytes >> 20) + " MB";
}

} // namespace

// ---------------------------------------------------------------------------
// Reading one part

ZipPartReader::ZipPartReader(const ZipArchive &archive, zip_file *file, std::string name, uint64_t compressedSize,
                             uint64_t limit)
    : archive_(archive), file_(file), name_(std::move(name)), compressedSize_(compressedSize), limit_(limit)
{}

ZipPartReader::~ZipPartReader()
{
    zip_fclose(file_);
}

// Returns the number of inflated bytes, 0 at the end of the entry. The total grows across calls,
// so both bounds apply to the whole entry and not to one buffer.
size_t ZipPartReader::read(char *buffer, size_t capacity)
{
    const zip_int64_t got = zip_fread(file_, buffer, capacity);
    if (got < 0) {
        const int code = zip_error_code_zip(zip_file_get_error(file_));
        if (code == ZIP_ER_CRC)
            archive_.fail(WorkbookErrorKind::Damaged, name_ + "：数据校验失败（CRC 错误）");
        if (code == ZIP_ER_READ || code == ZIP_ER_SEEK)
            archive_.fail(WorkbookErrorKind::CannotRead, name_ + "：" + systemErrorText(errno));
        archive_.fail(WorkbookErrorKind::Damaged, name_ + "：压缩数据损坏（ZIP 错误 " + std::to_string(code) + "）");
    }
    total_ += uint64_t(got);
    if (total_ > limit_)
        archive_.fail(WorkbookErrorKind::TooLarge, name_ + "：解压后超过 " + mib(limit_));
    // For 100,000 compressed bytes the entry is refused at 50,000,500 inflated ones, where the
    // quotient reaches 100,001. Dividing avoids the overflow that multiplying the compressed size
    // could cause. An unknown compressed size arrives as 0, so such an entry is refused as soon as
    // it passes kRatioFloor.
    if (total_ > kRatioFloor && total_ / kBombRatio > compressedSize_)
        archive_.fail(WorkbookErrorKind::TooLarge, name_ + "：压缩比异常（疑似 ZIP 炸弹）");
    return size_t(got);
}

// ---------------------------------------------------------------------------
// The archive

ZipArchive::ZipArchive(zip *archive, std::string path, std::string buffer)
    : archive_(archive), path_(std::move(path)), buffer_(std::move(buffer))
{}

// archive_ is null when openBuffer fails before libzip has opened the source. The handle is
// discarded here, while buffer_ is still alive, because an in-memory archive reads from it.
ZipArchive::~ZipArchive()
{
    if (archive_)
        zip_discard(archive_);
}

// Callers rely on this not returning: open() dereferences its index right after the check.
void ZipArchive::fail(WorkbookErrorKind kind, const std::string &detail) const
{
    throw WorkbookError(kind, path_, detail);
}

namespace {

[[noreturn]] void failOpen(const std::string &path, int code)
{
    switch (code) {
    case ZIP_ER_NOZIP:
        // The file starts like a ZIP archive (that is how it got here) but has no
        // central directory: most often a file cut short.
        throw WorkbookError(WorkbookErrorKind::Damaged, path, "ZIP 压缩包不完整（找不到中央目录，可能文件被截断）");
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        throw WorkbookError(WorkbookErrorKind::CannotRead, path, systemErrorText(errno));
    case ZIP_ER_MEMORY:
        throw WorkbookError(WorkbookErrorKind::TooLarge, path, "内存不足");
    case ZIP_ER_MULTIDISK:
        throw WorkbookError(WorkbookErrorKind::Unsupported, path, "分卷 ZIP 压缩包");
    default: {
        throw WorkbookError(WorkbookErrorKind::Damaged, path, "ZIP 目录损坏（ZIP 错误 " + std::to_string(code) + "）");
    }
    }
}

} // namespace

std::unique_ptr<ZipArchive> ZipArchive::openFile(const std::string &path)
{
    int code = 0;
    zip *archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive)
        failOpen(path, code);
    // The handle gets its owner before indexing, which throws on too many entries.
    std::unique_ptr<ZipArchive> result(new ZipArchive(archive, path, {}));
    result->indexEntries();
    return result;
}

std::unique_ptr<ZipArchive> ZipArchive::openBuffer(std::string bytes, const std::string &displayName)
{
    // The source refers to the bytes, so they move into the archive first.
    std::unique_ptr<ZipArchive> result(new ZipArchive(nullptr, displayName, std::move(bytes)));
    zip_error_t error;
    zip_error_init(&error);
    // The pointer is taken from buffer_ after the move, since a short string's bytes can sit
    // inside the string object itself. The 0 leaves ownership of the bytes with buffer_.
    zip_source_t *source = zip_source_buffer_create(result->buffer_.data(), result->buffer_.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        result->fail(WorkbookErrorKind::TooLarge, "内存不足");
    }
    zip *archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        // On success the archive takes over the source; after a failure it is still ours to free.
        // The code must be read before zip_error_fini clears the error.
        zip_source_free(source);
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        failOpen(displayName, code);
    }
    zip_error_fini(&error);
    result->archive_ = archive;
    result->indexEntries();
    return result;
}

void ZipArchive::indexEntries()
{
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    if (count > kMaxEntries)
        fail(WorkbookErrorKind::TooLarge, "ZIP 压缩包的条目过多");
    for (zip_int64_t i = 0; i < count; ++i) {
        if (const char *name = zip_get_name(archive_, zip_uint64_t(i), 0))
            index_.emplace(normalize(name), uint64_t(i)); // the first of equal names wins
    }
}

// Gives the key used both for indexing and for lookup: "\XL\Workbook.xml" becomes
// "xl/workbook.xml". Only ASCII letters are folded; other bytes stay as they are. Backslashes are
// converted first so that a leading one is dropped too.
std::string ZipArchive::normalize(std::string_view partName)
{
    std::string out;
    out.reserve(partName.size());
    for (char c : partName) {
        if (c == '\\')
            c = '/';
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c == '/' && out.empty())
            continue;
        out.push_back(c);
    }
    return out;
}

std::optional<uint64_t> ZipArchive::find(std::string_view partName) const
{
    auto it = index_.find(normalize(partName));
    if (it == index_.end())
        return std::nullopt;
    return it->second;
}

// Gives the archive's own spelling, which may differ from `partName` in case and slashes.
std::optional<std::string> ZipArchive::storedName(std::string_view partName) const
{
    const auto index = find(partName);
    if (!index)
        return std::nullopt;
    const char *name = zip_get_name(archive_, *index, 0);
    return name ? std::optional<std::string>(name) : std::nullopt;
}

// This is the compressed size, not the inflated one.
std::optional<uint64_t> ZipArchive::storedSize(std::string_view partName) const
{
    const auto index = find(partName);
    zip_stat_t st;
    zip_stat_init(&st);
    if (!index || zip_stat_index(archive_, *index, 0, &st) != 0 || !(st.valid & ZIP_STAT_COMP_SIZE))
        return std::nullopt;
    return uint64_t(st.comp_size);
}

std::unique_ptr<ZipPartReader> ZipArchive::open(std::string_view partName, uint64_t limit) const
{
    const std::string shown(partName);
    const auto index = find(partName);
    if (!index)
        fail(WorkbookErrorKind::Damaged, "缺少部件 " + shown);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, *index, 0, &st) != 0)
        fail(WorkbookErrorKind::Damaged, shown + "：ZIP 目录项损坏");
    if (st.valid & ZIP_STAT_ENCRYPTION_METHOD && st.encryption_method != ZIP_EM_NONE)
        fail(WorkbookErrorKind::Encrypted, shown + " 经过 ZIP 加密");
    // An early refusal from the declared size, before anything is inflated; the reader still
    // counts the real bytes, as the directory may omit or understate the size.
    if (st.valid & ZIP_STAT_SIZE && st.size > limit)
        fail(WorkbookErrorKind::TooLarge, shown + "：解压后超过 " + mib(limit));
    zip_file *file = zip_fopen_index(archive_, *index, 0);
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(archive_));
        if (code == ZIP_ER_COMPNOTSUPP)
            fail(WorkbookErrorKind::Unsupported, shown + " 使用了不支持的压缩方式");
        if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP)
            fail(WorkbookErrorKind::Encrypted, shown + " 经过 ZIP 加密");
        if (code == ZIP_ER_READ || code == ZIP_ER_SEEK)
            fail(WorkbookErrorKind::CannotRead, shown + "：" + systemErrorText(errno));
        fail(WorkbookErrorKind::Damaged, shown + "：无法打开（ZIP 错误 " + std::to_string(code) + "）");
    }
    const uint64_t compressed = st.valid & ZIP_STAT_COMP_SIZE ? st.comp_size : 0;
    return std::unique_ptr<ZipPartReader>(new ZipPartReader(*this, file, shown, compressed, limit));
}

} // namespace tabrix::workbook::xlsx
