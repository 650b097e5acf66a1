// Writes settings as fast as it can and prints "ack <n>" after each save has returned,
// so a test can kill it at any moment and check that every acknowledged value is in the file.
#include "app/CMainData.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    CMainData data(QString::fromLocal8Bit(argv[1]));
    if (!data.OpenDatabase())
        return 1;
    const int count = QByteArray(argv[2]).toInt();
    for (int i = 0; i < count; ++i) {
        if (!data.Settings().Set(QStringLiteral("key%1").arg(i % 50), QStringLiteral("value%1").arg(i)))
            return 1;
        std::printf("ack %d\n", i);
        std::fflush(stdout);
    }
    return 0;
}
