#pragma once

class QCoreApplication;

namespace tabrix {

// The programs speak Chinese whatever the system's language: load Qt's own
// Chinese texts (standard dialogs, message-box buttons, context menus) when
// they are installed. Missing translation files leave Qt's English texts.
void installChineseTranslations(QCoreApplication &app);

} // namespace tabrix
