#pragma once
// The window system's move and size commands, by their classic command codes.
// A press on a grip hands the mouse to the window system, which moves or sizes
// the window until the button is released.

#include <Qt>

class QWidget;

namespace tabrix {

enum SystemCommand : int {
    ScMove = 61458,            // 0xF012: move, as a caption drag
    ScSizeLeft = 61441,        // 0xF001
    ScSizeRight = 61442,       // 0xF002
    ScSizeTopLeft = 61444,     // 0xF004
    ScSizeTopRight = 61445,    // 0xF005
    ScSizeBottomLeft = 61447,  // 0xF007
    ScSizeBottomRight = 61448, // 0xF008
};

struct WindowAction {
    enum Kind { None, Move, Resize } kind = None;
    Qt::Edges edges; // for Resize
    bool operator==(const WindowAction &) const = default;
};

// What a command code asks for; None for codes that are neither (the top or
// bottom edge alone has no code here on purpose).
WindowAction windowActionForCommand(int commandCode);

// Releases any mouse grab and starts the system's interactive move or size of
// `window` (a top-level widget). When the platform cannot (no window manager),
// the move or size follows the mouse by our own tracking until the button is released.
void sendSystemCommand(QWidget *window, int commandCode);

// The same for a panel inside its parent: moves or sizes `panel` with the mouse,
// kept inside its parent, until the button is released. Only ScMove and the
// size codes apply.
void startPanelDrag(QWidget *panel, int commandCode);

} // namespace tabrix
