/*
 * Tests CImageStore, which turns a folder of photos into an index from eight-character day keys to
 * file records, and the helpers that sort, grow, shrink and label that index. ScanImageFolder
 * fills both a CImageIndex and a list of day keys. The other tests feed such an index to
 * AddImageFile, RemoveImageFile and DeleteImageFile and check that it stays in step with the disk
 * and, for a patient, with the patient's stored image list. Each fixture test works in its own
 * temporary folder, so no test sees another's files.
 */
#include "CTempDataFolder.h"
#include "db/CADODatabase.h"
#include "db/CTablePatient.h"
#include "images/CImageStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class ImageStore : public ::testing::Test
{
protected:
    // Creates `name` in the temporary folder holding `size` bytes of 'x' and returns its full
    // path; the default size 0 leaves an empty file. A failed open is only an EXPECT, so the path
    // is still returned.
    QString Make(const QString& name, qsizetype size = 0)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
        return path;
    }
    // The folder path with a trailing slash. The tests pass ScanImageFolder both this form and the
    // bare m_dir.path(), and both are expected to work.
    QString Folder() const { return m_dir.path() + QLatin1Char('/'); }
    // Closed: deleting without a patient prefix never reads it.
    CADODatabase m_db;
    // Keeps the stored order, so comparing its result also checks ordering.
    static QStringList Names(const QList<S_IMAGE_FILE>& files)
    {
        QStringList names;
        for (const S_IMAGE_FILE& f : files)
            names.append(f.strName);
        return names;
    }

    // Removed with its contents when the fixture is destroyed at the end of each test.
    QTemporaryDir m_dir;
};
} // namespace

TEST_F(ImageStore, ScanAdmitsLongJpegNamesOnly)
{
    // Seven files of 1536 bytes, of which four are admitted. abc.jpg and 123456789.jpg are too
    // short, and the .png is no JPEG. The upper-case .JPG passes, so the extension is matched
    // without case. The directory made below has a .jpg name and is still left out.
    for (const char* name : {"abc.jpg", "1234567890123.jpg", "20240131093015.JPG", "20240131093015.png",
                             "20240130120000.jpg", "IMG_20240131.jpg", "123456789.jpg"})
        Make(QLatin1String(name), 1536);
    QDir(m_dir.path()).mkdir(QStringLiteral("20240131folder.jpg"));
    CImageIndex index;
    QStringList days;
    // 4 is the number of files admitted here, one per day.
    EXPECT_EQ(CImageStore::ScanImageFolder(Folder(), index, QString(), days), 4);
    // The day key is the first eight characters of the name, whatever they are: IMG_20240131.jpg
    // lands under IMG_2024 and 1234567890123.jpg under 12345678. The order of the days is not
    // checked, hence the sort.
    QStringList sortedDays = days;
    sortedDays.sort();
    EXPECT_EQ(sortedDays, QStringList({QStringLiteral("12345678"), QStringLiteral("20240130"),
                                       QStringLiteral("20240131"), QStringLiteral("IMG_2024")}));
    EXPECT_EQ(Names(index.value(QStringLiteral("12345678"))), QStringList{QStringLiteral("1234567890123.jpg")});
    ASSERT_EQ(index.value(QStringLiteral("20240131")).size(), 1);
    const S_IMAGE_FILE file = index.value(QStringLiteral("20240131")).first();
    EXPECT_EQ(file.strName, "20240131093015.JPG");
    // 1536 bytes / 1024 = 1.5 KB.
    EXPECT_DOUBLE_EQ(file.dSizeKB, 1.5);
    // Only the yyyy-MM-dd hh:mm:ss shape is checked, because real file times vary.
    const QRegularExpression time(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    EXPECT_TRUE(time.match(file.strCreateTime).hasMatch()) << qPrintable(file.strCreateTime);
    EXPECT_TRUE(time.match(file.strModifyTime).hasMatch()) << qPrintable(file.strModifyTime);

    // A second folder adds under a patient prefix; day keys stay without it.
    CImageIndex patient;
    QStringList patientDays;
    // Passed without the trailing slash, and the same four files are found.
    EXPECT_EQ(CImageStore::ScanImageFolder(m_dir.path(), patient, QStringLiteral("20240131001-"), patientDays), 4);
    EXPECT_TRUE(patient.contains(QStringLiteral("20240131001-20240131")));
    EXPECT_TRUE(patientDays.contains(QStringLiteral("20240131")));
    // A missing folder scans as empty.
    EXPECT_EQ(CImageStore::ScanImageFolder(Folder() + QStringLiteral("none/"), patient, QString(), patientDays), 0);
}

// The scan reads sizes and times itself; they must be what the file's own information says, links
// followed, and only names that are photos.
TEST_F(ImageStore, ScanReadsSizesTimesAndFollowsLinks)
{
    // 3072 bytes gives 3.0 KB. Access and modification times get different fixed values so the
    // checks below can tell which one each record field carries.
    const QString photo = Make(QStringLiteral("20240131093015.jpg"), 3072);
    const QDateTime accessed(QDate(2023, 7, 14), QTime(22, 5, 9));
    const QDateTime written(QDate(2023, 1, 2), QTime(3, 4, 5));
    {
        // setFileTime needs an open file; the block closes it before the scan.
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(accessed, QFileDevice::FileAccessTime));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    QDir(m_dir.path()).mkdir(QStringLiteral("sub"));
    // Three links with admissible names, one to the photo, one to a folder and one to nothing.
    // Only the first is expected in the index, with its target's size and times.
    ASSERT_TRUE(QFile::link(photo, m_dir.filePath(QStringLiteral("20240201000000-link.jpg"))));
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("sub")), m_dir.filePath(QStringLiteral("20240202-dir.jpg"))));
    ASSERT_TRUE(
        QFile::link(m_dir.filePath(QStringLiteral("none")), m_dir.filePath(QStringLiteral("20240203-gone.jpg"))));
    // A name with spaces and non-ASCII letters that the scan must still admit under 20240204.
    Make(QStringLiteral("20240204 名字 ü.jpg"), 10);

    CImageIndex index;
    QStringList days;
    // The photo, the file link and the non-ASCII name make 3.
    EXPECT_EQ(CImageStore::ScanImageFolder(m_dir.path(), index, QString(), days), 3);
    days.sort();
    EXPECT_EQ(days, QStringList({QStringLiteral("20240131"), QStringLiteral("20240201"), QStringLiteral("20240204")}));
    EXPECT_EQ(Names(index.value(QStringLiteral("20240204"))), QStringList{QStringLiteral("20240204 名字 ü.jpg")});
    const QFileInfo info(photo);
    // Where the file system keeps no birth time, the expected create time falls back to the
    // modification time.
    const QDateTime birth = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
    for (const QString& day : {QStringLiteral("20240131"), QStringLiteral("20240201")}) {
        SCOPED_TRACE(qPrintable(day));
        ASSERT_EQ(index.value(day).size(), 1);
        const S_IMAGE_FILE file = index.value(day).first();
        EXPECT_DOUBLE_EQ(file.dSizeKB, 3.0);
        // The modify-time field is expected to hold the access time set above, for the link's
        // record as well as the photo's.
        EXPECT_EQ(file.strModifyTime, CImageStore::FormatTime(accessed));
        EXPECT_EQ(file.strCreateTime, CImageStore::FormatTime(birth));
    }
}

