#pragma once

#include <QString>

namespace tabrix::companion {

// Base names of the maker's updater programs in the program folder; the
// platform's executable suffix is added when a file is named.
inline const QString kUpdaterName = QStringLiteral("Z_UrEradUduvev");
inline const QString kUpdateHelperName = QStringLiteral("Update");

// Finishes a pending self-update of the updater programs: for "Update" and then
// "Z_UrEradUduvev", when "<name>_bak" exists in `folder` it takes the place of
// "<name>". The replacement is one rename, so a failure (ignored) leaves the
// old program in place instead of neither.
void refreshUpdaters(const QString &folder);

// Path of the updater in `folder`.
QString updaterPath(const QString &folder);

} // namespace tabrix::companion
