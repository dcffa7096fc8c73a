#pragma once

#include <QList>
#include <QString>

namespace tabrix {

// Read-only INI text with the semantics of the classic profile-string call:
// section and key names compare case-insensitively, values are trimmed (and a
// value wholly enclosed in matching quotes loses them), the first matching
// section and key win, lines starting with ';' are comments, and anything
// missing (file, section, key) reads as an empty text.
class IniFile {
public:
    IniFile() = default;

    // Reads `path`, decoding UTF-8 when valid and GBK otherwise; a missing or
    // unreadable file gives an empty IniFile.
    static IniFile load(const QString &path);
    static IniFile fromText(const QString &text);

    QString value(const QString &section, const QString &key) const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };
    const Section *findSection(const QString &section) const;

    QList<Section> sections_;
};

// One-shot form: the value of `key` in `section` of the INI file at `path`.
QString readProfileString(const QString &path, const QString &section, const QString &key);

} // namespace tabrix
