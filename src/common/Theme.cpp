/*
 * Builds a font from families listed in order of preference, ending in the generic sans-serif,
 * with its size in pixels rather than points.
 */
#include "common/Theme.h"

#include <QStringList>

namespace tabrix::theme {

QFont interfaceFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
                      QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun"), QStringLiteral("sans-serif")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace tabrix::theme
