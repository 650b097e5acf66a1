// Turning photos: the eight orientations, the EXIF tag written without touching a pixel, and
// saving with the original kept.
#include "ViewerTestSupport.h"
#include "viewer/CJpegOrientation.h"
#include "viewer/COrientation.h"
#include "viewer/COrientationSaver.h"
#include "viewer/CPhotoDecoder.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ViewerTest;

namespace {
// A small picture whose every pixel differs, so any wrong mapping shows.
QImage Distinct()
{
    // 5 by 3 is not square, so any turn that swaps width and height shows in the size. Red grows
    // with x and green with y, so no two pixels share a colour.
    QImage image(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 40, y * 80, 7));
    }
    return image;
}

// What Qt's own reader makes of a JPEG: its orientation applied.
QImage ReadShown(const QByteArray& jpeg, int* exifValue = nullptr)
{
    // QBuffer needs a QByteArray it can point at, so the const input is copied first.
    QByteArray copy = jpeg;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // With auto-transform on, read() applies the EXIF orientation. ExifValueOf maps Qt's
    // transformation back to an EXIF value from 1 to 8.
    reader.setAutoTransform(true);
    if (exifValue)
        *exifValue = CPhotoDecoder::ExifValueOf(reader.transformation());
    return reader.read();
}

// The bytes from the start of the picture data to the end.
QByteArray ScanData(const QByteArray& jpeg)
{
    // 0xFF 0xDA is the JPEG start-of-scan marker. Comparing from there to the end shows that the
    // picture data is untouched while the headers before it may change.
    return jpeg.mid(jpeg.indexOf(QByteArray("\xFF\xDA", 2)));
}

QStringList FilesUnder(const QString& folder)
{
    QStringList files;
    // Hidden files are listed too, so no stray copy escapes the count. The paths are made relative
    // and sorted so they compare against fixed lists.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}
} // namespace

// Runs through all eight EXIF orientation values. Each value followed by its inverse must give the
// upright orientation, and Apply's size must match ShownSize.
TEST(Orientation, ComposesLikeTurningThePictureTwice)
{
    const QImage image = Distinct();
    for (int a = 1; a <= 8; ++a) {
        const COrientation first(a);
        EXPECT_EQ(first.Then(first.Inverse()), COrientation());
        EXPECT_EQ(first.Apply(image).size(), first.ShownSize(image.size()));
        // The transform draws the same picture as Apply makes.
        QImage drawn(first.ShownSize(image.size()), QImage::Format_RGB32);
        // Filled black so that any pixel Transform fails to cover differs from Apply's result.
        drawn.fill(Qt::black);
        QPainter painter(&drawn);
        painter.setTransform(first.Transform(image.size()));
        painter.drawImage(QPointF(0, 0), image);
        painter.end();
        EXPECT_EQ(drawn, first.Apply(image)) << a;
        for (int b = 1; b <= 8; ++b) {
            SCOPED_TRACE(QStringLiteral("%1 then %2").arg(a).arg(b).toStdString());
            // Then composes in order: applying the combined orientation equals applying the first
            // and then b.
            EXPECT_EQ(first.Then(COrientation(b)).Apply(image), COrientation(b).Apply(first.Apply(image)));
        }
    }
    // Worked values: a right turn from upright gives 6 and a second right turn gives 3, half a
    // turn. A left turn gives 8 and a horizontal flip gives 2.
    EXPECT_EQ(COrientation().Then(COrientation::RotateRight), COrientation(6));
    EXPECT_EQ(COrientation(6).Then(COrientation::RotateRight), COrientation(3));
    EXPECT_EQ(COrientation().Then(COrientation::RotateLeft), COrientation(8));
    EXPECT_EQ(COrientation().Then(COrientation::FlipHorizontal), COrientation(2));
    // The out-of-range values 0 and 9 both read as upright 1.
    EXPECT_EQ(COrientation(0), COrientation(1));
    EXPECT_EQ(COrientation(9), COrientation(1));
}

