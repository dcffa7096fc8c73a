/*
 * Shows the program's messages as modal QMessageBox dialogs behind the MessageService interface.
 * Callers reach them through the service that installMessageBoxes() registers.
 */
#include "widgets/MessageBoxes.h"

#include "common/Messages.h"

#include <QApplication>
#include <QMessageBox>

namespace tabrix {

namespace {

QWidget *dialogParent(QWidget *parent)
{
    // Without a parent the active window is used, so the box stays in front of it; if there is
    // none, the box has no parent.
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
        // Enter chooses Ok, the default button. Escape or closing the box counts as Cancel, so
        // only an explicit Ok confirms.
        const auto pressed = QMessageBox::question(dialogParent(parent), caption, text,
                                                   QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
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

} // namespace

void installMessageBoxes()
{
    // Static because the service is registered by address and must outlive this call.
    static BoxMessageService boxes;
    setMessageService(&boxes);
}

} // namespace tabrix
