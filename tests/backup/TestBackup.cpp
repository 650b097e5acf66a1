// The backup engine on temporary data folders: what a generation holds, what verify finds, what
// restore refuses, and that the data folder is never touched.
#include "BackupTestSupport.h"
#include "CTempDataFolder.h"
#include "audit/CAuditLog.h"
#include "backup/CBackup.h"
#include "backup/CBackupManifest.h"
#include "db/CDatabaseLocation.h"
#include "db/CTablePatient.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace backup_test;

namespace {
// Fixture with a temporary data folder and an empty destination. SetUp adds one patient row, one
// setting and seven photos: five camera photos and two patient photos. That count is behind the "7
// of 7" and "8 copied" checks below.
class BackupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dest.isValid());
        CTablePatient ann(m_home.Data().Database());
        ann.m_strID = QStringLiteral("20240101001");
        ann.m_strName = QStringLiteral("Ann");
        ann.m_strMedicalImage = QStringLiteral("20240101_090000_000.jpg,");
        ASSERT_TRUE(ann.Add());
        ASSERT_TRUE(m_home.Data().Settings().Set(EParam::WifiAccount, QStringLiteral("practice")));
        // i runs 0 to 4, giving 20240101_090000_000.jpg through 20240101_090004_000.jpg, each with
        // its own seed.
        for (int i = 0; i < 5; ++i)
            AddPhoto(QStringLiteral("Images/CAM1/20240101_09000%1_000.jpg").arg(i), i);
        // Seed 0 again, so Ann's photo has the same bytes as the first camera photo.
        AddPhoto(QStringLiteral("Patient/Ann/20240101_090000_000.jpg"), 0);
        AddPhoto(QStringLiteral("Patient/张三/20240102_100000_000.jpg"), 9);
    }

    void AddPhoto(const QString& relative, int seed, int size = 20000)
    {
        ASSERT_TRUE(WriteFile(m_home.FilePath(relative), Bytes(seed, size)));
    }

    QString Dest() const { return m_dest.path(); }
    // Valid only after at least one backup, since constLast needs a non-empty list. It is used as
    // the newest generation.
    QString Latest() const { return Dest() + QLatin1Char('/') + CBackup::Generations(Dest()).constLast(); }

    CTempDataFolder m_home;
    QTemporaryDir m_dest;
};
} // namespace

TEST_F(BackupTest, RestoredFolderHasEveryPhotoAndRowAndTheDataFolderIsUntouched)
{
    // Taken with the write-ahead log, before any backup, to prove later that nothing in the data
    // folder was written.
    const auto before = Snapshot(m_home.Path(), true);
    CBackup backup(Dest());
    QStringList lines;
    // Each progress report is turned into a text line and collected for the check on the progress
    // lines below.
    backup.SetProgress([&lines](const CBackup::SProgress& p) { lines.append(CBackup::ProgressLine(p)); }, 0);
    ASSERT_TRUE(backup.Backup(m_home.Path())) << qPrintable(backup.Error());
    // The photos and the database (being written by this process: copied, never linked).
    EXPECT_EQ(backup.FilesCopied(), 8);
    // filter matches by substring, so at least one line must report the photo count at its full 7
    // of 7.
    EXPECT_TRUE(lines.filter(QStringLiteral("Copying photos: 7 of 7 files, ")).size() >= 1)
        << qPrintable(lines.join(QLatin1Char('\n')));
    ASSERT_TRUE(backup.Verify()) << qPrintable(backup.Error() + backup.Problems().join(QLatin1Char('\n')));

    QTemporaryDir restoreParent;
    // The target does not exist yet, so restore has to create it.
    const QString restored = restoreParent.filePath(QStringLiteral("home"));
    ASSERT_TRUE(backup.Restore(QString(), restored)) << qPrintable(backup.Error());
    // Nothing in the data folder changed, not even the write-ahead log of the open database.
    EXPECT_EQ(Snapshot(m_home.Path(), true), before);
    auto photos = Snapshot(m_home.Path());
    // The database is left out of the byte comparison because the restored copy is compared row by
    // row below.
    photos.remove(QStringLiteral("appinfo.adb"));
    auto back = Snapshot(restored);
    back.remove(QStringLiteral("appinfo.adb"));
    EXPECT_EQ(back, photos);
    EXPECT_EQ(DumpRows(restored + QStringLiteral("/appinfo.adb")),
              DumpRows(m_home.FilePath(QStringLiteral("appinfo.adb"))));
    // More than one row rules out two dumps that agree because both are nearly empty.
    EXPECT_GT(DumpRows(restored + QStringLiteral("/appinfo.adb")).size(), 1);
    // Photos keep their times, which the day views show.
    EXPECT_EQ(QFileInfo(restored + QStringLiteral("/Images/CAM1/20240101_090001_000.jpg")).lastModified(),
              QFileInfo(m_home.FilePath(QStringLiteral("Images/CAM1/20240101_090001_000.jpg"))).lastModified());
}

