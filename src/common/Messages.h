#pragma once
// The message boxes of both programs, as an interface: the pages, the
// companion's start-up and the handlers' error report call it here, without
// widgets; the boxes themselves (QMessageBox) are installed by each program's
// main() from src/widgets/MessageBoxes.h, and tests install a recorder
// (tests/support/RecordingMessages.h).

#include <QString>

#include <exception>
#include <memory>

class QWidget;

namespace tabrix {

enum class DialogResult { Ok, Cancel };

// Every message box of the programs goes through one service, so that tests can
// replace it and record what would have been shown instead of blocking on a dialog.
class MessageService {
public:
    virtual ~MessageService() = default;
    // Modal box: text, caption, warning icon, OK.
    virtual void warning(QWidget *parent, const QString &text, const QString &caption) = 0;
    // Modal box: text, caption, question icon, OK and Cancel.
    virtual DialogResult confirm(QWidget *parent, const QString &text, const QString &caption) = 0;
    // Modal box: text, caption, information icon, OK (plain notices).
    virtual void information(QWidget *parent, const QString &text, const QString &caption) = 0;
    // The general error report: an error's own text, error icon, OK.
    virtual void error(QWidget *parent, const QString &text) = 0;
};

// The service in use: the one installed by setMessageService() or a
// ScopedMessageService; before any is installed, one that writes each text to
// the standard error output and answers every question with Cancel.
MessageService &messages();
// Installs the program's service for the rest of the process (main()).
void setMessageService(MessageService *service);
// A step run before every box (showWarning, askConfirm, the error report):
// the waiting panels install theirs, so that no panel stands behind a box.
void setBeforeMessageHook(void (*hook)());

// Replaces the service for the lifetime of the returned guard (tests).
class ScopedMessageService {
public:
    explicit ScopedMessageService(MessageService *service);
    ~ScopedMessageService();
    ScopedMessageService(const ScopedMessageService &) = delete;
    ScopedMessageService &operator=(const ScopedMessageService &) = delete;

private:
    MessageService *previous_;
};

inline const QString kInfoCaption = QStringLiteral("信息提示");

void showWarning(const QString &text, const QString &caption = kInfoCaption, QWidget *parent = nullptr);
DialogResult askConfirm(const QString &text, const QString &caption, QWidget *parent = nullptr);

// The general error report for an error a handler did not catch. It shows
// userTextOf(error).
void reportError(const std::exception &error, QWidget *parent = nullptr);
// The text the user is shown for an error: the program's own errors (Chinese
// texts naming file, sheet or box) as they are; the runtime's and libraries'
// English texts (std::bad_alloc, std::system_error, std::logic_error, any
// text without a Chinese character) replaced by a Chinese sentence.
QString userTextOf(const std::exception &error);
void reportError(const QString &text, QWidget *parent = nullptr);

// Runs a handler body; an uncaught error ends it and goes to the general error
// report, and the program carries on with the next event. What the handler
// changed before the error stays changed.
template <typename Body>
void guarded(QWidget *parent, Body &&body)
{
    try {
        body();
    } catch (const std::exception &e) {
        reportError(e, parent);
    }
}

} // namespace tabrix
