/*
 * Tests the picture side of the image browser: CPicture's fit rule, loading and thumbnail
 * rendering; CThumbnailLoader, which decodes thumbnails off the calling thread and reports them
 * through thumbnailReady; and the two Qt models that show the results. A thumbnail is the decoded
 * picture fitted into CPicture::ThumbCell, 160 x 90 by the fit cases, inside a grey-framed white
 * cell. CDateImageModel gets these through its loader after each fill. Model tests run under
 * QAbstractItemModelTester in fatal mode, so any inconsistent model signal aborts them.
 */
#include "images/CDateImageModel.h"
#include "images/CDateTreeModel.h"
#include "images/CPicture.h"
#include "images/CThumbnailCache.h"
#include "images/CThumbnailLoader.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Saves a solid-colour picture as a JPEG at quality 80 and returns its path. Colours read back are
// only near the original, hence the loose colour checks.
QString WriteJpeg(const QTemporaryDir& dir, const QString& name, QSize size, QColor color = Qt::red)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, "JPEG", 80)) << qPrintable(path);
    return path;
}

// Builds an index record whose create and modify times are both `created`.
S_IMAGE_FILE Record(const QString& name, double sizeKB = 1,
                    const QString& created = QStringLiteral("2024-01-31 09:30:15"))
{
    S_IMAGE_FILE file;
    file.strName = name;
    file.dSizeKB = sizeKB;
    file.strCreateTime = created;
    file.strModifyTime = created;
    return file;
}
} // namespace

// The picture's size and the rectangle it is expected to occupy in the thumbnail cell.
struct FitCase
{
    QSize picture;
    QRect expected;
};

class FitRule : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(FitRule, PlacesThePictureInTheThumbnailCell)
{
    EXPECT_EQ(CPicture::FitRect(GetParam().picture, CPicture::ThumbCell), GetParam().expected);
}

// A picture at least as wide or as tall as the 160 x 90 cell is scaled to fit it, keeping its
// shape; a smaller one keeps its size. Either is centred with fractions dropped. For example, 3000
// x 1000 scales to 160 x 53.3, kept as 53, and (90 - 53) / 2 = 18.5 gives y 18. Likewise 90 x 300
// becomes 27 x 90 at x (160 - 27) / 2 = 66. A zero side gives an empty rect.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitRule,
    ::testing::Values(FitCase{{4000, 3000}, {20, 0, 120, 90}}, // taller than 16:9: full height, centred
                      FitCase{{1920, 1080}, {0, 0, 160, 90}},  // exactly 16:9 fills the cell
                      FitCase{{100, 50}, {30, 20, 100, 50}},   // smaller both ways: own size, centred
                      FitCase{{3000, 1000}, {0, 18, 160, 53}}, // wider: full width, centred
                      FitCase{{160, 50}, {0, 20, 160, 50}},    // as wide as the cell counts as larger
                      FitCase{{90, 300}, {66, 0, 27, 90}},     // portrait
                      FitCase{{0, 100}, {}}),
    [](const ::testing::TestParamInfo<FitCase>& info) {
        // Names each case after its picture size, such as 4000x3000. gtest needs the names to
        // differ, and every size here is different.
        return std::to_string(info.param.picture.width()) + "x" + std::to_string(info.param.picture.height());
    });

TEST(Picture, LoadsAFileAndReportsItsSize)
{
    QTemporaryDir dir;
    CPicture picture;
    EXPECT_TRUE(picture.LoadFile(WriteJpeg(dir, QStringLiteral("a.jpg"), {64, 48})));
    EXPECT_EQ(picture.Size(), QSize(64, 48));
    EXPECT_GT(picture.FileSize(), 0);
}

TEST(Picture, AFileThatIsNoPictureLoadsAsEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20240131093015.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Bytes that are not a decodable picture, stored under a photo's name.
    file.write("\xff\xd8\xff\xe0 this is not really a JPEG");
    file.close();
    CPicture picture;
    // The failed load leaves the picture empty. Loading a missing file afterwards also fails and
    // reports a file size of 0.
    EXPECT_FALSE(picture.LoadFile(path));
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.Height(), 0);
    EXPECT_FALSE(picture.LoadFile(dir.filePath(QStringLiteral("missing.jpg"))));
    EXPECT_EQ(picture.FileSize(), 0);
}