// First backup, then one photo added, one removed and Ann's photo rewritten at 100 bytes. The
// second backup copies 3 (new photo, Ann's photo, database) and links the 5 unchanged photos. A
// third backup copies only the database and drops the first generation, since two are kept.
TEST_F(BackupTest, LaterBackupsCopyOnlyWhatChangedAndKeepTheSetNumberOfGenerations)
{
    CBackup backup(Dest());
    backup.SetKeep(2);
    ASSERT_TRUE(backup.Backup(m_home.Path())) << qPrintable(backup.Error());
    const QString first = backup.Generation();
    AddPhoto(QStringLiteral("Images/CAM1/20240103_120000_000.jpg"), 50);
    ASSERT_TRUE(QFile::remove(m_home.FilePath(QStringLiteral("Images/CAM1/20240101_090000_000.jpg"))));
    AddPhoto(QStringLiteral("Patient/Ann/20240101_090000_000.jpg"), 51, 100);
    ASSERT_TRUE(backup.Backup(m_home.Path())) << qPrintable(backup.Error());
    EXPECT_EQ(backup.FilesCopied(), 3);
    EXPECT_EQ(backup.FilesLinked(), 5);
    EXPECT_NE(backup.Generation(), first);
    // Each generation stands alone and is whole.
    for (const QString& generation : CBackup::Generations(Dest())) {
        SCOPED_TRACE(qPrintable(generation));
        EXPECT_TRUE(backup.Verify(generation)) << qPrintable(backup.Problems().join(QLatin1Char('\n')));
    }
    // The removed photo is gone from the newest generation but stays in the first one.
    EXPECT_FALSE(QFileInfo::exists(Latest() + QStringLiteral("/Images/CAM1/20240101_090000_000.jpg")));
    EXPECT_EQ(ReadFile(Latest() + QStringLiteral("/Patient/Ann/20240101_090000_000.jpg")), Bytes(51, 100));
    EXPECT_TRUE(
        QFileInfo::exists(Dest() + QLatin1Char('/') + first + QStringLiteral("/Images/CAM1/20240101_090000_000.jpg")));

    ASSERT_TRUE(backup.Backup(m_home.Path()));
    EXPECT_EQ(backup.FilesCopied(), 1);
    const QStringList kept = CBackup::Generations(Dest());
    EXPECT_EQ(kept.size(), 2);
    EXPECT_FALSE(kept.contains(first));
    // The destination holds only the kept generation folders; Hidden makes sure nothing hidden is
    // left over either.
    EXPECT_EQ(QDir(Dest()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), kept);
}

TEST_F(BackupTest, KeptGenerationsFollowTheDataFolderSetting)
{
    // No SetKeep call here, so the count of kept generations comes from this data-folder setting.
    ASSERT_TRUE(m_home.Data().Settings().Set(QLatin1String(CBackup::KeepKey), QStringLiteral("1")));
    CBackup backup(Dest());
    ASSERT_TRUE(backup.Backup(m_home.Path()));
    ASSERT_TRUE(backup.Backup(m_home.Path()));
    EXPECT_EQ(CBackup::Generations(Dest()), QStringList{backup.Generation()});
}

