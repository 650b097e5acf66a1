#include "CPhotoNotifier.h"

#include <QDir>

bool CPhotoNotifier::IsInFolder(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString cleanPath = QDir::cleanPath(QDir::fromNativeSeparators(path));
    QString cleanFolder = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    if (cleanPath.compare(cleanFolder, Qt::CaseInsensitive) == 0)
        return true;
    if (!cleanFolder.endsWith(QLatin1Char('/')))
        cleanFolder += QLatin1Char('/');
    return cleanPath.startsWith(cleanFolder, Qt::CaseInsensitive);
}
