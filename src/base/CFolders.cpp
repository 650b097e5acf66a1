#include "CFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool CFolders::Ensure(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (QFileInfo::exists(path))
        return true;
    const QFileInfo info(path);
    return QDir(info.absolutePath()).mkdir(info.fileName());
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