// Three damages in one generation, one of each kind. Verify reports them in Problems while Error
// stays empty.
TEST_F(BackupTest, VerifyNamesEveryChangedTruncatedOrMissingFile)
{
    CBackup backup(Dest());
    ASSERT_TRUE(backup.Backup(m_home.Path()));
    const QString root = Latest();
    const QString a = QStringLiteral("Images/CAM1/20240101_090001_000.jpg");
    const QString b = QStringLiteral("Images/CAM1/20240101_090002_000.jpg");
    const QString c = QStringLiteral("Patient/张三/20240102_100000_000.jpg");
    // Replaced, not written in place: a copy is a hard link shared with other generations.
    QByteArray changed = ReadFile(root + QLatin1Char('/') + a);
    // Flips the lowest bit of byte 100, so the size stays 20000 and only the content differs.
    changed[100] = static_cast<char>(changed[100] ^ 1);
    ASSERT_TRUE(QFile::remove(root + QLatin1Char('/') + a));
    ASSERT_TRUE(WriteFile(root + QLatin1Char('/') + a, changed));
    QFile truncated(root + QLatin1Char('/') + b);
    // Cuts the file from 20000 to 5000 bytes, which the expected "truncated" line reports as "5000
    // of 20000 bytes".
    ASSERT_TRUE(truncated.resize(5000));
    ASSERT_TRUE(QFile::remove(root + QLatin1Char('/') + c));

    EXPECT_FALSE(backup.Verify());
    EXPECT_TRUE(backup.Error().isEmpty());
    EXPECT_EQ(backup.Problems(), (QStringList{QStringLiteral("changed: ") + a,
                                              QStringLiteral("truncated: %1 (5000 of 20000 bytes)").arg(b),
                                              QStringLiteral("missing: ") + c}));
    // The photos in the data folder are what they were.
    EXPECT_EQ(ReadFile(m_home.FilePath(a)), Bytes(1, 20000));
}

TEST_F(BackupTest, VerifyFindsADamagedDatabaseCopyAndACutManifest)
{
    CBackup backup(Dest());
    ASSERT_TRUE(backup.Backup(m_home.Path()));
    const QString manifest = Latest() + QStringLiteral("/MANIFEST");
    const QByteArray text = ReadFile(manifest);
    // A manifest cut to half its length makes Verify fail through Error, not through Problems. The
    // whole manifest is written back before the next check.
    ASSERT_TRUE(WriteFile(manifest, text.left(text.size() / 2)));
    EXPECT_FALSE(backup.Verify());
    EXPECT_TRUE(backup.Error().contains(QStringLiteral("cut short"))) << qPrintable(backup.Error());
    ASSERT_TRUE(WriteFile(manifest, text));

    QFile database(Latest() + QStringLiteral("/appinfo.adb"));
    ASSERT_TRUE(database.open(QIODevice::ReadWrite));
    database.seek(5000);
    // Overwrites 2000 bytes at offset 5000 of the database copy without changing its size.
    // value(0) gives an empty string if Problems is empty, so the check also fails when nothing is
    // found.
    database.write(QByteArray(2000, '\x55'));
    database.close();
    EXPECT_FALSE(backup.Verify());
    EXPECT_EQ(backup.Problems().value(0), QStringLiteral("changed: appinfo.adb"));
}

TEST_F(BackupTest, RestoreRefusesAFolderThatIsNotEmptyAndTouchesNothingThere)
{
    CBackup backup(Dest());
    ASSERT_TRUE(backup.Backup(m_home.Path()));
    QTemporaryDir target;
    // A target holding only a hidden file must still count as not empty. The Hidden flag below is
    // needed to see that the file stays.
    ASSERT_TRUE(WriteFile(target.filePath(QStringLiteral(".hidden")), "keep me"));
    EXPECT_FALSE(backup.Restore(QString(), target.path()));
    EXPECT_TRUE(backup.Error().contains(QStringLiteral("is not empty"))) << qPrintable(backup.Error());
    EXPECT_EQ(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral(".hidden")});
    // The data folder itself is never a restore target.
    EXPECT_FALSE(backup.Restore(QString(), m_home.Path()));
}

