#pragma once

#include <QString>

namespace tabrix::companion {

// The server addresses and program name of the companion, from section
// "down_link" of its settings file "quenda.dll" (an INI text despite the name).
struct LinkSettings {
    QString linkUrl;  // base of the reachability test: linkUrl + "/getip.php"
    QString folder;   // read for completeness; the companion has no use for it
    QString downUrl;  // base of the version text and of the news page
    QString softName; // program title and caption of the news window
};

inline const QString kSettingsFileName = QStringLiteral("quenda.dll");

// Reads the four keys; a missing file, section or key gives empty texts.
LinkSettings readLinkSettings(const QString &settingsPath);

} // namespace tabrix::companion