TEST(JpegOrientation, EveryValueIsReadByQtAsTheSameTurn)
{
    const QByteArray plain = MarkedJpeg({64, 32});
    const QImage stored = ReadShown(plain);
    // Read gives 0 for a JPEG that carries no orientation tag.
    EXPECT_EQ(CJpegOrientation::Read(plain), 0);
    for (int value = 1; value <= 8; ++value) {
        SCOPED_TRACE(value);
        const auto tagged = CJpegOrientation::Write(plain, value);
        ASSERT_TRUE(tagged.has_value());
        EXPECT_EQ(CJpegOrientation::Read(*tagged), value);
        int qtValue = 0;
        const QImage shown = ReadShown(*tagged, &qtValue);
        // Qt's reader must see the value just written and turn the picture the same way
        // COrientation does. The test checks both the size and the corner holding the red mark.
        EXPECT_EQ(qtValue, value);
        EXPECT_EQ(shown.size(), COrientation(value).ShownSize(stored.size()));
        EXPECT_EQ(RedCorner(shown), RedCorner(COrientation(value).Apply(stored)));
        // Not one byte of the picture data changed.
        EXPECT_EQ(ScanData(*tagged), ScanData(plain));
        // A tag already there is changed in place.
        const auto again = CJpegOrientation::Write(*tagged, 9 - value);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->size(), tagged->size());
        EXPECT_EQ(CJpegOrientation::Read(*again), 9 - value);
    }
}

TEST(JpegOrientation, ATagAddedToAnExifBlockKeepsEveryOtherEntry)
{
    // Runs once with a little-endian ("II") TIFF header and once with a big-endian ("MM") one, the
    // two byte orders EXIF allows.
    for (bool little : {true, false}) {
        SCOPED_TRACE(little ? "II" : "MM");
        const QByteArray original = JpegWithExifWithoutTag({48, 32}, little);
        ASSERT_EQ(CJpegOrientation::Read(original), 0);
        ASSERT_FALSE(ReadShown(original).isNull());
        const auto tagged = CJpegOrientation::Write(original, 6);
        ASSERT_TRUE(tagged.has_value());
        EXPECT_EQ(CJpegOrientation::Read(*tagged), 6);
        int qtValue = 0;
        // Value 6 turns the picture right, so the red mark ends up in the top right corner.
        EXPECT_EQ(RedCorner(ReadShown(*tagged, &qtValue)), QStringLiteral("TR"));
        EXPECT_EQ(qtValue, 6);
        EXPECT_EQ(ScanData(*tagged), ScanData(original));
        // The old directory and the values it points to stay where they were.
        const qsizetype tiff = original.indexOf("Exif") + 6;
        const QByteArray oldBlock = original.mid(tiff + 8, 68);
        EXPECT_EQ(tagged->mid(tiff + 8, 68), oldBlock);
        EXPECT_TRUE(tagged->contains(QByteArray("2024:01:31 10:00:00")));
        // The new directory holds the two old entries byte for byte, plus the tag.
        EXPECT_TRUE(tagged->indexOf(original.mid(tiff + 10, 12), tiff + 76) > 0);
        EXPECT_TRUE(tagged->indexOf(original.mid(tiff + 22, 12), tiff + 76) > 0);
        EXPECT_TRUE(CJpegOrientation::SameApartFromTag(original, *tagged));
    }
}

// Write gives an empty optional for input that is not JPEG, for empty input and for values outside
// 1 to 8. It does the same for damaged structure, which it refuses rather than guessing.
TEST(JpegOrientation, RefusesWhatItCannotChangeSafely)
{
    const QByteArray jpeg = MarkedJpeg({16, 16});
    EXPECT_FALSE(CJpegOrientation::Write(QByteArray("GIF89a"), 6).has_value());
    EXPECT_FALSE(CJpegOrientation::Write(QByteArray(), 6).has_value());
    EXPECT_FALSE(CJpegOrientation::Write(jpeg, 0).has_value());
    EXPECT_FALSE(CJpegOrientation::Write(jpeg, 9).has_value());
    // A segment that claims to run past the end of the file.
    QByteArray cut = jpeg;
    // Byte 4 is the high byte of the first segment's length, after the SOI marker and the segment
    // marker. 0x7F makes the length far larger than a 16 by 16 file.
    cut[4] = char(0x7F);
    EXPECT_FALSE(CJpegOrientation::Write(cut, 6).has_value());
    // Read also gives 0, not a value, when the structure is damaged.
    EXPECT_EQ(CJpegOrientation::Read(cut), 0);
    // An EXIF block whose directory points outside it.
    QByteArray broken = JpegWithExifWithoutTag({16, 16}, true);
    const qsizetype tiff = broken.indexOf("Exif") + 6;
    // tiff + 4 is the first byte of the directory offset in the TIFF header. With the
    // little-endian header chosen here that is its low byte.
    broken[tiff + 4] = char(0xF0);
    EXPECT_FALSE(CJpegOrientation::Write(broken, 6).has_value());
    // An EXIF block with no room left for a new directory.
    QByteArray full = JpegWithExifWithoutTag({16, 16}, true);
    const qsizetype segment = full.indexOf("\xFF\xE1");
    // Padding that leaves only 10 bytes below the 0xFFFF cap on a segment's length. That is too
    // little room to add a new directory.
    const int grow = 0xFFFF - (((quint8(full[segment + 2]) << 8) | quint8(full[segment + 3]))) - 10;
    // The padding goes after the marker and length (4 bytes), "Exif" and its padding (6) and the
    // 76-byte TIFF block, so the existing layout stays readable.
    full.insert(segment + 4 + 6 + 76, QByteArray(grow, '\0'));
    const int length = ((quint8(full[segment + 2]) << 8) | quint8(full[segment + 3])) + grow;
    full[segment + 2] = char(length >> 8);
    full[segment + 3] = char(length & 0xFF);
    // The padded file still decodes, so the refusal below comes from the lack of room and not from
    // damage.
    ASSERT_FALSE(ReadShown(full).isNull());
    EXPECT_FALSE(CJpegOrientation::Write(full, 6).has_value());
}

