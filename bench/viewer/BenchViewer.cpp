// bench_viewer [PHOTOS (12)]: the viewer's speed goals on 12 MP photos (4000 x 3000 JPEGs).
//  1. Next/previous with the neighbours decoded ahead: from the key to the fitted photo painted,
//     against the machine's floor (a bare QImageReader decode of one photo at the screen's size).
//  2. Zoom and pan: the time to paint one frame of the photo at fit, 50 %, 100 % and 200 %, while
//     panning, and with brightness and contrast applied.
// Prints one line per goal: "name: figure (goal bound) ok" or "... MISSED".
#include "ViewerTestSupport.h"
#include "viewer/CPhotoCanvas.h"
#include "viewer/CPhotoDecoder.h"
#include "viewer/CPhotoViewer.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
const QSize kScreen(1920, 1080);
const QSize kWindow(1366, 768);

void Line(const char* name, double figure, const char* unit, const char* goal, bool ok)
{
    std::printf("%s: %.2f%s (%s) %s\n", name, figure, unit, goal, ok ? "ok" : "MISSED");
    std::fflush(stdout);
}

// A photo of the size and detail of a camera's: drawn, with sensor-like noise so the JPEG has a
// camera photo's entropy (a few megabytes) instead of compressing to almost nothing.
QByteArray CameraJpeg(int seed)
{
    QImage image = ViewerTest::MouthPhoto({4000, 3000}, seed);
    quint32 state = 2463534242u + quint32(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int n = int(state % 17) - 8;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255), qBound(0, qBlue(c) + n, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 92);
    return bytes;
}

struct SStats
{
    double mean = 0;
    double worst = 0;
};

SStats Stats(const std::vector<double>& ms)
{
    SStats s;
    for (double v : ms) {
        s.mean += v;
        s.worst = std::max(s.worst, v);
    }
    s.mean /= std::max<size_t>(1, ms.size());
    return s;
}