TEST(Picture, ThumbnailIsDecodedAtItsFittedSizeInAWhiteFramedCell)
{
    QTemporaryDir dir;
    const QString path = WriteJpeg(dir, QStringLiteral("big.jpg"), {4000, 3000}, Qt::blue);
    // 4000 x 3000 fits the cell as 120 x 90, which is the size it is decoded at.
    EXPECT_EQ(CPicture::DecodeFitted(path, CPicture::ThumbCell).size(), QSize(120, 90));
    bool decoded = false;
    // `decoded` tells whether the file itself was drawn rather than the icon passed in, which is
    // null here.
    const QImage thumb = CPicture::RenderThumbnail(path, CPicture::ThumbCell, QImage(), &decoded);
    EXPECT_TRUE(decoded);
    ASSERT_EQ(thumb.size(), CPicture::ThumbCell);
    // The outer pixel is the grey frame. x 10 is white background because the 120-wide picture
    // starts at (160 - 120) / 2 = 20. Blue is checked within loose limits because JPEG does not
    // keep it exact.
    EXPECT_EQ(thumb.pixelColor(0, 0), QColor(192, 192, 192)); // frame
    EXPECT_EQ(thumb.pixelColor(10, 45), QColor(Qt::white));   // left of the 120-wide picture
    const QColor inside = thumb.pixelColor(80, 45);
    EXPECT_LT(inside.red(), 40);
    EXPECT_GT(inside.blue(), 200);
}

// The fixture is 64 x 32 as stored, white with a red block in its top-left corner, and says
// "turn a quarter clockwise" (EXIF orientation 6): shown upright it is 32 x 64, block top right.
TEST(Picture, EveryThumbnailRoadShowsAPhotoOfOrientation6Upright)
{
    const QString fixture = QStringLiteral(QM_SOURCE_DIR "/tests/data/orientation-6.jpg");
    // True for a strongly red pixel; JPEG shifts colours, so there is no exact match.
    const auto red = [](const QImage& image, int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.red() > 200 && c.green() < 80 && c.blue() < 80;
    };
    // Upright means 32 x 64 with the red block at the top right and neither the top-left nor the
    // bottom-right corner red.
    const auto upright = [&red](const QImage& picture) {
        return picture.size() == QSize(32, 64) && red(picture, 28, 4) && !red(picture, 4, 4) && !red(picture, 28, 60);
    };
    // 32 x 64 is smaller than the cell both ways, so DecodeFitted keeps its size.
    EXPECT_TRUE(upright(CPicture::DecodeFitted(fixture, CPicture::ThumbCell)));
    EXPECT_TRUE(upright(CPicture::DecodeUpright(fixture)));
    CPicture whole;
    ASSERT_TRUE(whole.LoadFile(fixture));
    EXPECT_EQ(whole.Size(), QSize(32, 64));
    // Scaled down, the scaled size is asked for in the file's own orientation.
    const QImage small = CPicture::DecodeFitted(fixture, QSize(40, 32));
    // Upright 32 x 64 into 40 x 32 is limited by height at scale 0.5, giving 16 x 32, and the
    // block's corner lands near (14, 2).
    EXPECT_EQ(small.size(), QSize(16, 32));
    EXPECT_TRUE(red(small, 14, 2));

    // The browsers' loader, straight and through the disk cache (the second time read from it).
    QTemporaryDir dir;
    // A disk cache in the temporary folder. Each pass makes a new loader, so nothing carries over
    // inside the loader itself.
    CThumbnailCache cache(dir.filePath(QStringLiteral("thumbs")));
    for (int pass = 0; pass < 2; ++pass) {
        CThumbnailLoader loader(nullptr, 1);
        if (pass > 0)
            loader.SetDiskCache(&cache);
        QSignalSpy ready(&loader, &CThumbnailLoader::thumbnailReady);
        // One job with the fixture as both path and key; the signal's second argument is the
        // image.
        loader.Request({{fixture, fixture}});
        ASSERT_TRUE(ready.wait(10000));
        EXPECT_TRUE(upright(ready.first().at(1).value<QImage>())) << pass;
    }
    QImage stored;
    // After the cached pass, the stored entry and what Fitted returns for the same cell must both
    // be upright.
    EXPECT_TRUE(cache.Find(CThumbnailCache::KeyOf(fixture, CPicture::ThumbCell), &stored));
    EXPECT_TRUE(upright(CThumbnailCache::Fitted(&cache, fixture, CPicture::ThumbCell)));
}

