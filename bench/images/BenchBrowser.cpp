// bench_browser [PHOTOS (2000)] [FOLDER PHOTOS (10000)]: the photo browsers' speed goals.
//  1. Thumbnails of a day of PHOTOS JPEGs of 1920 x 1080 through the image list: the first screen
//     and all of them, cold and from the disk cache, against a plain pool of
//     QImageReader::setScaledSize decodes of the same files on the same number of threads (the
//     floor); and the longest stall of the event loop while the list loads them.
//  2. The device browser opened on a camera folder of FOLDER PHOTOS photos: time to its first
//     screen of rows.
//  3. From an upload's "200 OK" to its row in an open browser.
// Prints one line per goal: "name: figure (goal bound) ok" or "... MISSED".
#include "CSimHttpClient.h"
#include "app/CMainData.h"
#include "app/CPhotoWindows.h"
#include "base/CClock.h"
#include "core/CDesktop.h"
#include "http/CHttpService.h"
#include "images/CDateImageModel.h"
#include "images/CDateImageView.h"
#include "images/CDeviceImageDialog.h"
#include "images/CPicture.h"
#include "images/CThumbnailCache.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QListView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

namespace {
QByteArray Jpeg(QSize size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    // A gradient with some detail, so the JPEG is of a realistic size rather than a flat colour.
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x * 255 / size.width() + seed * 13) & 255, (y * 255 / size.height()) & 255,
                           ((x ^ y) + seed) & 255);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

void Line(const char* name, double figure, const char* unit, const char* goal, bool ok)
{
    std::printf("%s: %.2f%s (%s) %s\n", name, figure, unit, goal, ok ? "ok" : "MISSED");
    std::fflush(stdout);
}

