/*
 * Checks that CBackupManifest turns its entry list into text with Serialize and back with Parse
 * without loss. It also checks that Parse reads the older format-1 text, and that it refuses
 * damaged or unsafe text while leaving no entries behind. Entries sit one per line between a
 * header line and an end line that carries the count, as the hand-built format-1 text shows. The
 * audit head travels in the same text without counting as an entry, and CSha256 is checked against
 * standard digests with its input split at arbitrary points.
 */
#include "backup/CBackupManifest.h"
#include "backup/CSha256.h"

#include <gtest/gtest.h>

namespace {
// Every field but path and size is fixed, so the refusal cases below can find an entry's exact
// line: hash, size, modified time and path joined by spaces.
CBackupManifest::SEntry Entry(const QByteArray& path, qint64 size)
{
    CBackupManifest::SEntry entry;
    entry.path = path;
    entry.nSize = size;
    entry.nModified = 1700000000123;
    // This is 64 hex characters, the length of a SHA-256 hex digest; a shorter value is refused on
    // reading.
    entry.sha256 = QByteArray(64, 'a');
    return entry;
}
} // namespace

// Every byte but NUL may stand in a name on Unix, whether or not the name is UTF-8; links keep
// their targets.
TEST(BackupManifest, KeepsEveryNameThroughTextAndBack)
{
    CBackupManifest manifest;
    manifest.m_entries = {Entry("appinfo.adb", 4096), Entry("Patient/\xE5\xBC\xA0 and 100%/a b.jpg", 0),
                          Entry("Images/CAM1/line\nbreak%0A.jpg", 12), Entry("Images/back\\slash\\", 3),
                          Entry("Images/\xFF\xFE not utf-8 \xC3", 5)};
    QByteArray every;
    // Bytes 1 to 255 are used, except the slash, which separates path segments; NUL is left out
    // because a name cannot hold it, and an escaped NUL is refused.
    for (int b = 1; b < 256; ++b) {
        if (b != '/')
            every += char(b);
    }
    manifest.m_entries.append(Entry("Images/" + every, 7));
    CBackupManifest::SEntry link = Entry("Images/CAM2", 0);
    link.bLink = true;
    // A link carries no hash, and its target, unlike a path, may climb with .. and is still read
    // back unchanged.
    link.sha256.clear();
    link.linkTarget = "../elsewhere/with space\\and %25 " + every;
    manifest.m_entries.append(link);
    const QByteArray text = manifest.Serialize();
    // One line per entry, whatever the names hold.
    EXPECT_EQ(text.count('\n'), manifest.m_entries.size() + 2);
    CBackupManifest read;
    QString error;
    ASSERT_TRUE(read.Parse(text, error)) << qPrintable(error);
    ASSERT_EQ(read.m_entries.size(), manifest.m_entries.size());
    for (qsizetype i = 0; i < read.m_entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.m_entries[i].path, manifest.m_entries[i].path);
        EXPECT_EQ(read.m_entries[i].nSize, manifest.m_entries[i].nSize);
        EXPECT_EQ(read.m_entries[i].nModified, manifest.m_entries[i].nModified);
        EXPECT_EQ(read.m_entries[i].sha256, manifest.m_entries[i].sha256);
        EXPECT_EQ(read.m_entries[i].bLink, manifest.m_entries[i].bLink);
        EXPECT_EQ(read.m_entries[i].linkTarget, manifest.m_entries[i].linkTarget);
    }
}

// Manifests written before links and escaped backslashes read as they always did, and so does one
// whose writer left a backslash unescaped.
TEST(BackupManifest, ReadsTheFirstFormat)
{
    const QByteArray hash(64, 'b');
    // In format 1, %25 still reads as a percent sign, while the lone backslash in x\y is kept as
    // it stands rather than taken as an escape.
    const QByteArray text = "quillmark-backup-manifest 1\n" + hash + " 3 1700000000000 Images/a b/c%25.jpg\n" + hash +
                            " 4 1700000000000 Images/x\\y.jpg\nend 2\n";
    CBackupManifest read;
    QString error;
    ASSERT_TRUE(read.Parse(text, error)) << qPrintable(error);
    ASSERT_EQ(read.m_entries.size(), 2);
    EXPECT_EQ(read.m_entries[0].path, "Images/a b/c%.jpg");
    EXPECT_EQ(read.m_entries[1].path, "Images/x\\y.jpg");
}

// Each text must make Parse fail with a message and leave m_entries empty, so a caller never acts
// on part of a manifest. The cut and lost-line cases show that the end line and its count reveal a
// truncated file. The path cases show that parent steps, absolute paths and empty segments are
// refused even when spelled with percent escapes.
TEST(BackupManifest, RefusesDamagedCutShortAndEscapingManifests)
{
    CBackupManifest good;
    good.m_entries = {Entry("Images/a.jpg", 1), Entry("Images/b.jpg", 2)};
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
        {"another format", QByteArray(text).replace("quillmark-backup-manifest 2", "something else")},
        {"a later format", QByteArray(text).replace("quillmark-backup-manifest 2", "quillmark-backup-manifest 3")},
        {"short hash", QByteArray(text).replace(QByteArray(hash + " 1 "), "abc 1 ")},
        {"bad size", QByteArray(text).replace(QByteArray(hash + " 1 "), QByteArray(hash + " x "))},
        {"parent path", QByteArray(text).replace("Images/a.jpg", "../../etc/passwd")},
        {"absolute path", QByteArray(text).replace("Images/a.jpg", "/etc/passwd")},
        {"empty segment", QByteArray(text).replace("Images/a.jpg", "Images//a.jpg")},
        {"escaped parent", QByteArray(text).replace("Images/a.jpg", "Images/%2E%2E/%2E%2E/x")},
        {"bad escape", QByteArray(text).replace("Images/a.jpg", "Images/%zz.jpg")},
        {"cut escape", QByteArray(text).replace("Images/a.jpg", "Images/a.jpg%4")},
        {"escaped NUL", QByteArray(text).replace("Images/a.jpg", "Images/a%00.jpg")},
        {"link without a target", QByteArray(text).replace(QByteArray(hash + " 1 "), "link  ")},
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

// The expected values are the standard digests of empty input, abc and a million a's. The last is
// the digest of the million bytes alone, so each HexDigest call starts the next hash afresh. The
// split at 333333 falls inside a 64-byte block.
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

TEST(BackupManifest, KeepsTheAuditHeadOutsideTheFileCount)
{
    CBackupManifest manifest;
    manifest.m_entries = {Entry("appinfo.adb", 4096)};
    // The head's content is opaque here; what matters is that it round-trips and is not counted
    // among the entries.
    manifest.m_auditHead = "42 " + QByteArray(64, 'c');
    CBackupManifest read;
    QString error;
    ASSERT_TRUE(read.Parse(manifest.Serialize(), error)) << qPrintable(error);
    EXPECT_EQ(read.m_entries.size(), 1);
    EXPECT_EQ(read.m_auditHead, manifest.m_auditHead);
    // A manifest without one reads as before.
    manifest.m_auditHead.clear();
    // The same object is parsed again, so Parse must clear a head left over from the previous
    // text.
    ASSERT_TRUE(read.Parse(manifest.Serialize(), error)) << qPrintable(error);
    EXPECT_TRUE(read.m_auditHead.isEmpty());
}
