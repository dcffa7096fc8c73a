/*
 * Builds the shared interface font and recolours one widget's text through its palette, keeping no
 * state between calls.
 */
#include "widgets/Theme.h"

#include <QStringList>
#include <QWidget>

namespace tabrix::theme {

QFont interfaceFont(int pixelSize, bool bold)
{
    QFont font;
    // Qt tries the families in order, so a machine without the first face falls through to a later
    // one.
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
                      QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun"), QStringLiteral("sans-serif")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void setTextColor(QWidget *w, const QColor &color, std::initializer_list<QPalette::ColorRole> roles, TextStates states)
{
    // Starting from the widget's current palette leaves the roles and colour groups not named here
    // unchanged.
    QPalette pal = w->palette();
    for (const QPalette::ColorRole role : roles) {
        if (states == TextStates::All)
            pal.setColor(role, color);
        else
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
                pal.setColor(group, role, color);
    }
    w->setPalette(pal);
}

} // namespace tabrix::theme
