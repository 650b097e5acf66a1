/*
 * Scans each subfolder of the photo root, taking the folder name as the camera, for JPEG files
 * whose first eight characters are an all-digit yyyyMMdd day inside the range and whose
 * lower-cased name is not in the listed set. The matches are sorted newest first.
 */
#include "CUnfiledPhotos.h"

#include <QDir>

#include <algorithm>

QList<CUnfiledPhotos::SPhoto> CUnfiledPhotos::Find(const QString& photoRoot, const QSet<QString>& listed,
                                                   const QDate& today, int days)
{
    // A days value below 1 counts as 1; with days 7, first is today minus 6, so today is one of
    // the seven.
    const QString first = today.addDays(1 - qMax(1, days)).toString(QStringLiteral("yyyyMMdd"));
    const QString last = today.toString(QStringLiteral("yyyyMMdd"));
    QList<SPhoto> photos;
    const QDir root(photoRoot);
    for (const QString& camera : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir folder(root.filePath(camera));
        for (const QString& name : folder.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.JPG")}, QDir::Files)) {
            // Named by its day, as the cameras name their photos.
            const QString day = name.left(8);
            // Plain string comparison works as a range test because both bounds are eight-digit
            // yyyyMMdd text; names shorter than 14 characters are skipped.
            if (name.size() < 14 || day < first || day > last || listed.contains(name.toLower()))
                continue;
            bool digits = true;
            for (const QChar c : day)
                digits = digits && c.isDigit();
            if (digits)
                photos.append({folder.filePath(name), camera, name});
        }
    }
    std::sort(photos.begin(), photos.end(), [](const SPhoto& a, const SPhoto& b) {
        // Descending name puts the newest first; the same name from two cameras is ordered by
        // camera name.
        return a.name != b.name ? a.name > b.name : a.camera < b.camera;
    });
    return photos;
}
