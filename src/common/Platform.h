#pragma once

#include <QString>
#include <QStringList>

namespace tabrix {

// The folder the running program lives in, with a trailing separator.
// Tests may redirect it to a folder of their own.
QString programFolder();
void setProgramFolderForTesting(const QString &folder); // empty text restores the default

// A program's file name with the platform's executable suffix (".exe" on Windows).
QString executableName(const QString &baseName);

// Starts `program` with `arguments`, detached, without waiting; true when started.
bool startDetached(const QString &program, const QStringList &arguments);

// Whether the desktop names an application for files of `mimeType`. On
// freedesktop systems asks xdg-mime (false when it names none, true when it
// cannot be asked, so that the open itself decides); elsewhere true.
bool desktopHasApplicationFor(const QString &mimeType);

} // namespace tabrix
