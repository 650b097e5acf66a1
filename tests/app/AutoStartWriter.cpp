// Registers itself for the desktop session's autostart (argv[1] is the data folder) and prints
// "registered" when the entry it wrote reads back as its own, so a test can start it by any road.
#include "app/CMainData.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    CMainData data(QString::fromLocal8Bit(argv[1]));
    if (!data.AutoStart().Set(true))
        return 1;
    std::puts(data.AutoStart().IsOn() ? "registered" : "not registered");
    return 0;
}
