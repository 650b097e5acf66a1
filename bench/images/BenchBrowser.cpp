// bench_browser [PHOTOS (500)] [FOLDER PHOTOS (10000)]: the photo browsers' speed goals.
//  1. Thumbnails of PHOTOS JPEGs (half 1920 x 1080, half 4000 x 3000) through the image list,
//     against a plain pool of QImageReader::setScaledSize decodes of the same files on the same
//     number of threads; and the longest stall of the event loop while the list loads them.
//  2. The device browser opened on a camera folder of FOLDER PHOTOS photos: time to its first
//     screen of rows.
//  3. From an upload's "200 OK" to its row in an open browser.
// Prints one line per goal: "name: figure (goal bound) ok" or "... MISSED".
#include "CSimHttpClient.h"
#include "app/CMainData.h"
#include "base/CClock.h"
#include "core/CDesktop.h"
#include "http/CHttpService.h"
#include "images/CDateImageModel.h"
#include "images/CDateImageView.h"
#include "images/CDeviceImageDialog.h"
#include "images/CPicture.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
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

// Fills a fresh image list (cold cache) and waits for every thumbnail.
double ListMs(const QString& folder, const QList<S_IMAGE_FILE>& files, double* stallMs)
{
    CDesktop desktop;
    CDateImageView view(desktop);
    view.resize(900, 600);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        std::abort();
    view.SetFolder(folder);
    QSignalSpy idle(&view.Model()->Loader(), &CThumbnailLoader::idle);
    CStallMeter meter;
    meter.Start();
    QElapsedTimer timer;
    timer.start();
    view.FillFromVector(files);
    WaitUntil([&] { return !idle.isEmpty(); });
    const double ms = timer.nsecsElapsed() / 1e6;
    // Let the last repaints run inside the measured window as well.
    QTest::qWait(50);
    *stallMs = meter.StopMs();
    return ms;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int photos = argc > 1 ? std::atoi(argv[1]) : 500;
    const int folderPhotos = argc > 2 ? std::atoi(argv[2]) : 10000;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    // 1. Thumbnails.
    const QString thumbFolder = dir.filePath(QStringLiteral("thumbs"));
    QDir().mkpath(thumbFolder);
    const QByteArray small = Jpeg({1920, 1080}, 1);
    const QByteArray large = Jpeg({4000, 3000}, 2);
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
        out.write(i % 2 ? large : small);
        paths.append(path);
        files.append(file);
    }
    const int threads = CThumbnailLoader().ThreadCount();
    std::printf("photos %d (1920x1080 and 4000x3000), threads %d\n", photos, threads);
    PlainPoolMs(paths, threads); // warms the page cache for both
    double bestPlain = 1e30;
    double bestList = 1e30;
    double worstStall = 0;
    double bestLoader = 1e30;
    for (int run = 0; run < 3; ++run) {
        bestLoader = std::min(bestLoader, LoaderMs(paths));
        bestPlain = std::min(bestPlain, PlainPoolMs(paths, threads));
        double stall = 0;
        bestList = std::min(bestList, ListMs(thumbFolder + QLatin1Char('/'), files, &stall));
        worstStall = std::max(worstStall, stall);
    }
    if (qEnvironmentVariableIsSet("QM_BENCH_SERIAL")) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 60; ++i) {
            QImageReader reader(paths[i]);
            reader.setScaledSize(CPicture::FitRect(reader.size(), CPicture::ThumbCell).size());
            (void)reader.read();
        }
        const double plainSerial = t.nsecsElapsed() / 1e6;
        t.restart();
        for (int i = 0; i < 60; ++i)
            (void)CPicture::DecodeFitted(paths[i], CPicture::ThumbCell);
        std::printf("serial 60: plain %.1f ms, DecodeFitted %.1f ms\n", plainSerial, t.nsecsElapsed() / 1e6);
    }
    std::printf("plain setScaledSize pool %.1f ms, loader alone %.1f ms, image list %.1f ms\n", bestPlain, bestLoader,
                bestList);
    const double ratio = bestPlain / bestList;
    Line("thumbnail rate vs plain decode pool", ratio, "x", "goal >= 0.90", ratio >= 0.9);
    Line("longest UI stall while thumbnails load", worstStall, " ms", "goal < 20 ms", worstStall < 20);

    // 2. A camera folder of many photos.
    const QString home = dir.filePath(QStringLiteral("Home"));
    QDir().mkpath(home);
    CMainData data(home);
    data.OpenDatabase();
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
        CDeviceImageDialog browser(CImageBrowserDialog::SPieces{data.Database(), data.Photos(), data.Desktop()},
                                   data.DeviceNames(), QStringLiteral("cam1"),
                                   data.Http().RootOrConfigured(data.Settings(), data.Folders()) + QStringLiteral("/") +
                                       QStringLiteral("cam1"));
        browser.show();
        WaitUntil([&] { return browser.IsRefreshed(); });
        // The first screen: rows laid out and painted.
        browser.List()->ThumbnailView()->viewport()->repaint();
        const double ms = timer.nsecsElapsed() / 1e6;
        if (browser.List()->Model()->rowCount() == 0)
            return 1;
        bestOpen = std::min(bestOpen, ms);
    }
    std::printf("camera folder of %d photos\n", folderPhotos);
    Line("browser first screen on a large folder", bestOpen, " ms", "goal < 200 ms", bestOpen < 200);

    // 3. Upload to row.
    CHttpService service(data.HttpPieces());
    if (!service.Start(40000))
        return 1;
    const QString upCamera = QStringLiteral("cam2");
    QDir().mkpath(data.Http().DeviceFolder(upCamera));
    CDeviceImageDialog browser(CImageBrowserDialog::SPieces{data.Database(), data.Photos(), data.Desktop()},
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
        if (okAt < 0 || rowAt < 0 || browser.List()->Model()->rowCount() != before + 1)
            return 1;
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