// The temporary folder is the data root. Photos sit in Patient/Ann and kept originals go under
// Originals, mirroring each photo's path relative to the root.
class OrientationSaverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_photos = m_dir.filePath(QStringLiteral("Patient/Ann"));
        ASSERT_TRUE(QDir().mkpath(m_photos));
    }
    QString Originals() const { return m_dir.filePath(QStringLiteral("Originals")); }
    // Each call builds a new saver. In the second test, two separate savers still tell the two
    // photos of one name apart.
    COrientationSaver Saver() const { return COrientationSaver(Originals(), m_dir.path()); }

    QTemporaryDir m_dir;
    QString m_photos;
};

TEST_F(OrientationSaverTest, AJpegTurnsByItsTagAndItsOriginalIsKeptOnce)
{
    const QString path = m_photos + QStringLiteral("/20240131100000.jpg");
    const QByteArray original = MarkedJpeg({64, 48});
    ASSERT_TRUE(WriteFile(path, original));
    const COrientationSaver saver = Saver();

    // For a JPEG the saver only writes the orientation tag, so the result is lossless and keeps
    // the same path.
    auto result = saver.Apply(path, COrientation().Then(COrientation::RotateRight));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.lossless);
    EXPECT_EQ(result.path, path);
    EXPECT_EQ(RedCorner(ReadShown(ReadFile(path))), QStringLiteral("TR"));
    const QString kept = Originals() + QStringLiteral("/Patient/Ann/20240131100000.jpg");
    // The copy path mirrors the photo's path relative to the data root, under Originals.
    EXPECT_EQ(saver.OriginalCopyPath(path), kept);
    EXPECT_EQ(ReadFile(kept), original);

    // Turned again and flipped: still one copy, and the turns add up.
    result = saver.Apply(path, COrientation().Then(COrientation::RotateRight));
    ASSERT_TRUE(result.ok);
    result = saver.Apply(path, COrientation().Then(COrientation::FlipHorizontal));
    ASSERT_TRUE(result.ok);
    // Each Apply adds to the turn already in the file: 6 turned right gives 3, and a horizontal
    // flip of 3 gives 4. That leaves the red mark bottom left.
    EXPECT_EQ(CJpegOrientation::Read(ReadFile(path)), 4);
    EXPECT_EQ(RedCorner(ReadShown(ReadFile(path))), QStringLiteral("BL"));
    // Later changes neither add a second copy nor overwrite the first one.
    EXPECT_EQ(FilesUnder(Originals()), QStringList{QStringLiteral("Patient/Ann/20240131100000.jpg")});
    EXPECT_EQ(ReadFile(kept), original);
    EXPECT_EQ(ScanData(ReadFile(path)), ScanData(original));
}

TEST_F(OrientationSaverTest, ANewPhotoOfAnOldNameGetsAnOriginalCopyOfItsOwn)
{
    const QString path = m_photos + QStringLiteral("/20240131100000.jpg");
    ASSERT_TRUE(WriteFile(path, MarkedJpeg({64, 48})));
    ASSERT_TRUE(Saver().Apply(path, COrientation(6)).ok);
    // Another photo arrives under the same name, and is turned too.
    const QByteArray second = MarkedJpeg({32, 32});
    ASSERT_TRUE(WriteFile(path, second));
    ASSERT_TRUE(Saver().Apply(path, COrientation(8)).ok);
    EXPECT_EQ(FilesUnder(Originals()).size(), 2);
    // The second photo's bytes are kept under the same name with "-2" before the extension, beside
    // the first copy.
    EXPECT_EQ(ReadFile(Originals() + QStringLiteral("/Patient/Ann/20240131100000-2.jpg")), second);
}

