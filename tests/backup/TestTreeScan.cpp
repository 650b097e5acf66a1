// The list a backup starts from: every file and link of a photo tree under its exact name, links
// never followed, and what no backup can keep told apart.
#include "backup/CTreeScan.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Creates the parent folders first, then writes; returns true only when the file opened and every
// byte was written.
bool Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Turns a scan entry into one comparable line: files and other entries end in their kind, and
// links end in their stored target.
QByteArray Describe(const CTreeScan::SFile& file)
{
    switch (file.eKind) {
    case CTreeScan::EKind::File:
        return file.path + " file";
    case CTreeScan::EKind::Link:
        return file.path + " -> " + file.linkTarget;
    case CTreeScan::EKind::Other:
        return file.path + " other";
    }
    // Reached only by an EKind value outside the three cases; such an entry is then described by
    // its path alone.
    return file.path;
}
} // namespace

TEST(TreeScan, ListsFilesAndLinksByTheirBytesAndNeverLeavesTheRoot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The photo root sits beside a folder outside it; the links below point from the root into
    // that outside folder, whose contents must never be listed.
    const QString root = dir.filePath(QStringLiteral("Images"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(Write(root + QStringLiteral("/CAM1/a.jpg"), "aaaa"));
    ASSERT_TRUE(Write(root + QStringLiteral("/CAM1/.hidden.jpg"), "hh"));
    ASSERT_TRUE(Write(root + QStringLiteral("/CAM1/2024/deep.jpg"), "deep!"));
    // Dot files, including a half-written upload name, are expected in the list like any other
    // file.
    ASSERT_TRUE(Write(root + QStringLiteral("/CAM1/.upload-x1y2"), "half an upload"));
    ASSERT_TRUE(Write(root + QStringLiteral("/张三/b.jpg"), "b"));
    ASSERT_TRUE(Write(outside + QStringLiteral("/secret.adb"), "not a photo"));
    // Created through the C API with raw bytes, so the name never passes through QString; the scan
    // must report it under those exact bytes.
    const QByteArray odd = QFile::encodeName(root) + "/CAM1/\xFF\\.jpg";
    const int fd = ::open(odd.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "xyz", 3), 3);
    ::close(fd);
    // Links to a file and to a folder outside: kept as links, never followed. A FIFO is told apart.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/secret.adb"), root + QStringLiteral("/CAM1/link.jpg")));
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/CAM2")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + QStringLiteral("/CAM1/pipe.jpg")).constData(), 0600), 0);
    QDir().mkpath(root + QStringLiteral("/Empty"));

    QList<CTreeScan::SFile> files;
    QList<QByteArray> unreadable;
    CTreeScan::Scan(root, "Images/", files, unreadable);
    // A root that does not exist adds nothing and is not reported as unreadable, as the empty list
    // checked below shows.
    CTreeScan::Scan(dir.filePath(QStringLiteral("missing")), "Patient/", files, unreadable);
    // Sorted by path so the comparison does not depend on the order in which the scan visits
    // entries.
    std::sort(files.begin(), files.end(),
              [](const CTreeScan::SFile& a, const CTreeScan::SFile& b) { return a.path < b.path; });
    EXPECT_TRUE(unreadable.isEmpty());

    QList<QByteArray> seen;
    for (const CTreeScan::SFile& file : files) {
        seen.append(Describe(file));
        if (file.eKind != CTreeScan::EKind::File)
            continue;
        struct stat st;
        // mid(6) drops the six-byte "Images" prefix but keeps its slash, giving the path relative
        // to the encoded root.
        ASSERT_EQ(::stat(QByteArray(QFile::encodeName(root) + file.path.mid(6)).constData(), &st), 0);
        EXPECT_EQ(file.nSize, qint64(st.st_size)) << file.path.constData();
        // Equal to what the manifests of earlier backups hold, or every photo would be copied again.
        EXPECT_EQ(file.nModified, qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
    }
    // Every file at any depth is listed, both links appear as links with their targets, and the
    // FIFO appears as other. No entry appears for the empty folder or for anything inside the
    // outside folder.
    EXPECT_EQ(seen, (QList<QByteArray>{"Images/CAM1/.hidden.jpg file", "Images/CAM1/.upload-x1y2 file",
                                       "Images/CAM1/2024/deep.jpg file", "Images/CAM1/a.jpg file",
                                       "Images/CAM1/link.jpg -> " + QFile::encodeName(outside) + "/secret.adb",
                                       "Images/CAM1/pipe.jpg other", "Images/CAM1/\xFF\\.jpg file",
                                       "Images/CAM2 -> " + QFile::encodeName(outside),
                                       "Images/\xE5\xBC\xA0\xE4\xB8\x89/b.jpg file"}));
}

// Only the root may be a link: the scan goes through it and lists entries under the given prefix
// rather than under the link's target.
TEST(TreeScan, ARootThatIsALinkIsFollowed)
{
    // A photo root set to a folder on another disk may be reached through a link.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(Write(dir.filePath(QStringLiteral("disk/CAM1/a.jpg")), "a"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("disk")), dir.filePath(QStringLiteral("Images"))));
    QList<CTreeScan::SFile> files;
    QList<QByteArray> unreadable;
    CTreeScan::Scan(dir.filePath(QStringLiteral("Images")), "Images/", files, unreadable);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.constFirst().path, "Images/CAM1/a.jpg");
    EXPECT_TRUE(unreadable.isEmpty());
}

TEST(TreeScan, AFolderThatCannotBeReadIsNamed)
{
    // Skipped when running as root, since root could read the locked folder and the expectation of
    // an unreadable folder could not hold.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    QTemporaryDir dir;
    ASSERT_TRUE(Write(dir.filePath(QStringLiteral("Images/CAM1/a.jpg")), "a"));
    ASSERT_TRUE(Write(dir.filePath(QStringLiteral("Images/CAM2/b.jpg")), "b"));
    const QByteArray locked = QFile::encodeName(dir.filePath(QStringLiteral("Images/CAM1")));
    // Mode 0 makes CAM1 unreadable for this user.
    ASSERT_EQ(::chmod(locked.constData(), 0), 0);
    QList<CTreeScan::SFile> files;
    QList<QByteArray> unreadable;
    CTreeScan::Scan(dir.filePath(QStringLiteral("Images")), "Images/", files, unreadable);
    ::chmod(locked.constData(), 0755);
    // The locked folder is named by its prefixed path, and the scan still goes on to list its
    // sibling.
    EXPECT_EQ(unreadable, QList<QByteArray>{"Images/CAM1"});
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.constFirst().path, "Images/CAM2/b.jpg");
}