TEST(Picture, CorruptFileThumbnailShowsTheIconInAWhiteFramedCell)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20240131093015.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(5000, 'x'));
    file.close();
    // The icon drawn in the cell when the file cannot be decoded.
    QImage icon(32, 32, QImage::Format_RGB32);
    icon.fill(Qt::green);
    bool decoded = true;
    const QImage thumb = CPicture::RenderThumbnail(path, CPicture::ThumbCell, icon, &decoded);
    EXPECT_FALSE(decoded);
    EXPECT_EQ(thumb.pixelColor(0, 0), QColor(192, 192, 192));
    // Centred in the cell at ((160 - 32) / 2, (90 - 32) / 2) = (64, 29), so its last pixel is (95,
    // 60) and (96, 61) is white again.
    EXPECT_EQ(thumb.pixelColor(30, 45), QColor(Qt::white));
    EXPECT_EQ(thumb.pixelColor(64, 29), QColor(Qt::green)); // icon's top-left at (64, 29)
    EXPECT_EQ(thumb.pixelColor(95, 60), QColor(Qt::green));
    EXPECT_EQ(thumb.pixelColor(96, 61), QColor(Qt::white));
}

TEST(ThumbnailLoader, LoadsEveryRequestAndCachesIt)
{
    QTemporaryDir dir;
    QList<CThumbnailLoader::SJob> jobs;
    for (int i = 0; i < 12; ++i) {
        // 320 x 180 is 16:9, so it fills the whole cell.
        const QString path = WriteJpeg(dir, QStringLiteral("p%1.jpg").arg(i), {320, 180});
        jobs.append({path, path});
    }
    // Waiting for idle rather than for single signals ensures all twelve deliveries are in before
    // counting.
    CThumbnailLoader loader(nullptr, 2);
    QSignalSpy ready(&loader, &CThumbnailLoader::thumbnailReady);
    QSignalSpy idle(&loader, &CThumbnailLoader::idle);
    loader.Request(jobs);
    ASSERT_TRUE(idle.wait(10000));
    EXPECT_EQ(ready.size(), jobs.size());
    QImage cached;
    EXPECT_TRUE(loader.Cached(jobs.first().key, &cached));
    EXPECT_EQ(cached.size(), CPicture::ThumbCell); // 320 x 180 fitted: 160 x 90
    // Cached thumbnails are not decoded again.
    loader.Request(jobs);
    // Every job hits the loader's cache, so none is queued and the loader does not become busy.
    EXPECT_EQ(loader.PendingCount(), 0);
    EXPECT_FALSE(loader.IsBusy());
}

TEST(ThumbnailLoader, PrioritizedJobsRunFirstAndCancelDropsTheRest)
{
    QTemporaryDir dir;
    QList<CThumbnailLoader::SJob> jobs;
    for (int i = 0; i < 40; ++i) {
        const QString path = WriteJpeg(dir, QStringLiteral("p%1.jpg").arg(i), {640, 480});
        jobs.append({path, path});
    }
    // The one worker says which job it took and waits for a word before decoding it, so the test
    // decides what has been taken when the queue is reordered or cancelled.
    QMutex takenMutex;
    QStringList taken;
    QSemaphore tookOne;
    QSemaphore mayDecode;
    CThumbnailLoader loader(nullptr, 1);
    // Frees the worker however the test ends; a failed ASSERT would otherwise leave it blocked in
    // acquire.
    const auto releaseWorker = qScopeGuard([&mayDecode] { mayDecode.release(1000); });
    // Runs on the worker before each decode. It records the path under the mutex because the test
    // thread reads the same list, signals tookOne, then blocks until mayDecode is released.
    loader.SetBeforeDecode([&](const QString& path) {
        {
            QMutexLocker lock(&takenMutex);
            taken.append(path);
        }
        tookOne.release();
        mayDecode.acquire();
    });
    const auto takenSoFar = [&] {
        QMutexLocker lock(&takenMutex);
        return taken;
    };
    QStringList order;
    // The test expects these reports while the main thread's events run, which qWaitFor and
    // processEvents below do.
    QObject::connect(&loader, &CThumbnailLoader::thumbnailReady,
                     [&order](const QString& key, const QImage&) { order.append(key); });

    loader.Request(jobs);
    ASSERT_TRUE(tookOne.tryAcquire(1, 10000)); // the first job is taken before the reordering
    // Job 0 is already held by the worker, so only 30 and 31 move to the front, ahead of job 1.
    loader.Prioritize({jobs[30].key, jobs[31].key});
    // Each release lets the held decode finish and the worker take the next job, giving 30, 31 and
    // then 1.
    for (int step = 0; step < 3; ++step) {
        mayDecode.release();
        ASSERT_TRUE(tookOne.tryAcquire(1, 10000));
    }
    // The worker now holds the fourth job; the three before it are reported in the order taken.
    EXPECT_EQ(takenSoFar(), QStringList({jobs[0].path, jobs[30].path, jobs[31].path, jobs[1].path}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() >= 3; }, 10000));
    EXPECT_EQ(order, QStringList({jobs[0].key, jobs[30].key, jobs[31].key}));

    // The queue is emptied at once while job 1 is still held before its decode.
    loader.Cancel();
    EXPECT_EQ(loader.PendingCount(), 0);
    // Releases everything so the held decode can finish, then waits for the worker.
    mayDecode.release(1000);
    loader.WaitForDone();
    // A delivery the running decode posted would be handled here.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(order.size(), 3);                       // the decode running at the cancel is not reported
    EXPECT_TRUE(loader.Cached(jobs[1].key, nullptr)); // but it fills the cache
    EXPECT_EQ(takenSoFar().size(), 4);                // and nothing queued was taken after it
    EXPECT_FALSE(loader.Cached(jobs[2].key, nullptr));
    EXPECT_FALSE(loader.IsBusy());
}

