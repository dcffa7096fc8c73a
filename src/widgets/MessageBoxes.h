#pragma once
// The message boxes behind MessageService (common/Messages.h): QMessageBox
// with the caption and icon each kind of message asks for.

namespace tabrix {

// Installs the boxes as the program's message service; each program's main()
// calls it once, after creating its QApplication.
void installMessageBoxes();

} // namespace tabrix
