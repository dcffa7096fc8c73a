#pragma once
// The status line at the bottom of the main window, as the pages use it: a
// text shown there, and a text taken back once it no longer holds. The main
// window (MainWindow) provides it; the result page (an empty result, a
// workbook's path) and the irregular merge (where the merged workbook went)
// use it.

#include <QString>

namespace tabrix {

class StatusLine {
public:
    virtual ~StatusLine() = default;

    virtual void showStatus(const QString &text) = 0;
    // Clears the line if it still shows `text`; another text stays.
    virtual void withdrawStatus(const QString &text) = 0;
};

} // namespace tabrix
