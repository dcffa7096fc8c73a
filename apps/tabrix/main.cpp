// Tabrix: merges and summarises Excel worksheets.
#include "common/Translations.h"
#include "shell/MainWindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    tabrix::installChineseTranslations(app);
    tabrix::TfmMain window;
    window.show();
    return app.exec();
}
