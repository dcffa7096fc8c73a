#include "common/Messages.h"

#include <QApplication>
#include <QMessageBox>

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

void ShowWarning(const QString &text, const QString &caption, QWidget *parent)
{
    messages().warning(parent, text, caption);
}

DialogResult AskConfirm(const QString &text, const QString &caption, QWidget *parent)
{
    return messages().confirm(parent, text, caption);
}

void ReportError(const QString &text, QWidget *parent)
{
    messages().error(parent, text);
}

void ReportError(const std::exception &error, QWidget *parent)
{
    ReportError(QString::fromUtf8(error.what()), parent);
}

} // namespace tabrix
