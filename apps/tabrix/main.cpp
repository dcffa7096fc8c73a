// Tabrix: merges and summarises Excel worksheets.
#include "shell/MainWindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    tabrix::TfmMain window;
    window.show();
    return app.exec();
}
