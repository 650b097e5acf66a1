// Backups that meet damage on disk, names of every byte a file name may hold, links and files that
// are not photos, and folders a backup must refuse. Damage is done to the real files of a backup.
#include "BackupTestSupport.h"
#include "CTempDataFolder.h"
#include "backup/CBackup.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace backup_test;

namespace {
QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

bool WriteBytes(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    return ::close(fd) == 0 && ok;
}

// Everything below `root` by its name's bytes: "file <sha-256>", "link <target>", "folder".
void Walk(const QByteArray& root, const QByteArray& prefix, QMap<QByteArray, QByteArray>& out)
{
    DIR* dir = ::opendir(root.constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = root + '/' + name;
        struct stat st;
        if (::lstat(path.constData(), &st) != 0)
            continue;
        if (S_ISLNK(st.st_mode)) {
            QByteArray target(4096, '\0');
            const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
            out.insert(prefix + name, "link " + target.left(qMax<ssize_t>(0, n)));
        } else if (S_ISDIR(st.st_mode)) {
            out.insert(prefix + name, "folder");
            Walk(path, prefix + name + '/', out);
        } else {
            QFile file;
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            QByteArray bytes;
            if (fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
                bytes = file.readAll();
            out.insert(prefix + name, "file " + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        }
    }
    ::closedir(dir);
}

// Every entry below `root` but the database, which a restore writes as a copy of its own.
QMap<QByteArray, QByteArray> Tree(const QString& root)
{
    QMap<QByteArray, QByteArray> out;
    Walk(Native(root), QByteArray(), out);
    out.remove("appinfo.adb");
    return out;
}

// Changes one byte of a file where it lies, as a failing disk would: the file keeps its size and
// its modification time, and every generation sharing it sees the change.
bool FlipByte(const QString& path, qint64 offset)
{
    struct stat st;
    const QByteArray native = Native(path);
    if (::stat(native.constData(), &st) != 0)
        return false;
    const int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    char c = 0;
    bool ok = ::pread(fd, &c, 1, offset) == 1;
    c = static_cast<char>(c ^ 0x10);
    ok = ok && ::pwrite(fd, &c, 1, offset) == 1;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ok = ::futimens(fd, times) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

class BackupDamageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dest.isValid());
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(WriteFile(m_home.FilePath(Photo(i)), Bytes(i, 200000)));
        ASSERT_TRUE(WriteFile(m_home.FilePath(QStringLiteral("Patient/Ann/a.jpg")), Bytes(10, 30000)));
    }

    static QString Photo(int i) { return QStringLiteral("Images/CAM1/20240101_09000%1_000.jpg").arg(i); }
    QString Dest() const { return m_dest.path(); }
    QString Generation(int i) const
    {
        return Dest() + QLatin1Char('/') +
               CBackup::Generations(Dest()).value(i < 0 ? i + CBackup::Generations(Dest()).size() : i);
    }
    static QString Report(const CBackup& backup)
    {
        return backup.Error() + QLatin1Char(' ') + backup.Problems().join(QLatin1Char(' '));
    }

    CTempDataFolder m_home;
    QTemporaryDir m_dest;
};
} // namespace

