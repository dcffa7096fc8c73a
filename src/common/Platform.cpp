/*
 * Answers questions about the surroundings of the program: its folder, executable names, starting
 * other programs and the desktop's file associations. programFolder prefers the override and
 * otherwise asks Qt, which needs the application object to exist. desktopHasApplicationFor blocks
 * its caller while it waits for an outside process.
 */
#include "common/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace tabrix {

namespace {
QString &folderOverride()
{
    static QString folder;
    return folder;
}

QString withTrailingSeparator(const QString &folder)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}
} // namespace

QString programFolder()
{
    if (!folderOverride().isEmpty())
        return withTrailingSeparator(folderOverride());
    return withTrailingSeparator(QCoreApplication::applicationDirPath());
}

void setProgramFolderForTesting(const QString &folder)
{
    folderOverride() = folder;
}

QString executableName(const QString &baseName)
{
#ifdef Q_OS_WIN
    return baseName + QStringLiteral(".exe");
#else
    return baseName;
#endif
}

bool startDetached(const QString &program, const QStringList &arguments)
{
    // Requiring an existing file means a bare program name is looked up in the working directory,
    // not on the search path.
    const QFileInfo info(program);
    if (!info.exists() || !info.isFile())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The null devices detach the child from this program's standard streams.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

bool desktopHasApplicationFor(const QString &mimeType)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // No xdg-mime to ask, so the answer is true and the open is tried.
    if (!query.waitForStarted(3000))
        return true;
    // Waiting is bounded at 3 s to start, 5 s to finish and 1 s after the kill, about 9 s at
    // worst. The last wait lets the killed process be collected before the QProcess is destroyed.
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished(1000);
        return true;
    }
    // A successful run with blank output means that no application is registered.
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
           && !query.readAllStandardOutput().trimmed().isEmpty();
#else
    Q_UNUSED(mimeType);
    return true;
#endif
}

} // namespace tabrix
