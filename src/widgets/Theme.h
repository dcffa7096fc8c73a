#pragma once
// Colours and fonts of the programs' look, in one place.

#include <QColor>
#include <QFont>
#include <QPalette>

#include <initializer_list>

class QWidget;

namespace tabrix::theme {

inline const QColor kBackground(0xE4, 0xEF, 0xF4);    // panels and pages
inline const QColor kDarkBlueText(0x00, 0x5F, 0x8C);  // left panel and mode bar texts
inline const QColor kFrameBlue(0x00, 0x80, 0xC0);     // frame of the result panel
inline const QColor kTitleTop(0x2A, 0x9B, 0xD8);      // title bar gradient, top
inline const QColor kTitleBottom(0x00, 0x6C, 0xB0);   // title bar gradient, bottom
inline const QColor kTitleLine(0x00, 0x4F, 0x84);     // dark line under and around the title bar
inline const QColor kHighlightLine(0x8F, 0xD0, 0xF2); // light inner line of frame strips
inline const QColor kPanelBorder(0x82, 0xC2, 0xE6);   // floating panels' border
inline const QColor kPanelBackground(0xF8, 0xFB, 0xFE);
inline const QColor kPanelTitleEnd(0xC8, 0xDF, 0xF9);

// The interface font: a CJK sans-serif face at the classic 9-point size.
QFont interfaceFont(int pixelSize = 12, bool bold = false);

// The states of a widget whose text setTextColor colours: all of them, or only
// while the widget is enabled (active and inactive), so that a disabled
// widget's text keeps the style's grey.
enum class TextStates { All, Enabled };

// Sets `color` for `roles` of `w`'s palette in `states`.
void setTextColor(QWidget *w, const QColor &color,
                  std::initializer_list<QPalette::ColorRole> roles = {QPalette::WindowText, QPalette::ButtonText},
                  TextStates states = TextStates::All);

} // namespace tabrix::theme