// A byte changed in a linked copy is in every generation that shares it: the next backup copies
// the photo again from the data folder instead of linking the damage into one more generation.
TEST_F(BackupDamageTest, ADamagedCopyIsNeverLinkedIntoTheNextGeneration)
{
    CBackup backup(Dest());
    ASSERT_TRUE(backup.Backup(m_home.Path())) << qPrintable(backup.Error());
    const struct
    {
        const char* name;
        qint64 offset;
    } cases[] = {
        {"near the start", 100},
        {"in the middle", 100000},
        {"near the end", 200000 - 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read whole just now: the next backup only samples what it links.
        ASSERT_TRUE(backup.Verify()) << qPrintable(Report(backup));
        ASSERT_TRUE(FlipByte(Generation(-1) + QLatin1Char('/') + Photo(1), c.offset));
        ASSERT_TRUE(backup.Backup(m_home.Path())) << qPrintable(backup.Error());
        EXPECT_TRUE(backup.Verify()) << qPrintable(Report(backup));
        EXPECT_EQ(ReadFile(Generation(-1) + QLatin1Char('/') + Photo(1)), Bytes(1, 200000));
    }
}

// Damage that a sample cannot catch: once the generation a backup links from holds links that were
// not read whole since they were made, the backup reads them whole before it links them.
TEST_F(BackupDamageTest, LinksFromAGenerationNotReadWholeSinceAreCheckedInFull)
{
    CBackup backup(Dest());
    ASSERT_TRUE(backup.Backup(m_home.Path()));
    ASSERT_TRUE(backup.Backup(m_home.Path()));
    EXPECT_GE(backup.FilesLinked(), 5);
    // Between the samples a backup takes of each file (start, middle, end).
    ASSERT_TRUE(FlipByte(Generation(-1) + QLatin1Char('/') + Photo(2), 60000));
    ASSERT_TRUE(FlipByte(Generation(-1) + QStringLiteral("/Patient/Ann/a.jpg"), 9000));
    ASSERT_TRUE(backup.Backup(m_home.Path())) << qPrintable(backup.Error());
    EXPECT_TRUE(backup.Verify()) << qPrintable(Report(backup));
    EXPECT_EQ(ReadFile(Generation(-1) + QLatin1Char('/') + Photo(2)), Bytes(2, 200000));
    EXPECT_EQ(ReadFile(Generation(-1) + QStringLiteral("/Patient/Ann/a.jpg")), Bytes(10, 30000));
}

// Restore gives back every whole file, takes a damaged one's intact copy from another generation,
// and names what no generation holds whole.
TEST_F(BackupDamageTest, RestoreTakesIntactCopiesFromOtherGenerationsAndNamesTheRest)
{
    CBackup backup(Dest());
    ASSERT_TRUE(backup.Backup(m_home.Path()));
    ASSERT_TRUE(WriteFile(m_home.FilePath(QStringLiteral("Images/CAM1/new.jpg")), Bytes(20, 5000)));
    ASSERT_TRUE(backup.Backup(m_home.Path()));
    const QString latest = Generation(-1);
    // The latest generation's own copy of an old photo, damaged (the first generation's is whole),
    // and a photo only the latest generation holds, damaged too.
    ASSERT_TRUE(QFile::remove(latest + QLatin1Char('/') + Photo(3)));
    ASSERT_TRUE(WriteFile(latest + QLatin1Char('/') + Photo(3), Bytes(99, 200000)));
    ASSERT_TRUE(FlipByte(latest + QStringLiteral("/Images/CAM1/new.jpg"), 7));

    QTemporaryDir parent;
    const QString restored = parent.filePath(QStringLiteral("home"));
    EXPECT_FALSE(backup.Restore(QString(), restored));
    EXPECT_EQ(backup.Problems(), QStringList{QStringLiteral("damaged: Images/CAM1/new.jpg")});
    EXPECT_TRUE(backup.Error().contains(QStringLiteral("1 damaged file"))) << qPrintable(backup.Error());
    EXPECT_EQ(ReadFile(restored + QLatin1Char('/') + Photo(3)), Bytes(3, 200000));
    EXPECT_FALSE(QFileInfo::exists(restored + QStringLiteral("/Images/CAM1/new.jpg")));
    auto expected = Tree(m_home.Path());
    expected.remove("Images/CAM1/new.jpg");
    EXPECT_TRUE(QFileInfo::exists(restored + QStringLiteral("/appinfo.adb")));
    EXPECT_EQ(Tree(restored), expected);
    EXPECT_EQ(backup.FilesCopied(), 6);
}

// Every byte a name may hold on this system (all but '/' and NUL), names that are not UTF-8, and
// the characters the manifest itself uses: backed up, verified and restored under the exact bytes.
TEST_F(BackupDamageTest, NamesOfEveryByteComeBackExactly)
{
    const QByteArray camera = Native(m_home.FilePath(QStringLiteral("Images/CAM1")));
    int seed = 100;
    for (int b = 1; b < 256; ++b) {
        if (b == '/')
            continue;
        ASSERT_TRUE(WriteBytes(camera + "/n" + char(b) + ".jpg", Bytes(seed++, 50))) << b;
    }
    const QList<QByteArray> names = {"\xC3\x28.jpg", "\xE2\x82.jpg", "\xED\xA0\x80.jpg", "\xF0\x9F\x98\x80.jpg",
                                     "%41.jpg",      "%.jpg",        "a\\b\\..\\c.jpg",  " lead and trail ",
                                     "end\\",        "\x7F",         "..\x01",           "line\r\nbreak"};
    for (const QByteArray& name : names)
        ASSERT_TRUE(WriteBytes(camera + '/' + name, Bytes(seed++, 70))) << name.toHex().constData();
    const QByteArray odd = Native(m_home.FilePath(QStringLiteral("Patient"))) + "/\xFF\xFE back\\slash";
    ASSERT_EQ(::mkdir(odd.constData(), 0755), 0);
    ASSERT_TRUE(WriteBytes(odd + "/\x80.jpg", Bytes(seed++, 90)));

    CBackup backup(Dest());
    ASSERT_TRUE(backup.Backup(m_home.Path())) << qPrintable(backup.Error());
    EXPECT_EQ(backup.FilesCopied(), 1 + 5 + 254 + names.size() + 1);
    ASSERT_TRUE(backup.Verify()) << qPrintable(Report(backup));
    // A second generation reads the first one's manifest to link.
    ASSERT_TRUE(backup.Backup(m_home.Path())) << qPrintable(backup.Error());
    EXPECT_EQ(backup.FilesCopied() + backup.FilesLinked(), 1 + 5 + 254 + names.size() + 1);
    ASSERT_TRUE(backup.Verify()) << qPrintable(Report(backup));

    QTemporaryDir parent;
    const QString restored = parent.filePath(QStringLiteral("home"));
    ASSERT_TRUE(backup.Restore(QString(), restored)) << qPrintable(Report(backup));
    EXPECT_EQ(Tree(restored), Tree(m_home.Path()));
}

// Links are kept as links (never followed), names beginning ".upload-" are files like any other,
// and what is neither file, folder nor link stops the backup with its name.
TEST_F(BackupDamageTest, LinksAndHiddenNamesAreKeptAndOtherKindsAreNamed)
{
    QTemporaryDir outside;
    ASSERT_TRUE(WriteFile(outside.filePath(QStringLiteral("x.jpg")), "outside"));
    ASSERT_TRUE(QFile::link(QStringLiteral("20240101_090000_000.jpg"),
                            m_home.FilePath(QStringLiteral("Images/CAM1/same.jpg"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("CAM1"), m_home.FilePath(QStringLiteral("Images/CAM2"))));
    ASSERT_TRUE(QFile::link(outside.path(), m_home.FilePath(QStringLiteral("Patient/Elsewhere"))));
    ASSERT_TRUE(WriteFile(m_home.FilePath(QStringLiteral("Images/CAM1/.upload-abc123")), "a name like any other"));
    ASSERT_TRUE(WriteFile(m_home.FilePath(QStringLiteral("Patient/Ann/.upload-x.jpg")), "hidden"));

    CBackup backup(Dest());
    ASSERT_TRUE(backup.Backup(m_home.Path())) << qPrintable(backup.Error());
    ASSERT_TRUE(backup.Verify()) << qPrintable(Report(backup));
    // A link whose target changed is no longer what the backup holds.
    const QString link = Generation(-1) + QStringLiteral("/Images/CAM2");
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(QStringLiteral("CAM9"), link));
    EXPECT_FALSE(backup.Verify());
    EXPECT_EQ(backup.Problems(), QStringList{QStringLiteral("changed: Images/CAM2")});
    ASSERT_TRUE(backup.Backup(m_home.Path())) << qPrintable(backup.Error());

    QTemporaryDir parent;
    const QString restored = parent.filePath(QStringLiteral("home"));
    ASSERT_TRUE(backup.Restore(QString(), restored)) << qPrintable(Report(backup));
    const auto back = Tree(restored);
    EXPECT_EQ(back, Tree(m_home.Path()));
    EXPECT_EQ(back.value("Images/CAM2"), "link CAM1");

    ASSERT_EQ(::mkfifo(Native(m_home.FilePath(QStringLiteral("Images/CAM1/pipe.jpg"))).constData(), 0600), 0);
    const QStringList before = CBackup::Generations(Dest());
    EXPECT_FALSE(backup.Backup(m_home.Path()));
    EXPECT_EQ(backup.Error(), QStringLiteral("%1 is not a file, a folder or a link: nothing was backed up.")
                                  .arg(m_home.FilePath(QStringLiteral("Images/CAM1/pipe.jpg"))));
    EXPECT_EQ(CBackup::Generations(Dest()), before);
}

// The backup folder inside a photo root set outside the data folder would copy itself into every
// generation, and the photo service would hand it out.
TEST_F(BackupDamageTest, ABackupFolderInsideThePhotoRootIsRefused)
{
    QTemporaryDir photos;
    ASSERT_TRUE(WriteFile(photos.filePath(QStringLiteral("CAM1/a.jpg")), "a"));
    ASSERT_TRUE(m_home.Data().Settings().Set(EParam::HttpPath, photos.path()));
    for (const QString& dest : {photos.path(), photos.filePath(QStringLiteral("CAM1/backups"))}) {
        SCOPED_TRACE(qPrintable(dest));
        ASSERT_TRUE(QDir().mkpath(dest));
        CBackup backup(dest);
        EXPECT_FALSE(backup.Backup(m_home.Path()));
        EXPECT_EQ(backup.Error(),
                  QStringLiteral("The backup folder %1 is inside the photo root %2.").arg(dest, photos.path()));
        EXPECT_TRUE(CBackup::Generations(dest).isEmpty());
    }
}

TEST_F(BackupDamageTest, RestoreIntoAFileSaysWhatItIs)
{
    CBackup backup(Dest());
    ASSERT_TRUE(backup.Backup(m_home.Path()));
    QTemporaryDir parent;
    const QString file = parent.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(WriteFile(file, "x"));
    EXPECT_FALSE(backup.Restore(QString(), file));
    EXPECT_EQ(backup.Error(),
              QStringLiteral("%1 is a file, not a folder: restore into an empty or new folder.").arg(file));
    EXPECT_EQ(ReadFile(file), "x");
}
