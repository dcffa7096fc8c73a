#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tabrix::companion {

// Top-left corner of the news window: 15 pixels left of the right edge and 30
// pixels above the bottom of the screen's available area (the area not taken by
// the task bar or panels).
QPoint positionAboveTaskBar(const QRect &availableArea, const QSize &windowSize);

} // namespace tabrix::companion
