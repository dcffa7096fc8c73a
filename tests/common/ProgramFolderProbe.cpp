// Prints the folder this program lives in, as the programs find theirs.
#include "common/Platform.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::fputs(tabrix::programFolder().toLocal8Bit().constData(), stdout);
    return 0;
}
