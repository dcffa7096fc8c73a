#pragma once
// What both writers share: the checks every sheet name must pass, and the
// temporary file beside the target that is renamed over it only when
// everything was written.

#include "workbook/Utf8.h"
#include "workbook/Workbook.h"
#include "workbook/SourceFiles.h"
#include "workbook/WorkbookError.h"

#include <algorithm>
#include <vector>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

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
// workbook's active sheet when it is visible, otherwise the first visible one. `format` (".xls", ".xlsx") goes into the messages. Throws
// WorkbookError (CannotWrite, TooLarge) naming `path`.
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

// A temporary file beside the target, removed unless committed. Writers write
// through fd() or, for a library that opens files itself, through path().
class TempOutput {
public:
    explicit TempOutput(const std::string &target) : target_(target)
    {
        const std::filesystem::path t(target);
        const std::filesystem::path dir = t.has_parent_path() ? t.parent_path() : std::filesystem::path(".");
        std::string name = ".";
        name += t.filename().string();
        name += ".XXXXXX";
        std::string pattern = (dir / name).string();
        fd_ = mkstemp(pattern.data());
        if (fd_ < 0)
            fail("无法在目标文件夹中创建临时文件");
        path_ = pattern;
        // The permissions the target has, or a new file would get (mkstemp gives 0600).
        struct stat st {};
        mode_t mode;
        if (::stat(target.c_str(), &st) == 0) {
            mode = st.st_mode & 07777;
        } else {
            const mode_t mask = umask(0);
            umask(mask);
            mode = 0666 & ~mask;
        }
        fchmod(fd_, mode);
    }
    ~TempOutput()
    {
        if (fd_ >= 0)
            close(fd_);
        if (!committed_)
            unlink(path_.c_str());
    }
    TempOutput(const TempOutput &) = delete;
    TempOutput &operator=(const TempOutput &) = delete;

    int fd() const { return fd_; }
    const std::string &path() const { return path_; }

    // Flushes the file to disk and renames it over the target.
    void commit()
    {
        if (fsync(fd_) != 0)
            fail("写入磁盘失败");
        const int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0)
            fail("写入磁盘失败");
        if (std::rename(path_.c_str(), target_.c_str()) != 0)
            fail("无法替换目标文件");
        committed_ = true;
    }

private:
    [[noreturn]] void fail(const char *what) const
    {
        throw WorkbookError(WorkbookErrorKind::CannotWrite, target_,
                            std::string(what) + "（" + std::strerror(errno) + "）");
    }

    std::string target_;
    std::string path_;
    int fd_ = -1;
    bool committed_ = false;
};

} // namespace tabrix::workbook
