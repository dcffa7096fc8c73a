#include "common/Messages.h"

#include "common/AppError.h"
#include "common/WaitPanel.h"

#include <QApplication>
#include <QMessageBox>

#include <new>
#include <stdexcept>
#include <system_error>

namespace tabrix {

namespace {

QWidget *dialogParent(QWidget *parent)
{
    return parent != nullptr ? parent : QApplication::activeWindow();
}

class BoxMessageService final : public MessageService {
public:
    void warning(QWidget *parent, const QString &text, const QString &caption) override
    {
        QMessageBox::warning(dialogParent(parent), caption, text, QMessageBox::Ok);
    }

    DialogResult confirm(QWidget *parent, const QString &text, const QString &caption) override
    {
        const auto pressed = QMessageBox::question(dialogParent(parent), caption, text,
                                                   QMessageBox::Ok | QMessageBox::Cancel,
                                                   QMessageBox::Ok);
        return pressed == QMessageBox::Ok ? DialogResult::Ok : DialogResult::Cancel;
    }

    void information(QWidget *parent, const QString &text, const QString &caption) override
    {
        QMessageBox::information(dialogParent(parent), caption, text, QMessageBox::Ok);
    }

    void error(QWidget *parent, const QString &text) override
    {
        const QString caption = QApplication::applicationDisplayName().isEmpty()
                                    ? QApplication::applicationName()
                                    : QApplication::applicationDisplayName();
        QMessageBox::critical(dialogParent(parent), caption, text, QMessageBox::Ok);
    }
};

MessageService *&current()
{
    static BoxMessageService boxes;
    static MessageService *service = &boxes;
    return service;
}

} // namespace

MessageService &messages()
{
    return *current();
}

ScopedMessageService::ScopedMessageService(MessageService *service) : previous_(current())
{
    current() = service;
}

ScopedMessageService::~ScopedMessageService()
{
    current() = previous_;
}

// A waiting panel never stands behind a message box: the boxes hide every
// panel a WaitGuard shows before they appear.
void ShowWarning(const QString &text, const QString &caption, QWidget *parent)
{
    WaitGuard::hideShownPanels();
    messages().warning(parent, text, caption);
}

DialogResult AskConfirm(const QString &text, const QString &caption, QWidget *parent)
{
    WaitGuard::hideShownPanels();
    return messages().confirm(parent, text, caption);
}

void ReportError(const QString &text, QWidget *parent)
{
    WaitGuard::hideShownPanels();
    messages().error(parent, text);
}

QString userTextOf(const std::exception &error)
{
    if (dynamic_cast<const AppError *>(&error) != nullptr)
        return QString::fromUtf8(error.what());
    if (dynamic_cast<const std::bad_alloc *>(&error) != nullptr)
        return QStringLiteral("内存不足，操作没有完成。");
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

void ReportError(const std::exception &error, QWidget *parent)
{
    ReportError(userTextOf(error), parent);
}

} // namespace tabrix
