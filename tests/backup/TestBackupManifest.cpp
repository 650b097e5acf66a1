#include "backup/CBackupManifest.h"
#include "backup/CSha256.h"

#include <gtest/gtest.h>

namespace {
CBackupManifest::SEntry Entry(const QString& path, qint64 size)
{
    CBackupManifest::SEntry entry;
    entry.strPath = path;
    entry.nSize = size;
    entry.nModified = 1700000000123;
    entry.sha256 = QByteArray(64, 'a');
    return entry;
}
} // namespace

TEST(BackupManifest, KeepsEveryNameThroughTextAndBack)
{
    CBackupManifest manifest;
    manifest.m_entries = {Entry(QStringLiteral("appinfo.adb"), 4096),
                          Entry(QStringLiteral("Patient/张三 and 100%/a b.jpg"), 0),
                          Entry(QStringLiteral("Images/CAM1/line\nbreak%0A.jpg"), 12)};
    CBackupManifest read;
    QString error;
    ASSERT_TRUE(read.Parse(manifest.Serialize(), error)) << qPrintable(error);
    ASSERT_EQ(read.m_entries.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read.m_entries[i].strPath, manifest.m_entries[i].strPath);
        EXPECT_EQ(read.m_entries[i].nSize, manifest.m_entries[i].nSize);
        EXPECT_EQ(read.m_entries[i].nModified, manifest.m_entries[i].nModified);
        EXPECT_EQ(read.m_entries[i].sha256, manifest.m_entries[i].sha256);
    }
}

TEST(BackupManifest, RefusesDamagedCutShortAndEscapingManifests)
{
    CBackupManifest good;
    good.m_entries = {Entry(QStringLiteral("Images/a.jpg"), 1), Entry(QStringLiteral("Images/b.jpg"), 2)};
    const QByteArray text = good.Serialize();
    const QByteArray hash(64, 'a');
    const struct
    {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"empty", QByteArray()},
        {"cut inside the last line", text.left(text.size() - 3)},
        {"cut after a file line", text.left(text.indexOf("Images/b.jpg"))},
        {"a line lost", QByteArray(text).replace(QByteArray(hash + " 1 1700000000123 Images/a.jpg\n"), "")},
        {"another format", QByteArray(text).replace("quillmark-backup-manifest 1", "something else")},
        {"short hash", QByteArray(text).replace(QByteArray(hash + " 1 "), "abc 1 ")},
        {"bad size", QByteArray(text).replace(QByteArray(hash + " 1 "), QByteArray(hash + " x "))},
        {"parent path", QByteArray(text).replace("Images/a.jpg", "../../etc/passwd")},
        {"absolute path", QByteArray(text).replace("Images/a.jpg", "/etc/passwd")},
        {"empty segment", QByteArray(text).replace("Images/a.jpg", "Images//a.jpg")},
        {"escaped parent", QByteArray(text).replace("Images/a.jpg", "Images/%2E%2E/%2E%2E/x")},
        {"bad escape", QByteArray(text).replace("Images/a.jpg", "Images/%zz.jpg")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBackupManifest manifest;
        QString error;
        EXPECT_FALSE(manifest.Parse(c.text, error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(manifest.m_entries.isEmpty());
    }
}

TEST(BackupSha256, GivesTheStandardDigestsHoweverTheBytesArrive)
{
    CSha256 hash;
    EXPECT_EQ(hash.HexDigest(), QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    hash.Add("a", 1);
    hash.Add("bc", 2);
    EXPECT_EQ(hash.HexDigest(), QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    const QByteArray million(1000000, 'a');
    hash.Add(million.constData(), 333333);
    hash.Add(million.constData() + 333333, million.size() - 333333);
    EXPECT_EQ(hash.HexDigest(), QByteArray("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"));
}
