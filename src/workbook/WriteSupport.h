#pragma once
// What both writers share: the checks every sheet name must pass, and the
// temporary file beside the target that is renamed over it only when
// everything was written.

#include "workbook/SourceFiles.h"
#include "workbook/TempFiles.h"
#include "workbook/Utf8.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookError.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tabrix::workbook {

// 1 to 31 characters, none of [ ] : * ? / \, not starting or ending with an apostrophe.
inline bool validSheetName(const std::string &name)
{
    const size_t length = utf16Units(name);
    if (length == 0 || length > 31 || name.front() == '\'' || name.back() == '\'')
        return false;
    return name.find_first_of("[]:*?/\\") == std::string::npos;
}

// Sheet names are compared without regard to ASCII case.
inline std::string foldAscii(std::string s)
{
    for (char &c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Checks what both formats require of the sheets: at least one, names that
// can be used and do not repeat, texts of at most 32,767 characters and a
// visible sheet. Returns the index of the sheet shown on opening: the
// workbook's active sheet when it is visible, otherwise the first visible one. `format` (".xls", ".xlsx") goes into the
// messages. Throws WorkbookError (CannotWrite, TooLarge) naming `path`.
inline size_t checkSheets(const Workbook &book, const std::string &path, const char *format)
{
    const auto &sheets = book.sheets();
    if (sheets.empty())
        throw WorkbookError(WorkbookErrorKind::CannotWrite, path, "工作簿中没有工作表");
    std::vector<std::string> names;
    for (const Worksheet &sheet : sheets) {
        const std::string where = "工作表“" + sheet.name() + "”";
        if (!validSheetName(sheet.name()))
            throw WorkbookError(WorkbookErrorKind::CannotWrite, path,
                                where + "的名称不能用于 " + format + "：须为 1 到 31 个字符，不含 [ ] : * ? / \\");
        std::string folded = foldAscii(sheet.name());
        if (std::find(names.begin(), names.end(), folded) != names.end())
            throw WorkbookError(WorkbookErrorKind::CannotWrite, path, where + "与另一工作表重名");
        names.push_back(std::move(folded));
        sheet.forEachCell([&](const CellView &c) {
            if (c.type == CellType::Text && c.text.size() > kMaxTextChars && utf16Units(c.text) > kMaxTextChars)
                throw WorkbookError(WorkbookErrorKind::TooLarge, path,
                                    where + "的单元格 " + cellAddress(c.row, c.col) + " 的文本超过 32767 个字符");
        });
    }
    const auto visible = std::find_if(sheets.begin(), sheets.end(),
                                      [](const Worksheet &s) { return s.visibility() == SheetVisibility::Visible; });
    if (visible == sheets.end())
        throw WorkbookError(WorkbookErrorKind::CannotWrite, path, "工作簿中没有可见的工作表");
    const size_t active = book.activeSheet();
    if (active < sheets.size() && sheets[active].visibility() == SheetVisibility::Visible)
        return active;
    return size_t(visible - sheets.begin());
}

// Where a write to `target` goes: a symbolic link is followed (relative
// links from the link's own folder, up to 40 links), so that the file it
// points to gets the new content and the link stays a link. Other paths are
// returned as they are.
inline std::filesystem::path resolvedTarget(const std::filesystem::path &target)
{
    std::filesystem::path p = target;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec)))
            return p;
        const std::filesystem::path link = std::filesystem::read_symlink(p, ec);
        if (ec)
            return p;
        p = link.is_absolute() ? link : p.parent_path() / link;
    }
    return p;
}

// A temporary file beside the target, removed unless committed. Writers write
// through fd() or, for a library that opens files itself, through path().
//
// Before anything is written it refuses, with one Chinese message naming the
// target: a folder that does not exist (or is no folder) and an existing
// target that is read-only (as copying tools do). The temporary file lies in
// the folder of the file that is finally replaced (through a symbolic link,
// the linked file's folder), so the rename is atomic. While it exists its path
// is registered for removal on SIGINT, SIGTERM, SIGHUP and SIGXFSZ
// (installTempFileCleanup()). It keeps mkstemp's 0600 while being written and
// gets the target's permissions (or those a new file would get) at commit.
class TempOutput {
public:
    explicit TempOutput(const std::string &target) : target_(target), final_(resolvedTarget(target).string())
    {
        const std::filesystem::path t(final_);
        const std::filesystem::path dir = t.has_parent_path() ? t.parent_path() : std::filesystem::path(".");
        struct stat st {};
        if (::stat(dir.c_str(), &st) != 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                refuse("目标文件夹“" + dir.string() + "”不存在");
            fail("无法访问目标文件夹“" + dir.string() + "”");
        }
        if (!S_ISDIR(st.st_mode))
            refuse("“" + dir.string() + "”不是文件夹");
        if (::stat(final_.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode))
                refuse("目标是一个文件夹");
            if ((st.st_mode & 0222) == 0 || access(final_.c_str(), W_OK) != 0)
                refuse("目标文件是只读的，不能覆盖");
            mode_ = st.st_mode & 07777;
        } else {
            const mode_t mask = umask(0);
            umask(mask);
            mode_ = 0666 & ~mask;
        }
        std::string name = ".";
        name += t.filename().string();
        name += ".XXXXXX";
        std::string pattern = (dir / name).string();
        fd_ = mkstemp(pattern.data());
        if (fd_ < 0)
            fail(errno == EACCES || errno == EPERM || errno == EROFS ? "没有在目标文件夹中写入的权限"
                                                                     : "无法在目标文件夹中创建临时文件");
        path_ = pattern;
        registered_ = std::make_unique<RegisteredTempFile>(path_);
    }
    ~TempOutput()
    {
        if (fd_ >= 0)
            close(fd_);
        if (!committed_)
            unlink(path_.c_str());
        registered_.reset();
    }
    TempOutput(const TempOutput &) = delete;
    TempOutput &operator=(const TempOutput &) = delete;

    int fd() const { return fd_; }
    const std::string &path() const { return path_; }

    // Flushes the file to disk and renames it over the target.
    void commit()
    {
        if (fchmod(fd_, mode_) != 0 || fsync(fd_) != 0)
            fail("写入磁盘失败");
        const int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0)
            fail("写入磁盘失败");
        if (std::rename(path_.c_str(), final_.c_str()) != 0)
            fail("无法替换目标文件");
        committed_ = true;
    }

private:
    [[noreturn]] void refuse(const std::string &what) const
    {
        throw WorkbookError(WorkbookErrorKind::CannotWrite, target_, what);
    }
    [[noreturn]] void fail(const std::string &what) const
    {
        const int error = errno;
        throw WorkbookError(WorkbookErrorKind::CannotWrite, target_, what + "（" + systemErrorText(error) + "）");
    }

    std::string target_; // as given, for the messages
    std::string final_;  // the file that is replaced
    std::string path_;
    int fd_ = -1;
    mode_t mode_ = 0600;
    bool committed_ = false;
    std::unique_ptr<RegisteredTempFile> registered_;
};

} // namespace tabrix::workbook