TEST(DateImageModel, FillsAppendsRemovesAndSortsWhileTheTesterWatches)
{
    CDateImageModel model;
    // Checks every change the model signals for consistency and aborts the test on the first
    // fault.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // With thumbnails off, this test needs no picture files.
    model.SetThumbnailsEnabled(false);
    // A trailing slash is added to the folder, as Folder shows.
    model.SetFolder(QStringLiteral("/nowhere"));
    EXPECT_EQ(model.Folder(), QStringLiteral("/nowhere/"));
    QSignalSpy filled(&model, &CDateImageModel::filled);
    const QList<S_IMAGE_FILE> day1{Record(QStringLiteral("20240131170000.jpg"), 9),
                                   Record(QStringLiteral("20240131080000.jpg"), 10)};
    const QList<S_IMAGE_FILE> day2{Record(QStringLiteral("20240130120000.jpg"), 1.5)};
    // The two days' records are joined in order into three rows, and a single filled signal
    // carries the total.
    model.FillFromVectors({&day1, &day2});
    ASSERT_EQ(filled.size(), 1);
    EXPECT_EQ(filled.first().first().toInt(), 3);
    EXPECT_EQ(model.index(2, CDateImageModel::ColName).data().toString(), QStringLiteral("20240130120000.jpg"));
    // The size column uses the same two-decimal KB text as SizeText.
    EXPECT_EQ(model.index(2, CDateImageModel::ColSize).data().toString(), QStringLiteral("1.50 KB"));
    // The full path is the folder followed by the record's name.
    EXPECT_EQ(model.PathAt(0), QStringLiteral("/nowhere/20240131170000.jpg"));
    EXPECT_EQ(model.headerData(CDateImageModel::ColCreateTime, Qt::Horizontal).toString(),
              QStringLiteral("Create Time"));

    // Sizes sort by value: 9 KB before 10 KB.
    model.sort(CDateImageModel::ColSize, Qt::AscendingOrder);
    EXPECT_EQ(model.Record(0).dSizeKB, 1.5);
    EXPECT_EQ(model.Record(1).dSizeKB, 9);
    // Descending by name puts the 17:00 photo of the 31st first.
    model.sort(CDateImageModel::ColName, Qt::DescendingOrder);
    EXPECT_EQ(model.Record(0).strName, QStringLiteral("20240131170000.jpg"));

    model.AppendImageFile(Record(QStringLiteral("20240131180000.jpg")));
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(filled.size(), 1); // appends do not report a new total
    // Removal by name ignores case; after the row is removed, a second try finds nothing.
    EXPECT_TRUE(model.RemoveRowByName(QStringLiteral("20240131080000.JPG")));
    EXPECT_FALSE(model.RemoveRowByName(QStringLiteral("20240131080000.jpg")));
    EXPECT_EQ(model.rowCount(), 3);
    // An empty fill clears the model.
    model.FillFromVector({});
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(DateImageModel, ThumbnailsArriveForTheRowsAfterTheFill)
{
    QTemporaryDir dir;
    WriteJpeg(dir, QStringLiteral("20240131080000.jpg"), {400, 300});
    // Thumbnails are not turned off here, so the fill hands both files to the loader.
    WriteJpeg(dir, QStringLiteral("20240131090000.jpg"), {1920, 1080});
    CDateImageModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.SetFolder(dir.path());
    model.FillFromVector({Record(QStringLiteral("20240131080000.jpg")), Record(QStringLiteral("20240131090000.jpg"))});
    // Polls while events run, since thumbnails come in through the loader's signals.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !model.index(0, 0).data(CDateImageModel::ThumbnailRole).value<QImage>().isNull() &&
                   !model.index(1, 0).data(CDateImageModel::ThumbnailRole).value<QImage>().isNull();
        },
        10000));
    // Filled again: the thumbnails come from the cache at once.
    model.FillFromVector({Record(QStringLiteral("20240131090000.jpg"))});
    // Read at once, with no wait, because the loader kept the thumbnail from the first fill.
    EXPECT_FALSE(model.index(0, 0).data(CDateImageModel::ThumbnailRole).value<QImage>().isNull());
}

