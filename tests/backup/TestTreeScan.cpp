// The file list a backup starts from: what it takes from a photo tree and what it must leave out.
#include "backup/CTreeScan.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
bool Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

TEST(TreeScan, ListsRegularFilesOnlyAndNeverLeavesTheRoot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.filePath(QStringLiteral("Images"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(Write(root + QStringLiteral("/CAM1/a.jpg"), "aaaa"));
    ASSERT_TRUE(Write(root + QStringLiteral("/CAM1/.hidden.jpg"), "hh"));
    ASSERT_TRUE(Write(root + QStringLiteral("/CAM1/2024/deep.jpg"), "deep!"));
    ASSERT_TRUE(Write(root + QStringLiteral("/CAM1/.upload-x1y2"), "half an upload"));
    ASSERT_TRUE(Write(root + QStringLiteral("/张三/b.jpg"), "b"));
    ASSERT_TRUE(Write(outside + QStringLiteral("/secret.adb"), "not a photo"));
    // Links to a file and to a folder outside, and a FIFO: none of them is a photo of this tree.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/secret.adb"), root + QStringLiteral("/CAM1/link.jpg")));
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/CAM2")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + QStringLiteral("/CAM1/pipe.jpg")).constData(), 0600), 0);
    QDir().mkpath(root + QStringLiteral("/Empty"));

    QList<CTreeScan::SFile> files;
    CTreeScan::Scan(root, QStringLiteral("Images/"), QStringLiteral(".upload-"), files);
    CTreeScan::Scan(dir.filePath(QStringLiteral("missing")), QStringLiteral("Patient/"), QString(), files);
    std::sort(files.begin(), files.end(),
              [](const CTreeScan::SFile& a, const CTreeScan::SFile& b) { return a.strPath < b.strPath; });

    QStringList paths;
    for (const CTreeScan::SFile& file : files) {
        paths.append(file.strPath);
        const QFileInfo info(root + file.strPath.mid(6));
        EXPECT_EQ(file.nSize, info.size()) << file.strPath.toStdString();
        // Equal to what the manifests of earlier backups hold, or every photo would be copied again.
        EXPECT_EQ(file.nModified, info.lastModified().toMSecsSinceEpoch()) << file.strPath.toStdString();
    }
    EXPECT_EQ(paths,
              QStringList({QStringLiteral("Images/CAM1/.hidden.jpg"), QStringLiteral("Images/CAM1/2024/deep.jpg"),
                           QStringLiteral("Images/CAM1/a.jpg"), QStringLiteral("Images/张三/b.jpg")}));
}

TEST(TreeScan, ARootThatIsALinkIsFollowed)
{
    // A photo root set to a folder on another disk may be reached through a link.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(Write(dir.filePath(QStringLiteral("disk/CAM1/a.jpg")), "a"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("disk")), dir.filePath(QStringLiteral("Images"))));
    QList<CTreeScan::SFile> files;
    CTreeScan::Scan(dir.filePath(QStringLiteral("Images")), QStringLiteral("Images/"), QString(), files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.constFirst().strPath, QStringLiteral("Images/CAM1/a.jpg"));
}
