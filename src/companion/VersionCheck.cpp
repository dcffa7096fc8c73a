#include "companion/VersionCheck.h"

#include "common/AppError.h"
#include "common/IniFile.h"

#include <QDir>

#include <cmath>

namespace tabrix::companion {

namespace {
const QString kSection = QStringLiteral("SoftAtt");
const QString kKey = QStringLiteral("Ver");
} // namespace

std::optional<double> parseVersion(const QString &text)
{
    try {
        const double value = parseNumber(text);
        if (!std::isfinite(value))
            return std::nullopt;
        return value;
    } catch (const ConvertError &) {
        return std::nullopt;
    }
}

std::optional<double> versionFromIniText(const QString &iniText)
{
    return parseVersion(IniFile::fromText(iniText).value(kSection, kKey));
}

std::optional<double> installedVersion(const QString &folder)
{
    return parseVersion(readProfileString(QDir(folder).filePath(kVersionFileName), kSection, kKey));
}

bool updateOffered(std::optional<double> installed, std::optional<double> published)
{
    return installed.has_value() && published.has_value() && *published > *installed;
}

} // namespace tabrix::companion