TEST(DateImageModel, ChangingTheDayWhileThumbnailsLoadShowsOnlyTheNewDay)
{
    QTemporaryDir dir;
    QList<S_IMAGE_FILE> oldDay;
    for (int i = 0; i < 30; ++i) {
        const QString name = QStringLiteral("20240130%1.jpg").arg(100000 + i);
        WriteJpeg(dir, name, {1600, 1200});
        oldDay.append(Record(name));
    }
    const QString newName = QStringLiteral("20240131120000.jpg");
    WriteJpeg(dir, newName, {800, 600});
    CDateImageModel model;
    // Deliberately starves the cache; the comment beside it states the intent.
    model.Loader().SetCacheLimitKB(1); // nothing stays cached: every thumbnail must be decoded
    model.SetFolder(dir.path());
    model.FillFromVector(oldDay);
    // Spied only from here, so it sees just the changes made after the day switches.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.FillFromVector({Record(newName)});
    // The refill drops the old day's queued jobs; at most the new day's one job is pending.
    EXPECT_LE(model.Loader().PendingCount(), 1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !model.index(0, 0).data(CDateImageModel::ThumbnailRole).value<QImage>().isNull(); }, 10000));
    // Lets any decode still running for the old day finish and deliver before the checks.
    model.Loader().WaitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 1);
    // Only the new day's row was ever updated.
    for (const QList<QVariant>& args : changed)
        EXPECT_EQ(args[0].toModelIndex().row(), 0);
}

TEST(DateTreeModel, HoldsTopNodesWithTheirDays)
{
    CDateTreeModel tree;
    QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The returned number is the top node used as the parent for AppendDay.
    const int demo = tree.AddTop(QStringLiteral("20240102001-demo"));
    const int test = tree.AddTop(QStringLiteral("20240101001-test"));
    // Each day is stored with the key it is later looked up by; its label is the day shown as a
    // date.
    tree.AppendDay(demo, QStringLiteral("20240131"), QStringLiteral("20240102001-20240131"));
    tree.AppendDay(demo, QStringLiteral("20240130"), QStringLiteral("20240102001-20240130"));
    const QModelIndex day = tree.AppendDay(test, QStringLiteral("20240105"), QStringLiteral("20240101001-20240105"));
    EXPECT_EQ(day.data().toString(), QStringLiteral("2024-01-05"));
    EXPECT_EQ(tree.TopLabel(day), QStringLiteral("20240101001-test"));
    EXPECT_EQ(tree.KeyOf(day), QStringLiteral("20240101001-20240105"));
    // Keys come back in the order the days were appended, not sorted.
    EXPECT_EQ(tree.KeysUnder(tree.TopIndex(demo)),
              (QStringList{QStringLiteral("20240102001-20240131"), QStringLiteral("20240102001-20240130")}));
    // 20240102001-20240130 is the second day appended under demo.
    EXPECT_EQ(tree.DayIndex(QStringLiteral("20240102001-20240130")), tree.index(1, 0, tree.TopIndex(demo)));
    EXPECT_EQ(tree.FindTop(QStringLiteral("20240101001-test")), test);
    // An unknown label gives -1.
    EXPECT_EQ(tree.FindTop(QStringLiteral("nobody")), -1);
    tree.Clear();
    EXPECT_EQ(tree.rowCount(), 0);
}