TEST_F(ImageStore, NewestDayAndLatestPhotoFirst)
{
    QStringList days = {QStringLiteral("20240130"), QStringLiteral("20240131"), QStringLiteral("20231231")};
    CImageStore::SortDayKeys(days);
    EXPECT_EQ(days, QStringList({QStringLiteral("20240131"), QStringLiteral("20240130"), QStringLiteral("20231231")}));
    // Fields in order are name, size in KB and two empty time strings. The sizes 1, 2 and 3 follow
    // neither order, so the expected result follows the names, latest first.
    QList<S_IMAGE_FILE> day = {{QStringLiteral("20240131080000.jpg"), 1, {}, {}},
                               {QStringLiteral("20240131170000.jpg"), 2, {}, {}},
                               {QStringLiteral("20240131120000.jpg"), 3, {}, {}}};
    CImageStore::SortDay(day);
    EXPECT_EQ(Names(day), QStringList({QStringLiteral("20240131170000.jpg"), QStringLiteral("20240131120000.jpg"),
                                       QStringLiteral("20240131080000.jpg")}));
}

TEST_F(ImageStore, AddAndRemoveByNotice)
{
    // 2048 bytes, so the record added below reads 2.0 KB.
    const QString path = Make(QStringLiteral("20240131093015.jpg"), 2048);
    CImageIndex index;
    EXPECT_FALSE(CImageStore::AddImageFile(index, QStringLiteral("20240131"), path)) << "only existing days grow";
    index.insert(QStringLiteral("20240131"), {});
    // A path that does not exist is refused even for a known day.
    EXPECT_FALSE(CImageStore::AddImageFile(index, QStringLiteral("20240131"), path + QStringLiteral("x")));
    ASSERT_TRUE(CImageStore::AddImageFile(index, QStringLiteral("20240131"), path));
    const S_IMAGE_FILE added = index.value(QStringLiteral("20240131")).last();
    EXPECT_EQ(added.strName, "20240131093015.jpg");
    EXPECT_DOUBLE_EQ(added.dSizeKB, 2.0);
    EXPECT_EQ(added.strModifyTime, CImageStore::FormatTime(QFileInfo(path).lastModified()));

    // Removal needs the right day as well as the name. The name is matched without case, so .JPG
    // removes the .jpg record and leaves the day key in place but empty.
    EXPECT_FALSE(CImageStore::RemoveImageFile(index, QStringLiteral("20240131"), QStringLiteral("other.jpg")));
    EXPECT_FALSE(CImageStore::RemoveImageFile(index, QStringLiteral("20240130"), QStringLiteral("20240131093015.jpg")));
    EXPECT_TRUE(CImageStore::RemoveImageFile(index, QStringLiteral("20240131"), QStringLiteral("20240131093015.JPG")));
    EXPECT_TRUE(index.value(QStringLiteral("20240131")).isEmpty());
}

