/*
 * Checks CPicStripModel, the list of pictures behind a photo strip: what it accepts, the
 * thumbnails it makes on a worker, and how swaps and removals change its order and modified flag.
 * The fixture writes plain green PNG pictures into a temporary folder and reads the strip back by
 * stored name. QAbstractItemModelTester watches every change to the model and reports any break of
 * the item model rules as a warning.
 */
#include "images/CThumbnailCache.h"
#include "patients/CPicStripModel.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class PicStripModel : public ::testing::Test
{
protected:
    QString Picture(const QString& name, QSize size = QSize(64, 36))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::green);
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    QStringList Names() const
    {
        QStringList names;
        for (int row = 0; row < m_strip.rowCount(); ++row)
            names << m_strip.StoredName(row);
        return names;
    }

    QTemporaryDir m_dir;
    CPicStripModel m_strip;
    // Declared after m_strip, so the tester is built after the model and destroyed before it.
    QAbstractItemModelTester m_tester{&m_strip, QAbstractItemModelTester::FailureReportingMode::Warning};
};
} // namespace

TEST_F(PicStripModel, AddsOnlyPicturesAndMakesThumbnailsOnTheWorker)
{
    QSignalSpy ready(&m_strip, &CPicStripModel::thumbnailReady);
    EXPECT_TRUE(m_strip.AddPicture(Picture(QStringLiteral("a.png")), QStringLiteral("a.png")));
    QFile text(m_dir.filePath(QStringLiteral("notes.jpg")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    // A text file named .jpg is refused, and so is a missing file, so only the real picture makes
    // a row.
    EXPECT_FALSE(m_strip.AddPicture(text.fileName(), QString()));
    EXPECT_FALSE(m_strip.AddPicture(m_dir.filePath(QStringLiteral("missing.png")), QString()));
    EXPECT_EQ(m_strip.rowCount(), 1);
    EXPECT_TRUE(m_strip.IsModified());

    // The spy is made before the add, so a thumbnail that is already done counts at once.
    // Otherwise the test waits up to five seconds.
    ASSERT_TRUE(ready.count() > 0 || ready.wait(5000));
    // Fitted into the cell: a larger picture is scaled down to the width that limits.
    const QImage thumb = m_strip.Thumbnail(0);
    EXPECT_EQ(thumb.size(), m_strip.ThumbnailSize());
}

// A photo whose EXIF says "turn a quarter clockwise" (64 x 32 stored, red block top left) shows
// upright in the strip: 32 x 64 centred in the cell, the block top right; kept in the disk cache.
TEST_F(PicStripModel, APhotoOfOrientation6ShowsUpright)
{
    // The fixture path comes from the build's QM_SOURCE_DIR, so the test finds it wherever it
    // runs.
    const QString fixture = QStringLiteral(QM_SOURCE_DIR "/tests/data/orientation-6.jpg");
    CThumbnailCache cache(m_dir.filePath(QStringLiteral("thumbs")));
    m_strip.SetThumbnailCache(&cache);
    QSignalSpy ready(&m_strip, &CPicStripModel::thumbnailReady);
    ASSERT_TRUE(m_strip.AddPicture(fixture, QString()));
    ASSERT_TRUE(ready.count() > 0 || ready.wait(5000));
    const QImage thumb = m_strip.Thumbnail(0);
    // The cell is 136 by 77, and the upright 32 by 64 picture is centred in it.
    ASSERT_EQ(thumb.size(), QSize(136, 77));
    const auto red = [&thumb](int x, int y) {
        const QColor c = thumb.pixelColor(x, y);
        return c.red() > 200 && c.green() < 80 && c.blue() < 80;
    };
    // The picture sits at (52, 6) to (84, 70).
    EXPECT_TRUE(red(80, 10));
    EXPECT_FALSE(red(56, 10));
    EXPECT_FALSE(red(80, 66));
    // The cell outside the picture is filled white.
    EXPECT_EQ(thumb.pixelColor(20, 40), QColor(Qt::white));
    // The thumbnail was also written to the disk cache the strip was given.
    EXPECT_GT(cache.SizeOnDisk(), 0);
}

TEST_F(PicStripModel, ReorderAndRemoveAsModelOperations)
{
    for (const char* name : {"1.png", "2.png", "3.png"})
        ASSERT_TRUE(m_strip.AddPicture(Picture(QString::fromLatin1(name)), QString::fromLatin1(name)));
    // The adds set the modified flag, so it is cleared before the cases check it.
    m_strip.SetModified(false);

    struct SCase
    {
        const char* what;
        std::function<bool()> change;
        bool changed;
        QStringList after;
    } cases[] = {
        {"dropping the first on the third swaps them",
         [this] { return m_strip.Swap(0, 2); },
         true,
         {"3.png", "2.png", "1.png"}},
        {"dropping on itself changes nothing",
         [this] { return m_strip.Swap(1, 1); },
         false,
         {"3.png", "2.png", "1.png"}},
        {"dropping outside the items changes nothing",
         [this] { return m_strip.Swap(1, 3); },
         false,
         {"3.png", "2.png", "1.png"}},
        {"removing the middle one", [this] { return m_strip.Remove(1); }, true, {"3.png", "1.png"}},
        {"removing past the end changes nothing", [this] { return m_strip.Remove(2); }, false, {"3.png", "1.png"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_strip.SetModified(false);
        // The cases run in order on the same strip, each starting from the one before, so "after"
        // builds on the earlier result.
        EXPECT_EQ(c.change(), c.changed);
        EXPECT_EQ(m_strip.IsModified(), c.changed);
        EXPECT_EQ(Names(), c.after);
    }
    EXPECT_EQ(m_strip.FindStoredName(QStringLiteral("1.png")), 1);
    // Stored names are matched with their letter case.
    EXPECT_EQ(m_strip.FindStoredName(QStringLiteral("1.PNG")), -1);
    // Waits for pending thumbnails before the fixture and its temporary folder go away.
    m_strip.WaitForThumbnails();
}
