/*
 * Remembers the workbooks that were read and refuses them as write targets. Readers add resolved
 * paths to a process-wide set; the writers' check resolves its target the same way, looks it up,
 * and then compares file identities. Nothing is ever removed from the set.
 */
#include "workbook/SourceFiles.h"

#include "workbook/WorkbookError.h"

#include <filesystem>
#include <mutex>
#include <set>

namespace tabrix::workbook {

namespace {

std::mutex sourcesMutex;
std::set<std::filesystem::path> &sources()
{
    static std::set<std::filesystem::path> paths;
    return paths;
}

std::filesystem::path canonicalOrAbsolute(const std::string &path)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
    // weakly_canonical() resolves links and accepts a missing tail. If it fails, the path is only
    // made absolute and tidied as text.
    if (ec)
        p = std::filesystem::absolute(path, ec).lexically_normal();
    return p;
}

} // namespace

void noteSourceFile(const std::string &path)
{
    if (path.empty())
        return;
    // Resolving touches the file system, so it is done before the lock is taken.
    const std::filesystem::path p = canonicalOrAbsolute(path);
    std::lock_guard lock(sourcesMutex);
    sources().insert(p);
}

bool isSourceFile(const std::string &path)
{
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec))
        return false; // a new file cannot be a source
    const std::filesystem::path p = canonicalOrAbsolute(path);
    std::lock_guard lock(sourcesMutex);
    // The lookup by name comes first because equivalent() must ask the file system for each
    // source.
    if (sources().count(p) != 0)
        return true;
    // The same file under another name (a hard link, a bind mount).
    for (const std::filesystem::path &source : sources())
        if (std::filesystem::equivalent(source, p, ec) && !ec)
            return true;
    return false;
}

void refuseSourceTarget(const std::string &target)
{
    if (isSourceFile(target))
        throw WorkbookError(WorkbookErrorKind::CannotWrite, target,
                            "这是本程序读取的源工作簿，源工作簿不会被改写，请换一个文件名");
}

} // namespace tabrix::workbook
