#include "CPhotoNotifier.h"

#include <QDir>

bool CPhotoNotifier::IsInFolder(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    // Either separator: a path may have been written for display with native ones.
    const QString cleanPath = QDir::cleanPath(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
    QString cleanFolder = QDir::cleanPath(QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (cleanPath.compare(cleanFolder, Qt::CaseInsensitive) == 0)
        return true;
    if (!cleanFolder.endsWith(QLatin1Char('/')))
        cleanFolder += QLatin1Char('/');
    return cleanPath.startsWith(cleanFolder, Qt::CaseInsensitive);
}
