#pragma once

#include <QString>

#include <optional>

namespace tabrix::companion {

// Version files, local ("Ver.txt" in the program folder) and on the server
// (downUrl + "/Ver.txt"), are INI texts: section "SoftAtt", key "Ver", a
// decimal number with '.' as the decimal point.
inline const QString kVersionFileName = QStringLiteral("Ver.txt");

// The number in a version text; nothing when it is missing or not a number.
std::optional<double> parseVersion(const QString &text);

// The version in an INI text such as the server's answer.
std::optional<double> versionFromIniText(const QString &iniText);

// The installed version, from "Ver.txt" in `folder`.
std::optional<double> installedVersion(const QString &folder);

// An update is offered only when both versions are known and the server's is
// strictly greater.
bool updateOffered(std::optional<double> installed, std::optional<double> published);

} // namespace tabrix::companion
