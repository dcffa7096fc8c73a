#pragma once
// Colours and sizes of the result grid and its panels. The colours the grid
// shares with the rest of the window name the theme's.

#include "widgets/Theme.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

namespace tabrix::grid::style {

inline const QColor &kBackground = theme::kBackground; // window background
inline const QColor &kText = theme::kDarkBlueText;     // dark blue texts
inline const QColor kGridLine(0xD5, 0xE4, 0xEE);       // grid lines (15656149)
inline const QColor &kHeader = theme::kPanelTitleEnd;  // header and footer (cxs_group1, 16375752)
inline const QColor kSelect(0xF4, 0xF9, 0xFB);         // selection, group rows, filter panel (cxStyleSelect, 16513524)
inline const QColor &kFrame = theme::kFrameBlue;       // result panel frame (12615680)
inline const QColor &kPanel = theme::kPanelBackground; // floating panels (16710648)
inline const QColor &kPanelBorder = theme::kPanelBorder; // floating panel border (15123074)
inline const QColor kOverlay(0xE2, 0xEB, 0xF3);          // overlay tint (15985634)
inline const QColor kHeaderLine(0x9C, 0xBF, 0xE3);       // header and footer separators
inline const QColor kGroupFooter(0xE6, 0xF0, 0xFB);      // group footer rows
inline const QColor kCurrentRow(0xDC, 0xEC, 0xF7);       // the current row while the grid has focus
inline const QColor kHintText(0x6B, 0x8B, 0xA3);         // hints in empty boxes

inline constexpr int kRowHeight = 23;
inline constexpr int kHeaderHeight = 22;
inline constexpr int kFooterHeight = 24;
inline constexpr int kIndentWidth = 20;
inline constexpr int kCellPadding = 4;

// A small filled triangle centred on `c`, 8 wide: pointing up (ascending
// order) or down (descending order, and the filter buttons' drop-down mark).
inline void drawArrow(QPainter *painter, QPointF c, bool down, const QColor &colour, double halfWidth = 4)
{
    QPainterPath arrow;
    const double dy = down ? 1 : -1;
    arrow.moveTo(c.x() - halfWidth, c.y() - 2 * dy);
    arrow.lineTo(c.x() + halfWidth, c.y() - 2 * dy);
    arrow.lineTo(c.x(), c.y() + 2.5 * dy);
    arrow.closeSubpath();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(arrow, colour);
    painter->restore();
}

// The face of the panels' small buttons on `rect`: a rounded rectangle filled
// with a vertical gradient from `top` to `bottom` and outlined in `border`,
// antialiased. Returns the rectangle of the outline, for what is drawn on it.
inline QRectF paintButtonFace(QPainter *painter, const QRect &rect, const QColor &top, const QColor &bottom,
                              const QColor &border)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    QPainterPath shape;
    shape.addRoundedRect(r, 3, 3);
    painter->fillPath(shape, g);
    painter->setPen(border);
    painter->drawPath(shape);
    return r;
}

} // namespace tabrix::grid::style
