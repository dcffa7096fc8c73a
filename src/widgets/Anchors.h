#pragma once

class QWidget;

namespace tabrix {

// Anchors `child` to all four sides of its parent: whenever the child is placed
// or sized (by code or by the user) its current distances to the parent's edges
// become the ones it keeps when the parent is later resized.
void anchorToAllSides(QWidget *child);

// Keeps `child`'s bottom `margin` pixels above its parent's bottom by changing
// its height whenever the parent is resized (left, top and width stay).
void anchorBottom(QWidget *child, int margin);

} // namespace tabrix
