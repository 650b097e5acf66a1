// bench_image_scan [COUNT]: ScanImageFolder on a folder of COUNT photos (default 10 000) against
// `find -printf` listing the same names, sizes and times. Best of five runs each.
#include "images/CImageStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // Every file gets the same 4096 bytes, so the listings differ only in names and times.
    const QByteArray photo(4096, 'j');
    for (int i = 0; i < count; ++i) {
        // Ten days of photos, a few seconds apart.
        const QString name = QString::asprintf("202401%02d%06d.jpg", 21 + i % 10, 80000 + i);
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(photo);
    }
    const QString folder = dir.path() + QLatin1Char('/');

    double bestScan = 1e30;
    int scanned = 0;
    // Only the fastest of the five runs counts; `scanned` keeps the count from the last run.
    for (int run = 0; run < 5; ++run) {
        CImageIndex index;
        QStringList days;
        QElapsedTimer timer;
        timer.start();
        scanned = CImageStore::ScanImageFolder(folder, index, QString(), days);
        // Sorting the day keys happens inside the timed span, so it counts against the scan.
        CImageStore::SortDayKeys(days);
        bestScan = qMin(bestScan, timer.nsecsElapsed() / 1e6);
    }

    double bestFind = 1e30;
    qsizetype lines = 0;
    for (int run = 0; run < 5; ++run) {
        QProcess find;
        QElapsedTimer timer;
        timer.start();
        // The timing includes starting the process. It lists only the top level, matches names in
        // any case, and prints name, size, access time and birth time per line.
        find.start(QStringLiteral("find"),
                   {dir.path(), QStringLiteral("-maxdepth"), QStringLiteral("1"), QStringLiteral("-iname"),
                    QStringLiteral("*.jpg"), QStringLiteral("-printf"), QStringLiteral("%f %s %A@ %B@\\n")});
        find.waitForFinished(-1);
        const QByteArray out = find.readAllStandardOutput();
        bestFind = qMin(bestFind, timer.nsecsElapsed() / 1e6);
        lines = out.count('\n');
    }
    std::printf("photos %d scanned %d find %lld\n", count, scanned, static_cast<long long>(lines));
    // For example, a 30 ms scan against 20 ms for find gives 1.5x, which meets the goal.
    const double ratio = bestScan / bestFind;
    std::printf("ScanImageFolder %.1f ms, find -printf %.1f ms\n", bestScan, bestFind);
    std::printf("photo folder scan vs find -printf: %.2fx (goal <= 2x) %s\n", ratio, ratio <= 2 ? "ok" : "MISSED");
    return 0;
}