// One frame: a synchronous repaint of the canvas, as the event loop does after a wheel turn or a drag.
double FrameMs(CPhotoCanvas* canvas)
{
    QElapsedTimer timer;
    timer.start();
    canvas->repaint();
    return timer.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int photos = std::max(4, argc > 1 ? std::atoi(argv[1]) : 12);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    std::vector<QByteArray> kinds;
    for (int k = 0; k < 4; ++k)
        kinds.push_back(CameraJpeg(k + 1));
    QStringList paths;
    for (int i = 0; i < photos; ++i) {
        const QString path = dir.filePath(QStringLiteral("20240131%1.jpg").arg(100000 + i));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(kinds[size_t(i % 4)]) != kinds[size_t(i % 4)].size())
            return 1;
        paths.append(path);
    }
    std::printf("photos %d of 4000x3000 (%.1f MB each), screen %dx%d, window %dx%d\n", photos,
                kinds[0].size() / 1048576.0, kScreen.width(), kScreen.height(), kWindow.width(), kWindow.height());

    // The floor: one bare decode at the screen's size, and one at full size.
    std::vector<double> fittedFloor;
    std::vector<double> fullFloor;
    for (int i = 0; i < 6; ++i) {
        QElapsedTimer timer;
        timer.start();
        QImageReader reader(paths[i % paths.size()]);
        reader.setScaledSize(QSize(1440, 1080));
        if (reader.read().isNull())
            return 1;
        fittedFloor.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        QImageReader full(paths[i % paths.size()]);
        if (full.read().isNull())
            return 1;
        fullFloor.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(fittedFloor.begin(), fittedFloor.end());
    std::sort(fullFloor.begin(), fullFloor.end());
    std::printf("floor: bare decode at screen size %.1f ms, full size %.1f ms (medians)\n",
                fittedFloor[fittedFloor.size() / 2], fullFloor[fullFloor.size() / 2]);

    // 1. Next with the neighbours decoded ahead.
    CPhotoViewer viewer(paths, 0, SPhotoContext());
    viewer.Decoder().SetFitSize(kScreen);
    viewer.resize(kWindow);
    viewer.show();
    if (!QTest::qWaitForWindowExposed(&viewer))
        return 1;
    CPhotoCanvas* canvas = viewer.Canvas();
    std::vector<double> nextMs;
    for (int i = 0; i + 1 < photos; ++i) {
        // A person looks at a photo for a moment: the decodes ahead finish meanwhile.
        if (!QTest::qWaitFor([&] { return viewer.IsShown() && !viewer.Decoder().IsBusy(); }, 20000))
            return 1;
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(&viewer, Qt::Key_Right);
        if (!viewer.IsShown() && !QTest::qWaitFor([&] { return viewer.IsShown(); }, 20000))
            return 1;
        canvas->repaint();
        nextMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    const SStats next = Stats(nextMs);
    std::printf("next with the neighbours decoded: mean %.1f ms, worst %.1f ms over %zu photos\n", next.mean,
                next.worst, nextMs.size());
    Line("viewer next photo shown fitted, 12 MP (worst)", next.worst, " ms", "goal <= 80 ms", next.worst <= 80);
    // For reference: pressing on without a pause, so the decode ahead may still run.
    std::vector<double> rushMs;
    for (int i = 0; i < photos - 1; ++i) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(&viewer, Qt::Key_Left);
        if (!QTest::qWaitFor([&] { return viewer.IsShown(); }, 20000))
            return 1;
        canvas->repaint();
        rushMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    const SStats rush = Stats(rushMs);
    std::printf("previous without pausing (for reference): mean %.1f ms, worst %.1f ms\n", rush.mean, rush.worst);

    // 2. Zoom and pan on the full resolution.
    if (!QTest::qWaitFor([&] { return viewer.IsShown() && canvas->Picture().full; }, 20000))
        return 1;
    struct SLevel
    {
        const char* name;
        double zoom;
    };
    std::vector<double> all;
    for (const SLevel& level : {SLevel{"fit", 0}, SLevel{"50 %", 0.5}, SLevel{"100 %", 1.0}, SLevel{"200 %", 2.0}}) {
        if (level.zoom == 0)
            canvas->Fit();
        else
            canvas->SetZoom(level.zoom, QPointF(canvas->width() / 2.0, canvas->height() / 2.0));
        std::vector<double> frames;
        for (int f = 0; f < 60; ++f) {
            // Zooming by the wheel and panning by a drag, alternately.
            if (f % 2)
                canvas->PanBy(QPointF(f % 4 == 1 ? 9 : -9, f % 8 < 4 ? 5 : -5));
            else
                canvas->SetZoom(canvas->Zoom() * (f % 4 == 0 ? 1.02 : 1 / 1.02),
                                QPointF(canvas->width() * 0.4, canvas->height() * 0.55));
            frames.push_back(FrameMs(canvas));
        }
        const SStats s = Stats(frames);
        std::printf("frames at %s (source %d): mean %.2f ms, worst %.2f ms\n", level.name, canvas->LastSource(), s.mean,
                    s.worst);
        all.insert(all.end(), frames.begin(), frames.end());
    }
    canvas->SetZoom(0.7, QPointF(canvas->width() / 2.0, canvas->height() / 2.0));
    viewer.SetAdjustment(20, 30);
    std::vector<double> adjusted;
    for (int f = 0; f < 60; ++f) {
        canvas->PanBy(QPointF(f % 2 ? 7 : -7, 0));
        adjusted.push_back(FrameMs(canvas));
    }
    const SStats adj = Stats(adjusted);
    std::printf("frames with brightness and contrast: mean %.2f ms, worst %.2f ms\n", adj.mean, adj.worst);
    all.insert(all.end(), adjusted.begin(), adjusted.end());
    std::sort(all.begin(), all.end());
    const double p99 = all[all.size() * 99 / 100];
    const SStats frames = Stats(all);
    std::printf("all %zu frames: mean %.2f ms, 99th percentile %.2f ms, worst %.2f ms\n", all.size(), frames.mean, p99,
                frames.worst);
    Line("viewer zoom/pan frame on 12 MP (worst)", frames.worst, " ms", "goal <= 16 ms", frames.worst <= 16);
    return 0;
}
