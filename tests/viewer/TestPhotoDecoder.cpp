// The viewer's decoder: fitted and full pictures with their orientation, and what it keeps.
#include "ViewerTestSupport.h"
#include "viewer/CJpegOrientation.h"
#include "viewer/CPhotoDecoder.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ViewerTest;

namespace {
// Writes a marked JPEG, tagged when orientation is not 0. Write's result is dereferenced without a
// check, so only values 1 to 8 may be passed.
QString WriteJpeg(const QTemporaryDir& dir, const QString& name, const QSize& size, int orientation = 0)
{
    QByteArray bytes = MarkedJpeg(size);
    if (orientation)
        bytes = *CJpegOrientation::Write(bytes, orientation);
    const QString path = dir.filePath(name);
    WriteFile(path, bytes);
    return path;
}
} // namespace

TEST(PhotoDecoder, FittedAndFullPicturesHonourTheOrientation)
{
    QTemporaryDir dir;
    const QString path = WriteJpeg(dir, QStringLiteral("a.jpg"), {400, 300}, 6);
    const auto fitted = CPhotoDecoder::Decode(path, {100, 100}, false);
    ASSERT_TRUE(fitted.error.isEmpty());
    EXPECT_EQ(fitted.shownSize, QSize(300, 400));
    // 400 by 300 with tag 6 is shown as 300 by 400. Fitting into 100 by 100 scales by 100/400 =
    // 0.25, which gives 75 by 100.
    EXPECT_EQ(fitted.image.size(), QSize(75, 100));
    EXPECT_EQ(fitted.applied, COrientation(6));
    EXPECT_FALSE(fitted.full);
    EXPECT_EQ(RedCorner(fitted.image), QStringLiteral("TR"));

    const auto full = CPhotoDecoder::Decode(path, {100, 100}, true);
    EXPECT_TRUE(full.full);
    EXPECT_EQ(full.image.size(), QSize(300, 400));
    // A full decode is at the shown size and also carries a half-size picture, 150 by 200, with
    // the same turn.
    EXPECT_EQ(full.half.size(), QSize(150, 200));
    EXPECT_EQ(RedCorner(full.half), QStringLiteral("TR"));

    // A photo smaller than the screen is decoded whole at once.
    const auto small = CPhotoDecoder::Decode(WriteJpeg(dir, QStringLiteral("b.jpg"), {80, 60}), {100, 100}, false);
    // 80 by 60 already fits in 100 by 100, so the fitted decode is the whole picture and is marked
    // full.
    EXPECT_TRUE(small.full);
    EXPECT_EQ(small.image.size(), QSize(80, 60));

    WriteFile(dir.filePath(QStringLiteral("c.jpg")), "no picture");
    const auto broken = CPhotoDecoder::Decode(dir.filePath(QStringLiteral("c.jpg")), {100, 100}, false);
    // A file that is no picture gives a null image with an error text and throws nothing.
    EXPECT_TRUE(broken.image.isNull());
    EXPECT_FALSE(broken.error.isEmpty());
}

TEST(PhotoDecoder, HalfSizeAveragesFourPixels)
{
    QImage image(4, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0, 0, 0, 255));
    image.setPixel(1, 0, qRgba(100, 200, 40, 255));
    image.setPixel(0, 1, qRgba(200, 0, 80, 255));
    image.setPixel(1, 1, qRgba(100, 200, 120, 255));
    image.setPixel(2, 0, qRgba(255, 255, 255, 255));
    image.setPixel(3, 0, qRgba(255, 255, 255, 255));
    image.setPixel(2, 1, qRgba(255, 255, 255, 0));
    image.setPixel(3, 1, qRgba(255, 255, 255, 0));
    const QImage half = CPhotoDecoder::HalfSize(image);
    ASSERT_EQ(half.size(), QSize(2, 1));
    // The left 2 by 2 block averages each channel. Red is (0+100+200+100)/4 = 100, green
    // (0+200+0+200)/4 = 100 and blue (0+40+80+120)/4 = 60.
    EXPECT_EQ(half.pixel(0, 0), qRgba(100, 100, 60, 255));
    // The right block's alpha is (255+255+0+0)/4 = 127.5, which comes out as 128, while red stays
    // 255.
    EXPECT_EQ(qAlpha(half.pixel(1, 0)), 128);
    EXPECT_EQ(qRed(half.pixel(1, 0)), 255);
}

TEST(PhotoDecoder, KeepsWhatIsWantedAndAFewRecentOnes)
{
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 10; ++i)
        paths.append(WriteJpeg(dir, QStringLiteral("%1.jpg").arg(i), {200, 150}));
    CPhotoDecoder decoder;
    decoder.SetFitSize({50, 50});
    // idle is sent once the wanted pictures are decoded; each wait allows up to ten seconds.
    QSignalSpy idle(&decoder, &CPhotoDecoder::idle);
    // Each want is a path and whether the full picture is needed; one path may be wanted both
    // ways.
    decoder.Want({{paths[0], false}, {paths[1], false}, {paths[0], true}});
    ASSERT_TRUE(idle.wait(10000));
    EXPECT_TRUE(decoder.Has(paths[0], true));
    EXPECT_TRUE(decoder.Has(paths[1], false));
    // Nothing is decoded that was not asked for.
    EXPECT_FALSE(decoder.Has(paths[1], true));
    CPhotoDecoder::SPicture best;
    // Best hands back the fullest picture held for the path.
    ASSERT_TRUE(decoder.Best(paths[0], &best));
    EXPECT_TRUE(best.full);

    // Moving on: the full picture of a photo no longer shown is let go, its fitted one kept.
    decoder.Want({{paths[2], false}});
    ASSERT_TRUE(idle.wait(10000));
    // A new want list lets go of the full picture of 0 but keeps its fitted one.
    EXPECT_TRUE(decoder.Has(paths[0], false));
    EXPECT_FALSE(decoder.Has(paths[0], true));
    // Only a handful of photos seen before are kept.
    for (int i = 3; i < 10; ++i) {
        decoder.Want({{paths[i], false}});
        ASSERT_TRUE(idle.wait(10000));
    }
    EXPECT_TRUE(decoder.Has(paths[9], false));
    EXPECT_TRUE(decoder.Has(paths[3], false));
    // After photos 3 to 9, photo 3 is still held while 0 and 1 are gone, so the number of fitted
    // pictures kept is bounded.
    EXPECT_FALSE(decoder.Has(paths[0], false));
    EXPECT_FALSE(decoder.Has(paths[1], false));
    // Forget drops a photo at once, even the one most recently wanted.
    decoder.Forget(paths[9]);
    EXPECT_FALSE(decoder.Has(paths[9], false));
}
