/*
 * Parses INI text once into an ordered list of sections, each with its entries in file order, and
 * answers lookups by scanning those lists. A file passes through load, which decodes its bytes,
 * and then fromText. Order matters because a lookup stops at the first match, and repeated
 * sections are kept apart, not merged.
 */
#include "common/IniFile.h"

#include "common/TextCodec.h"

#include <QFile>

namespace tabrix {

IniFile IniFile::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Settings files are a few lines; refuse to slurp something huge by mistake.
    constexpr qint64 kMaxIniBytes = 4 * 1024 * 1024;
    // Content beyond the first 4 MiB is dropped without an error.
    return fromText(decodeUtf8OrGbk(file.read(kMaxIniBytes)));
}

IniFile IniFile::fromText(const QString &text)
{
    IniFile ini;
    Section *current = nullptr;
    const QStringList lines = QString(text)
                                  .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                  .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                  .split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // A header without its bracket runs to the end of the line: "[abc" has close = 4 and
            // still names the section "abc".
            qsizetype close = line.indexOf(QLatin1Char(']'));
            if (close < 0)
                close = line.size();
            ini.sections_.append(Section{line.mid(1, close - 1).trimmed(), {}});
            // Taken anew after each append, since growing the list may move the sections and leave
            // an older pointer dangling.
            current = &ini.sections_.last();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Entries before the first header belong to no section and are dropped.
        if (eq < 0 || current == nullptr)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        // The length test keeps a lone quote character from counting as both opening and closing
        // quote. Trimming came earlier, so blanks inside the quotes survive.
        if (value.size() >= 2
            && ((value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                || (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\''))))) {
            value = value.mid(1, value.size() - 2);
        }
        current->entries.append(Entry{line.left(eq).trimmed(), value});
    }
    return ini;
}

const IniFile::Section *IniFile::findSection(const QString &section) const
{
    for (const Section &s : sections_) {
        if (s.name.compare(section.trimmed(), Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

QString IniFile::value(const QString &section, const QString &key) const
{
    // Only the first section of that name is searched; a key that stands only in a second one
    // reads as empty.
    const Section *s = findSection(section);
    if (s == nullptr)
        return {};
    for (const Entry &e : s->entries) {
        if (e.key.compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return e.value;
    }
    return {};
}

QString readProfileString(const QString &path, const QString &section, const QString &key)
{
    return IniFile::load(path).value(section, key);
}

} // namespace tabrix
