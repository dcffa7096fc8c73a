/*
 * Routes each box request to the one service currently installed and turns exceptions into text
 * fit for the user. showWarning, askConfirm and reportError first run the hook, if there is one,
 * and then call the service. The service and hook are process-wide pointers without locking. A
 * call made directly through messages(), such as information(), does not run the hook.
 */
#include "common/Messages.h"

#include "common/AppError.h"

#include <new>
#include <stdexcept>
#include <system_error>

#include <cstdio>

namespace tabrix {

namespace {

// Used only before a program installs its boxes: nothing is lost silently,
// and no question is taken as agreed.
class StandardErrorMessages final : public MessageService {
public:
    void warning(QWidget *, const QString &text, const QString &caption) override { write(caption, text); }
    DialogResult confirm(QWidget *, const QString &text, const QString &caption) override
    {
        write(caption, text);
        return DialogResult::Cancel;
    }
    void information(QWidget *, const QString &text, const QString &caption) override { write(caption, text); }
    void error(QWidget *, const QString &text) override { write(QString(), text); }

private:
    static void write(const QString &caption, const QString &text)
    {
        const QByteArray line = (caption.isEmpty() ? text : caption + QStringLiteral(": ") + text).toUtf8();
        std::fprintf(stderr, "%s\n", line.constData());
    }
};

// Returns a reference to the pointer, so the setters assign through it. Function-local statics are
// built on first use, so the fallback exists even if a message comes during static initialisation.
MessageService *&current()
{
    static StandardErrorMessages fallback;
    static MessageService *service = &fallback;
    return service;
}

void (*&beforeMessage())()
{
    static void (*hook)() = nullptr;
    return hook;
}

void prepareForMessage()
{
    if (beforeMessage() != nullptr)
        beforeMessage()();
}

} // namespace

MessageService &messages()
{
    return *current();
}

void setMessageService(MessageService *service)
{
    // Null is ignored and the former service stays, because messages() dereferences the pointer
    // unchecked.
    if (service != nullptr)
        current() = service;
}

void setBeforeMessageHook(void (*hook)())
{
    beforeMessage() = hook;
}

// The guard does not own the service, which must be non-null and outlive it. Nested guards must
// end in reverse order, or an older pointer is put back.
ScopedMessageService::ScopedMessageService(MessageService *service) : previous_(current())
{
    current() = service;
}

ScopedMessageService::~ScopedMessageService()
{
    current() = previous_;
}

void showWarning(const QString &text, const QString &caption, QWidget *parent)
{
    prepareForMessage();
    messages().warning(parent, text, caption);
}

DialogResult askConfirm(const QString &text, const QString &caption, QWidget *parent)
{
    prepareForMessage();
    return messages().confirm(parent, text, caption);
}

void reportError(const QString &text, QWidget *parent)
{
    prepareForMessage();
    messages().error(parent, text);
}

QString userTextOf(const std::exception &error)
{
    // Must come first: AppError is itself a runtime_error, and its text is shown even when it is
    // plain ASCII.
    if (dynamic_cast<const AppError *>(&error) != nullptr)
        return QString::fromUtf8(error.what());
    if (dynamic_cast<const std::bad_alloc *>(&error) != nullptr)
        return QStringLiteral("内存不足，操作没有完成。");
    // Tested before the text scan because a system_error's text may hold non-ASCII characters in
    // the system's language.
    if (dynamic_cast<const std::system_error *>(&error) != nullptr)
        return QStringLiteral("系统拒绝了文件或系统操作，操作没有完成。");
    if (dynamic_cast<const std::logic_error *>(&error) != nullptr)
        return QStringLiteral("程序内部出错，操作没有完成。");
    // The errors of the program's own layers carry Chinese texts; a text of
    // plain ASCII comes from a library or the runtime and is not shown.
    const QString text = QString::fromUtf8(error.what());
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return text;
    return QStringLiteral("出现了意外的错误，操作没有完成。");
}

void reportError(const std::exception &error, QWidget *parent)
{
    // Goes through the text overload, so the hook runs once per report.
    reportError(userTextOf(error), parent);
}

} // namespace tabrix
