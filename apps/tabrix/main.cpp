// Tabrix: merges and summarises Excel worksheets.
//
// Usage: Tabrix [workbook ...]
// Workbooks named on the command line (the file manager's "Open with", a drop
// onto the launcher) open into the sheet tree once the window is up, as if
// chosen in "打开文件".
#include "catalogue/CataloguePage.h"
#include "common/Translations.h"
#include "shell/MainWindow.h"
#include "widgets/MessageBoxes.h"
#include "workbook/TempFiles.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    // An export or a merged workbook being written when the program is
    // interrupted or killed leaves no temporary file beside its target.
    tabrix::workbook::installTempFileCleanup();
    QApplication app(argc, argv);
    // The desktop entry this program belongs to, for its icon in the task bar.
    QGuiApplication::setDesktopFileName(QStringLiteral("tabrix"));
    tabrix::installChineseTranslations(app);
    tabrix::installMessageBoxes();
    tabrix::MainWindow window;
    window.show();
    const QStringList workbooks = app.arguments().mid(1);
    if (!workbooks.isEmpty()) {
        tabrix::CataloguePage *catalogue = window.catalogue();
        QTimer::singleShot(0, catalogue, [catalogue, workbooks] { catalogue->openGivenWorkbooks(workbooks); });
    }
    return app.exec();
}
