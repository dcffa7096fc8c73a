#include "companion/UpdaterFiles.h"

#include "common/Platform.h"

#include <QDir>

#include <filesystem>
#include <system_error>

namespace tabrix::companion {

namespace {

std::filesystem::path toPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

void replaceFromPendingCopy(const QString &folder, const QString &baseName)
{
    const QDir dir(folder);
    const auto target = toPath(dir.filePath(executableName(baseName)));
    const auto pending = toPath(dir.filePath(executableName(baseName + QStringLiteral("_bak"))));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(pending, ec))
        return;
    // rename() replaces an existing target in one step.
    std::filesystem::rename(pending, target, ec);
}

} // namespace

void refreshUpdaters(const QString &folder)
{
    replaceFromPendingCopy(folder, kUpdateHelperName);
    replaceFromPendingCopy(folder, kUpdaterName);
}

QString updaterPath(const QString &folder)
{
    return QDir(folder).filePath(executableName(kUpdaterName));
}

} // namespace tabrix::companion