TEST_F(BackupTest, RestoreOfADamagedBackupGivesBackEverythingElseAndNamesTheDamage)
{
    CBackup backup(Dest());
    ASSERT_TRUE(backup.Backup(m_home.Path()));
    const QString photo = Latest() + QStringLiteral("/Patient/Ann/20240101_090000_000.jpg");
    ASSERT_TRUE(QFile::remove(photo));
    // The only generation's copy of Ann's photo gets other bytes of the same size. Restore still
    // returns false, names it "damaged:" and writes every other file.
    ASSERT_TRUE(WriteFile(photo, Bytes(77, 20000)));
    QTemporaryDir target;
    EXPECT_FALSE(backup.Restore(QString(), target.path()));
    EXPECT_EQ(backup.Problems(), QStringList{QStringLiteral("damaged: Patient/Ann/20240101_090000_000.jpg")});
    EXPECT_TRUE(backup.Error().contains(QStringLiteral("1 damaged file of the backup is held")))
        << qPrintable(backup.Error());
    EXPECT_FALSE(QFileInfo::exists(target.filePath(QStringLiteral("Patient/Ann/20240101_090000_000.jpg"))));
    EXPECT_EQ(ReadFile(target.filePath(QStringLiteral("Patient/张三/20240102_100000_000.jpg"))), Bytes(9, 20000));
    EXPECT_EQ(DumpRows(target.filePath(QStringLiteral("appinfo.adb"))),
              DumpRows(m_home.FilePath(QStringLiteral("appinfo.adb"))));
}

