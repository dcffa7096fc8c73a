#include "common/Messages.h"

#include "common/WaitPanel.h"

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

void ReportError(const std::exception &error, QWidget *parent)
{
    ReportError(QString::fromUtf8(error.what()), parent);
}

} // namespace tabrix