TEST_F(ImageStore, DeletePhoto)
{
    // An empty photo, indexed by a real scan so that the record to be removed is the scan's own.
    Make(QStringLiteral("20240131093015.jpg"));
    CImageIndex index;
    QStringList days;
    CImageStore::ScanImageFolder(Folder(), index, QString(), days);
    ASSERT_TRUE(CImageStore::DeleteImageFile(m_db, Folder(), QStringLiteral("20240131093015.jpg"), index, QString()));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("20240131093015.jpg"))));
    EXPECT_TRUE(index.value(QStringLiteral("20240131")).isEmpty());

    // Already gone: success, and the record (from an earlier scan) stays until the next refresh.
    index[QStringLiteral("20240131")].append({QStringLiteral("20240131170000.jpg"), 0, {}, {}});
    EXPECT_TRUE(CImageStore::DeleteImageFile(m_db, Folder(), QStringLiteral("20240131170000.jpg"), index, QString()));
    EXPECT_EQ(index.value(QStringLiteral("20240131")).size(), 1);
}

TEST(ImageStorePatient, DeleteRemovesTheNameFromThePatientsList)
{
    // A throwaway data folder with its own database, so the patient row is real and can be
    // reloaded.
    CTempDataFolder temp;
    CTablePatient patient(temp.Data().Database());
    patient.m_strID = QStringLiteral("20240131001");
    patient.m_strName = QStringLiteral("Ann");
    // A comma-separated list with a trailing comma. Deleting the first name must leave exactly the
    // second, comma included.
    patient.m_strMedicalImage = QStringLiteral("20240131093015.jpg,20240131170000.jpg,");
    ASSERT_TRUE(patient.Add());
    const QString folder = temp.Data().Folders().PatientSub(QStringLiteral("Ann"));
    QDir().mkpath(folder);
    // The folder is found by the patient's name. Only the first listed name gets a file; the
    // second has none.
    QFile(folder + QStringLiteral("/20240131093015.jpg")).open(QIODevice::WriteOnly);
    CImageIndex index;
    QStringList days;
    // Scanned with the patient prefix, so the record sits under 20240131001-20240131, and
    // DeleteImageFile gets the same prefix.
    CImageStore::ScanImageFolder(folder, index, QStringLiteral("20240131001-"), days);
    ASSERT_TRUE(CImageStore::DeleteImageFile(temp.Data().Database(), folder, QStringLiteral("20240131093015.jpg"),
                                             index, QStringLiteral("20240131001-")));
    EXPECT_TRUE(index.value(QStringLiteral("20240131001-20240131")).isEmpty());
    CTablePatient loaded(temp.Data().Database());
    ASSERT_TRUE(loaded.Load(QStringLiteral("20240131001")));
    EXPECT_EQ(loaded.m_strMedicalImage, "20240131170000.jpg,");
}

TEST(ImageStoreText, LabelsAndSizes)
{
    EXPECT_EQ(CImageStore::FormatDayLabel(QStringLiteral("20240131")), "2024-01-31");
    // The key is cut after its fourth and sixth characters and the parts are joined with dashes,
    // whatever they hold: IMG_2024 gives IMG_, 20 and 24, so IMG_-20-24.
    EXPECT_EQ(CImageStore::FormatDayLabel(QStringLiteral("IMG_2024")), "IMG_-20-24");
    // 1536 / 1024.0 = 1.5, shown with two decimals and the KB unit.
    EXPECT_EQ(CImageStore::SizeText(1536 / 1024.0), "1.50 KB");
    EXPECT_EQ(CImageStore::SizeText(0), "0.00 KB");
    EXPECT_EQ(CImageStore::FormatTime(QDateTime(QDate(2024, 1, 31), QTime(9, 5, 7))), "2024-01-31 09:05:07");
}
