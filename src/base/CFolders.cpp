#include "CFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

bool CFolders::Ensure(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (QFileInfo::exists(path))
        return true;
    const QFileInfo info(path);
    return QDir(info.absolutePath()).mkdir(info.fileName());
}

QString CFolders::FindFolder(const QString& root, const QString& name)
{
    const QString given = root + QLatin1Char('/') + name;
    if (name.isEmpty() || QFileInfo(given).isDir())
        return given;
    const QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& folder : folders) {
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
    if (!info.exists() && !info.isSymLink())
        return false;
    if (!info.isDir() || info.isSymLink())
        return QFile::remove(path);
    return QDir(path).removeRecursively();
}

void CFolders::Sync([[maybe_unused]] const QString& folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
#endif
}
