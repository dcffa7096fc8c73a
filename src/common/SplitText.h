#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace tabrix {

// Splits `text` at every occurrence of `separator`, keeping empty pieces.
// An empty text gives an empty list; otherwise the remainder after the last
// separator is always the last item (empty when the text ends with it).
QStringList splitText(const QString &text, QChar separator);

} // namespace tabrix
