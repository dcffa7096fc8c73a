#include "companion/LinkSettings.h"

#include "common/IniFile.h"

namespace tabrix::companion {

LinkSettings readLinkSettings(const QString &settingsPath)
{
    const IniFile ini = IniFile::load(settingsPath);
    const QString section = QStringLiteral("down_link");
    LinkSettings settings;
    settings.linkUrl = ini.value(section, QStringLiteral("link_url"));
    settings.folder = ini.value(section, QStringLiteral("folder"));
    settings.downUrl = ini.value(section, QStringLiteral("down_url"));
    settings.softName = ini.value(section, QStringLiteral("soft_name"));
    return settings;
}

} // namespace tabrix::companion