TEST_F(BackupTest, ClearErrorsForMissingFoldersAndUnknownGenerations)
{
    QTemporaryDir empty;
    const QString missing = Dest() + QStringLiteral("/nowhere");
    // Each case builds a CBackup on its own destination and expects its call to fail with exactly
    // this error text.
    const struct
    {
        const char* name;
        std::function<bool(CBackup&)> run;
        QString dest;
        QString error;
    } cases[] = {
        {"backup into a missing folder", [this](CBackup& b) { return b.Backup(m_home.Path()); }, missing,
         QStringLiteral("The backup folder %1 does not exist.").arg(missing)},
        {"verify of a missing folder", [](CBackup& b) { return b.Verify(); }, missing,
         QStringLiteral("The backup folder %1 does not exist.").arg(missing)},
        {"verify of a folder with no backup", [](CBackup& b) { return b.Verify(); }, empty.path(),
         QStringLiteral("There is no backup in %1.").arg(empty.path())},
        {"restore of an unknown generation",
         [&empty](CBackup& b) {
             // No generation has this name, and the target under the empty folder does not exist.
             return b.Restore(QStringLiteral("quillmark-x"), empty.filePath(QStringLiteral("new")));
         },
         Dest(), QStringLiteral("There is no backup named quillmark-x in %1.").arg(Dest())},
        {"backup of a folder without a database", [&empty](CBackup& b) { return b.Backup(empty.path()); }, Dest(),
         QStringLiteral("There is no Quillmark database in %1.").arg(empty.path())},
        {"backup into the data folder", [this](CBackup& b) { return b.Backup(m_home.Path()); },
         m_home.FilePath(QStringLiteral("Images")),
         QStringLiteral("The backup folder %1 is inside the data folder.")
             .arg(m_home.FilePath(QStringLiteral("Images")))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBackup backup(c.dest);
        EXPECT_FALSE(c.run(backup));
        EXPECT_EQ(backup.Error(), c.error);
    }
    // None of the failing calls created the missing backup folder.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// A PC whose photos live in a practice folder backs up those photos with its own database; a PC of a
// practice server has no database here to copy, and is told where its records are.
TEST_F(BackupTest, APracticeFoldersPhotosAreBackedUpAndAServerPcIsToldWhereItsRecordsAre)
{
    QTemporaryDir share;
    ASSERT_TRUE(WriteFile(share.filePath(QStringLiteral("Patient/Bo/20240103_080000_000.jpg")), Bytes(31, 4000)));
    ASSERT_TRUE(WriteFile(share.filePath(QStringLiteral("Images/CAM2/20240103_080000_000.jpg")), Bytes(32, 4000)));
    CDatabaseLocation location(m_home.Path());
    // The photos in the share are expected back in the restored folder, and Ann's folder from the
    // data folder is not.
    ASSERT_TRUE(location.SetPracticeFolder(share.path()));
    CBackup backup(Dest());
    ASSERT_TRUE(backup.Backup(m_home.Path())) << qPrintable(backup.Error());
    QTemporaryDir parent;
    const QString restored = parent.filePath(QStringLiteral("home"));
    ASSERT_TRUE(backup.Restore(QString(), restored)) << qPrintable(backup.Error());
    EXPECT_EQ(ReadFile(restored + QStringLiteral("/Patient/Bo/20240103_080000_000.jpg")), Bytes(31, 4000));
    EXPECT_EQ(ReadFile(restored + QStringLiteral("/Images/CAM2/20240103_080000_000.jpg")), Bytes(32, 4000));
    EXPECT_FALSE(QFileInfo::exists(restored + QStringLiteral("/Patient/Ann")));

    QString why;
    // Once the location names a server, the backup fails with this message and adds no generation,
    // as the count taken before shows.
    ASSERT_TRUE(location.SetServer(QStringLiteral("postgresql://quillmark@server/practice"), why)) << qPrintable(why);
    const int before = CBackup::Generations(Dest()).size();
    EXPECT_FALSE(backup.Backup(m_home.Path()));
    EXPECT_EQ(backup.Error(), QStringLiteral("This PC keeps its records on the practice server "
                                             "postgresql://quillmark@server/practice: back up that server's "
                                             "database where it runs (pg_dump), together with the practice folder."));
    EXPECT_EQ(CBackup::Generations(Dest()).size(), before);
}

// Photos always come back under Images: a photo root that was a folder elsewhere is named.
TEST_F(BackupTest, RestoreNamesAPhotoRootSetElsewhere)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(WriteFile(elsewhere.filePath(QStringLiteral("CAM7/20240105_080000_000.jpg")), Bytes(70, 3000)));
    // The photo root points outside the data folder. After restore its CAM7 photo sits under
    // Images, the data folder's own CAM1 is absent, and Note names both places.
    ASSERT_TRUE(m_home.Data().Settings().Set(EParam::HttpPath, elsewhere.path()));
    CBackup backup(Dest());
    ASSERT_TRUE(backup.Backup(m_home.Path())) << qPrintable(backup.Error());
    QTemporaryDir parent;
    const QString restored = parent.filePath(QStringLiteral("home"));
    ASSERT_TRUE(backup.Restore(QString(), restored)) << qPrintable(backup.Error());
    EXPECT_EQ(ReadFile(restored + QStringLiteral("/Images/CAM7/20240105_080000_000.jpg")), Bytes(70, 3000));
    EXPECT_FALSE(QFileInfo::exists(restored + QStringLiteral("/Images/CAM1")));
    EXPECT_EQ(backup.Note(), QStringLiteral("The photo root setting names %1; the restored photos are in %2.")
                                 .arg(elsewhere.path(), restored + QStringLiteral("/Images")));
}

TEST_F(BackupTest, AuditTrailComesBackWithItsHead)
{
    CAuditLog& log = m_home.Data().Audit();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(log.Record(CAuditAction::Login));
    CBackup backup(Dest());
    ASSERT_TRUE(backup.Backup(m_home.Path())) << qPrintable(backup.Error());
    QFile manifest(Latest() + QLatin1Char('/') + QLatin1String(CBackupManifest::FileName));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    // The leading newline anchors the match at the start of a manifest line, and 3 matches the
    // three Login records.
    EXPECT_TRUE(manifest.readAll().contains("\naudit-head 3 "));
    ASSERT_TRUE(backup.Verify()) << qPrintable(backup.Error() + backup.Problems().join(QLatin1Char('\n')));

    QTemporaryDir restoreParent;
    const QString restored = restoreParent.filePath(QStringLiteral("home"));
    ASSERT_TRUE(backup.Restore(QString(), restored)) << qPrintable(backup.Error());
    CADODatabase db;
    QString error;
    ASSERT_TRUE(db.OpenFile(restored + QStringLiteral("/appinfo.adb"), error)) << qPrintable(error);
    // The restored database is opened with the head path derived from its new location. Verify
    // must find the chain whole with all 3 rows.
    CAuditLog restoredLog(db, CAuditLog::HeadPathFor(restored + QStringLiteral("/appinfo.adb")));
    const CAuditChain::SResult result = restoredLog.Verify();
    EXPECT_TRUE(result.Ok()) << qPrintable(result.Describe());
    EXPECT_EQ(result.rows, 3);
}
