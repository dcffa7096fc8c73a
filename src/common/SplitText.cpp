/*
 * Collects the pieces between separators by searching onward from the last cut; with a comma,
 * "a,,b," gives "a", "", "b" and "".
 */
#include "common/SplitText.h"

namespace tabrix {

QStringList splitText(const QString &text, QChar separator)
{
    QStringList items;
    if (text.isEmpty())
        return items;
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = text.indexOf(separator, start);
        if (at < 0) {
            items.append(text.mid(start));
            return items;
        }
        items.append(text.mid(start, at - start));
        start = at + 1;
    }
}

} // namespace tabrix