TEST_F(OrientationSaverTest, APngIsWrittenTurnedBesideItsOriginal)
{
    const QString path = m_photos + QStringLiteral("/20240131100000.png");
    ASSERT_TRUE(Marked({40, 20}).save(path));
    const QByteArray original = ReadFile(path);
    auto result = Saver().Apply(path, COrientation(6));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // PNG has no tag to write, so the turned pixels go to a new "-rotated" file beside the photo.
    // The photo itself is left alone and no Originals folder is made.
    EXPECT_FALSE(result.lossless);
    EXPECT_EQ(result.path, m_photos + QStringLiteral("/20240131100000-rotated.png"));
    EXPECT_EQ(ReadFile(path), original);
    QImage turned(result.path);
    // 40 by 20 turned by value 6 becomes 20 by 40.
    EXPECT_EQ(turned.size(), QSize(20, 40));
    EXPECT_EQ(RedCorner(turned), QStringLiteral("TR"));
    EXPECT_FALSE(QFileInfo::exists(Originals()));

    // The viewer's own copy is replaced when turned again; the original still stands.
    result = Saver().Apply(result.path, COrientation(8), true);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.path, m_photos + QStringLiteral("/20240131100000-rotated.png"));
    // The third argument makes the saver overwrite the given file in place. Value 8 turns left,
    // undoing the earlier right turn, so the red mark is back at top left.
    EXPECT_EQ(RedCorner(QImage(result.path)), QStringLiteral("TL"));
    // A second turn of the original gets a new name.
    result = Saver().Apply(path, COrientation(3));
    // With "-rotated" already taken, a new turn of the original is written as "-rotated-2".
    EXPECT_EQ(result.path, m_photos + QStringLiteral("/20240131100000-rotated-2.png"));
    EXPECT_EQ(ReadFile(path), original);
}

TEST_F(OrientationSaverTest, AJpegWhoseExifCannotTakeTheTagIsWrittenBeside)
{
    const QString path = m_photos + QStringLiteral("/20240131100000.jpg");
    QByteArray broken = JpegWithExifWithoutTag({40, 20}, true);
    // The same broken directory offset as in the refusal test, so the tag cannot be written.
    broken[broken.indexOf("Exif") + 6 + 4] = char(0xF0);
    ASSERT_TRUE(WriteFile(path, broken));
    const auto result = Saver().Apply(path, COrientation(6));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // Since the tag cannot be written, the saver falls back to writing a turned copy beside the
    // photo, and the damaged file stays byte for byte.
    EXPECT_FALSE(result.lossless);
    EXPECT_EQ(QFileInfo(result.path).fileName(), QStringLiteral("20240131100000-rotated.jpg"));
    EXPECT_EQ(ReadFile(path), broken);
    EXPECT_EQ(RedCorner(QImage(result.path)), QStringLiteral("TR"));
}

// Each failure gives ok false with an error text and leaves the photo unchanged.
TEST_F(OrientationSaverTest, FailuresLeaveThePhotoAsItWas)
{
    const QString missing = m_photos + QStringLiteral("/20240131100000.jpg");
    auto result = Saver().Apply(missing, COrientation(6));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());

    // The originals folder cannot be made: a file holds its name.
    const QString path = m_photos + QStringLiteral("/20240131100001.jpg");
    const QByteArray original = MarkedJpeg({32, 16});
    ASSERT_TRUE(WriteFile(path, original));
    ASSERT_TRUE(WriteFile(Originals(), "in the way"));
    result = Saver().Apply(path, COrientation(6));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    // When the original cannot be kept, the photo is not changed either.
    EXPECT_EQ(ReadFile(path), original);

    // A file that is no picture.
    const QString text = m_photos + QStringLiteral("/notes.png");
    ASSERT_TRUE(WriteFile(text, "not a picture"));
    result = Saver().Apply(text, COrientation(6));
    EXPECT_FALSE(result.ok);
    // Still only the two photos in the folder: no "-rotated" file was left behind for the text
    // file.
    EXPECT_EQ(FilesUnder(m_photos).size(), 2);
}

TEST_F(OrientationSaverTest, PhotosOutsideTheDataFolderKeepTheirWholePathUnderExternal)
{
    // A folder outside the data root that the saver was given.
    QTemporaryDir elsewhere;
    const QString path = elsewhere.filePath(QStringLiteral("cam1/20240131100000.jpg"));
    // A photo outside the data root keeps its whole absolute path under Originals/external.
    EXPECT_EQ(Saver().OriginalCopyPath(path),
              Originals() + QStringLiteral("/external") + QFileInfo(path).absoluteFilePath());
}