// Sleeps in the event loop until done() holds, as the program's own loop does. (The overload of
// processEvents with a time limit drops WaitForMoreEvents and would spin, taking a core from the
// decoders.) A coarse timer wakes the loop should done() change without an event of its own.
template <class Done>
bool WaitUntil(Done done, int limitMs = 60000)
{
    QElapsedTimer limit;
    limit.start();
    QTimer tick;
    tick.start(10);
    while (!done() && limit.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// Records the longest gap between two turns of the event loop.
class CStallMeter
{
public:
    CStallMeter()
    {
        // A timer of 0 ms would spin the UI thread and take a core from the decoders.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void Start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    double StopMs()
    {
        m_timer.stop();
        return m_longest / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

double PlainPoolMs(const QStringList& paths, int threads)
{
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    std::atomic<int> next{0};
    QElapsedTimer timer;
    timer.start();
    for (int t = 0; t < threads; ++t) {
        pool.start([&] {
            for (int i = next++; i < paths.size(); i = next++) {
                QImageReader reader(paths[i]);
                reader.setScaledSize(CPicture::FitRect(reader.size(), CPicture::ThumbCell).size());
                const QImage image = reader.read();
                if (image.isNull())
                    std::abort();
            }
        });
    }
    pool.waitForDone();
    return timer.nsecsElapsed() / 1e6;
}

// The loader alone, without a window: how much of the list's time is the decoding road itself.
double LoaderMs(const QStringList& paths)
{
    CThumbnailLoader loader;
    QList<CThumbnailLoader::SJob> jobs;
    for (const QString& path : paths)
        jobs.append({path, path});
    QSignalSpy idle(&loader, &CThumbnailLoader::idle);
    QElapsedTimer timer;
    timer.start();
    loader.Request(jobs);
    WaitUntil([&] { return !idle.isEmpty(); });
    return timer.nsecsElapsed() / 1e6;
}

struct SListRun
{
    double allMs = 0;
    double firstScreenMs = 0;
    double stallMs = 0;
};

// Fills a fresh image list (nothing in memory; the disk cache as `cache` holds it) and waits for
// every thumbnail. The first screen is done when every cell the window shows has its picture
// reported to the view and painted.
SListRun ListRun(const QString& folder, const QList<S_IMAGE_FILE>& files, SPhotoListContext context,
                 CThumbnailCache* cache)
{
    CDesktop desktop;
    CDateImageView view(desktop);
    context.thumbnails = cache;
    view.SetPhotoContext(context);
    view.resize(900, 600);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        std::abort();
    view.SetFolder(folder);
    QListView* list = view.ThumbnailView();
    const QSize grid = list->gridSize();
    const QSize area = list->viewport()->size();
    const int onScreen = std::min<int>(int(files.size()), std::max(1, area.width() / grid.width()) *
                                                              ((area.height() + grid.height() - 1) / grid.height()));
    CDateImageModel* model = view.Model();
    QSignalSpy idle(&model->Loader(), &CThumbnailLoader::idle);
    SListRun run;
    QElapsedTimer timer;
    int firstMissing = 0;
    auto conn = QObject::connect(model, &QAbstractItemModel::dataChanged, [&] {
        if (run.firstScreenMs > 0)
            return;
        while (firstMissing < onScreen &&
               !model->index(firstMissing, 0).data(CDateImageModel::ThumbnailRole).value<QImage>().isNull())
            ++firstMissing;
        if (firstMissing < onScreen)
            return;
        list->viewport()->repaint();
        run.firstScreenMs = timer.nsecsElapsed() / 1e6;
    });
    CStallMeter meter;
    meter.Start();
    timer.start();
    view.FillFromVector(files);
    WaitUntil([&] { return !idle.isEmpty() && run.firstScreenMs > 0; });
    run.allMs = timer.nsecsElapsed() / 1e6;
    QObject::disconnect(conn);
    // Let the last repaints run inside the measured window as well.
    QTest::qWait(50);
    run.stallMs = meter.StopMs();
    return run;
}

// Reads every file of `folder` once: what the disk cache cannot beat.
double ReadAllMs(const QString& folder)
{
    QElapsedTimer timer;
    timer.start();
    qint64 bytes = 0;
    // The cache keeps its entries in subfolders named after the first digits of their hash.
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll().size();
    }
    return bytes > 0 ? timer.nsecsElapsed() / 1e6 : 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int photos = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int folderPhotos = argc > 2 ? std::atoi(argv[2]) : 10000;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    // The program's pieces: the list reads the photos' tooth tags from the database as it fills.
    const QString home = dir.filePath(QStringLiteral("Home"));
    QDir().mkpath(home);
    CMainData data(home);
    data.OpenDatabase();
    CPhotoWindows windows(data);

    // 1. Thumbnails of one day, cold and from the disk cache.
    const QString thumbFolder = dir.filePath(QStringLiteral("thumbs"));
    QDir().mkpath(thumbFolder);
    // A few pictures, so the files differ as a day's photos do.
    const QList<QByteArray> pictures{Jpeg({1920, 1080}, 1), Jpeg({1920, 1080}, 2), Jpeg({1920, 1080}, 3)};
    const QByteArray& small = pictures.first();
    QStringList paths;
    QList<S_IMAGE_FILE> files;
    for (int i = 0; i < photos; ++i) {
        S_IMAGE_FILE file;
        file.strName = QStringLiteral("20240131%1.jpg").arg(100000 + i);
        file.strCreateTime = QStringLiteral("2024-01-31 10:00:00");
        const QString path = thumbFolder + QLatin1Char('/') + file.strName;
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        out.write(pictures[i % pictures.size()]);
        paths.append(path);
        files.append(file);
        if (i % 10 == 0)
            data.ToothTags().SetTags(path, SToothTags{{16, 17}, {EFinding::Caries}, QString()});
    }
    const int threads = CThumbnailLoader().ThreadCount();
    std::printf("photos %d of 1920x1080 in one day, threads %d\n", photos, threads);
    PlainPoolMs(paths, threads); // warms the page cache for both
    double bestPlain = 1e30;
    double bestLoader = 1e30;
    SListRun cold{1e30, 1e30, 0};
    SListRun cached{1e30, 1e30, 0};
    const QString cacheFolder = dir.filePath(QStringLiteral("cache"));
    for (int run = 0; run < 3; ++run) {
        bestLoader = std::min(bestLoader, LoaderMs(paths));
        bestPlain = std::min(bestPlain, PlainPoolMs(paths, threads));
        QDir(cacheFolder).removeRecursively();
        CThumbnailCache cache(cacheFolder);
        const SListRun c = ListRun(thumbFolder + QLatin1Char('/'), files, windows.ListContext(), &cache);
        cold.allMs = std::min(cold.allMs, c.allMs);
        cold.firstScreenMs = std::min(cold.firstScreenMs, c.firstScreenMs);
        cold.stallMs = std::max(cold.stallMs, c.stallMs);
        const SListRun w = ListRun(thumbFolder + QLatin1Char('/'), files, windows.ListContext(), &cache);
        cached.allMs = std::min(cached.allMs, w.allMs);
        cached.firstScreenMs = std::min(cached.firstScreenMs, w.firstScreenMs);
        cached.stallMs = std::max(cached.stallMs, w.stallMs);
    }
    const double readAll = ReadAllMs(cacheFolder);
    std::printf("floor: bare QImageReader scaled decodes on %d threads %.1f ms (%.2f ms a photo); reading every "
                "cache file once %.1f ms\n",
                threads, bestPlain, bestPlain * threads / photos, readAll);
    std::printf("loader alone %.1f ms; image list cold %.1f ms (first screen %.1f ms), from the cache %.1f ms "
                "(first screen %.1f ms)\n",
                bestLoader, cold.allMs, cold.firstScreenMs, cached.allMs, cached.firstScreenMs);
    Line("first screen of thumbnails, cold", cold.firstScreenMs, " ms", "goal <= 300 ms", cold.firstScreenMs <= 300);
    Line("first screen of thumbnails, from the cache", cached.firstScreenMs, " ms", "goal <= 50 ms",
         cached.firstScreenMs <= 50);
    const double ratio = bestPlain / cold.allMs;
    Line("all thumbnails cold vs bare scaled decoding", ratio, "x", "goal >= 0.90", ratio >= 0.9);
    const double cacheGain = cold.allMs / cached.allMs;
    Line("all thumbnails from the cache vs cold", cacheGain, "x", "goal >= 10", cacheGain >= 10);
    const double stall = std::max(cold.stallMs, cached.stallMs);
    Line("longest UI stall while thumbnails load", stall, " ms", "goal < 20 ms", stall < 20);

    // 2. A camera folder of many photos.
    CClock::SetNowOverride([] { return QDateTime(QDate(2024, 1, 31), QTime(12, 0)); });
    const QString camera = data.Folders().Images() + QStringLiteral("/cam1");
    QDir().mkpath(camera);
    const QByteArray tiny = Jpeg({64, 36}, 3);
    for (int i = 0; i < folderPhotos; ++i) {
        QFile out(camera + QStringLiteral("/202401%1%2.jpg").arg(22 + i % 10).arg(100000 + i));
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        out.write(tiny);
    }
    double bestOpen = 1e30;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Given the photo root, as the window gives it; the browser finds the camera's folder there.
        CDeviceImageDialog browser(CImageBrowserDialog::SPieces{data.Database(), data.Photos(), data.Desktop(),
                                                                data.TrashRecords(), data.LastAction()},
                                   data.DeviceNames(), QStringLiteral("cam1"),
                                   data.Http().RootOrConfigured(data.Settings(), data.Folders()));
        browser.show();
        WaitUntil([&] { return browser.IsRefreshed(); });
        // The first screen: rows laid out and painted.
        browser.List()->ThumbnailView()->viewport()->repaint();
        const double ms = timer.nsecsElapsed() / 1e6;
        if (browser.List()->Model()->rowCount() == 0) {
            std::fprintf(stderr, "the camera browser shows no photos of %s\n", qUtf8Printable(camera));
            return 1;
        }
        bestOpen = std::min(bestOpen, ms);
    }
    std::printf("camera folder of %d photos\n", folderPhotos);
    Line("browser first screen on a large folder", bestOpen, " ms", "goal < 200 ms", bestOpen < 200);

    // 3. Upload to row.
    CHttpService service(data.HttpPieces());
    if (!service.Start(40000)) {
        std::fprintf(stderr, "the photo service did not start\n");
        return 1;
    }
    const QString upCamera = QStringLiteral("cam2");
    QDir().mkpath(data.Http().DeviceFolder(upCamera));
    CDeviceImageDialog browser(CImageBrowserDialog::SPieces{data.Database(), data.Photos(), data.Desktop(),
                                                            data.TrashRecords(), data.LastAction()},
                               data.DeviceNames(), upCamera,
                               data.Http().RootOrConfigured(data.Settings(), data.Folders()));
    browser.List()->SetThumbnailMode(false);
    browser.show();
    WaitUntil([&] { return browser.IsRefreshed(); });
    std::vector<double> latencies;
    std::vector<double> sentToRow;
    for (int i = 0; i < 20; ++i) {
        CSimHttpClient client(QHostAddress(QStringLiteral("127.0.0.1")));
        QElapsedTimer timer;
        qint64 okAt = -1;
        qint64 rowAt = -1;
        const int before = browser.List()->Model()->rowCount();
        QObject::connect(&client, &CSimHttpClient::finished,
                         [&](int status, const QByteArray&) { okAt = status == 200 ? timer.nsecsElapsed() : -2; });
        auto conn = QObject::connect(browser.List()->Model(), &QAbstractItemModel::rowsInserted,
                                     [&] { rowAt = timer.nsecsElapsed(); });
        timer.start();
        client.Send("PUT", QHostAddress(QStringLiteral("127.0.0.1")), quint16(service.Port()),
                    QStringLiteral("/%1/20240131%2.jpg").arg(upCamera).arg(130000 + i), small);
        WaitUntil([&] { return okAt != -1 && rowAt >= 0; }, 10000);
        QObject::disconnect(conn);
        if (okAt < 0 || rowAt < 0 || browser.List()->Model()->rowCount() != before + 1) {
            std::fprintf(stderr, "upload %d: answer %s, row %s\n", i, okAt >= 0 ? "200" : "missing or failed",
                         rowAt >= 0 ? "shown" : "missing");
            return 1;
        }
        latencies.push_back(std::max<qint64>(0, rowAt - okAt) / 1e6);
        sentToRow.push_back(rowAt / 1e6);
    }
    std::sort(latencies.begin(), latencies.end());
    std::sort(sentToRow.begin(), sentToRow.end());
    // The row usually exists before the camera has read its answer: the notice is queued first.
    std::printf("uploads %zu, 200 OK to row median %.2f ms; request sent to row median %.2f ms, worst %.2f ms\n",
                latencies.size(), latencies[latencies.size() / 2], sentToRow[sentToRow.size() / 2], sentToRow.back());
    Line("upload 200 OK to row in an open browser (worst)", latencies.back(), " ms", "goal < 100 ms",
         latencies.back() < 100);
    return 0;
}
