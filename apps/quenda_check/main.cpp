// quenda_check: the companion that Tabrix starts at every launch. It finishes a
// pending update of the updater programs, checks the maker's server for a newer
// version and shows the maker's news page in a small window above the task bar.
#include "common/Translations.h"
#include "companion/CompanionStartup.h"
#include "companion/NewsWindow.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QTimer>

using namespace tabrix::companion;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tabrix::installChineseTranslations(app);
    tabrix::installMessageBoxes();
    // The program lives as long as its window, not as long as any message box.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("quenda_check"));
    QApplication::setApplicationDisplayName(kProgramTitle);

    NewsWindow form; // hidden until the start-up allows it

    StartupOptions options;
    options.arguments = QApplication::arguments().mid(1);
    CompanionStartup startup(options);

    QObject::connect(&startup, &CompanionStartup::softNameRead, &form, [&form](const QString &name) {
        if (!name.isEmpty())
            QApplication::setApplicationDisplayName(name);
        form.setSoftName(name);
    });
    QObject::connect(&startup, &CompanionStartup::pageRequested, &form, &NewsWindow::navigate);
    QObject::connect(&startup, &CompanionStartup::showRequested, &form, &QWidget::show);
    QObject::connect(&startup, &CompanionStartup::finished, &app, &QCoreApplication::exit);
    QObject::connect(&form, &NewsWindow::closed, &app, &QCoreApplication::quit);

    // Inside the event loop, so that ending the program takes effect.
    QTimer::singleShot(0, &startup, &CompanionStartup::start);
    return QApplication::exec();
}
