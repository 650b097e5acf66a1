/*
 * Wraps QDir, QFileInfo and per-platform calls to make, find and delete folders, to make renames
 * durable, and to clear leftover upload temporaries. A file written under TempTemplate's name is
 * meant to reach its target through Replace, followed on Unix by Sync of the folder.
 * RemoveTempFiles clears what such writes left behind.
 */
#include "CFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#endif

bool CFolders::Ensure(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (QFileInfo::exists(path))
        return true;
    const QFileInfo info(path);
    // mkdir makes one level only, so a missing parent makes this return false.
    return QDir(info.absolutePath()).mkdir(info.fileName());
}

QString CFolders::FindFolder(const QString& root, const QString& name)
{
    const QString given = root + QLatin1Char('/') + name;
    // An exact match on disk wins without listing the folder. An empty name returns root with a
    // trailing slash, unsearched.
    if (name.isEmpty() || QFileInfo(given).isDir())
        return given;
    const QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& folder : folders) {
        // The first case-blind match in listing order is used: "cam01" finds an existing "CAM01".
        if (folder.compare(name, Qt::CaseInsensitive) == 0)
            return root + QLatin1Char('/') + folder;
    }
    return given;
}

bool CFolders::Delete(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // exists() follows a link, so a dangling link reports false there. isSymLink keeps it
    // deletable.
    if (!info.exists() && !info.isSymLink())
        return false;
    // A link to a folder is removed as a link; only a real folder is emptied recursively.
    if (!info.isDir() || info.isSymLink())
        return QFile::remove(path);
    return QDir(path).removeRecursively();
}

void CFolders::Sync([[maybe_unused]] const QString& folder)
{
#ifdef Q_OS_UNIX
    // O_DIRECTORY makes the open fail on anything but a folder, and any failure just skips the
    // sync.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
#endif
}

bool CFolders::Replace(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    // POSIX rename replaces an existing target in one step, within one file system.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

QString CFolders::TempTemplate(const QString& folder)
{
    return folder + QStringLiteral("/.upload-XXXXXX");
}

int CFolders::RemoveTempFiles(const QString& root)
{
    // Only names TempTemplate makes are touched.
    static const QRegularExpression ours(QStringLiteral("^\\.upload-[A-Za-z0-9]{6}$"));
    int removed = 0;
    QDirIterator it(root, {QStringLiteral(".upload-*")}, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Links are left alone. The exact pattern leaves ".upload-abc" and longer names, and a
        // failed remove is not counted.
        if (!info.isSymLink() && ours.match(info.fileName()).hasMatch() && QFile::remove(info.filePath()))
            ++removed;
    }
    return removed;
}

QString CFolders::AuditHeadPath(const QString& databasePath)
{
    const QFileInfo info(databasePath);
    // completeBaseName drops only the last suffix: "/d/main.db" gives "/d/main.audit-head".
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".audit-head"));
}
