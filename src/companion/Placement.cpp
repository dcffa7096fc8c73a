#include "companion/Placement.h"

namespace tabrix::companion {

QPoint positionAboveTaskBar(const QRect &availableArea, const QSize &windowSize)
{
    // QRect::right()/bottom() are inclusive; the edges are x + width and y + height.
    const int rightEdge = availableArea.x() + availableArea.width();
    const int bottomEdge = availableArea.y() + availableArea.height();
    return {rightEdge - windowSize.width() - 15, bottomEdge - windowSize.height() - 30};
}

} // namespace tabrix::companion
