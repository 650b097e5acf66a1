#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class CADODatabase;

// One photo of a store folder as the image browsers list it.
struct S_IMAGE_FILE
{
    QString strName;
    // File size in bytes / 1024.
    double dSizeKB = 0;
    // "yyyy-MM-dd HH:mm:ss" in local time: last access for a scan, last write for a notice.
    QString strModifyTime;
    QString strCreateTime;
};

// Day index: day key (first eight characters of a name), or patient ID, "-", day key, to the
// photos of that day.
using CImageIndex = QHash<QString, QList<S_IMAGE_FILE>>;

// The photo store: flat folders of photos whose names begin with their capture day. Nothing is
// catalogued; an index is rebuilt from a folder and kept current by the service's notices.
class CImageStore
{
public:
    // Names shorter than this never enter an index.
    static constexpr int MinNameLength = 14;

    // Adds every ".jpg" file (any case) of `folder` with a name of at least 14 characters under
    // `keyPrefix` + its day key; appends day keys seen for the first time to `dayKeys`. Returns
    // the number of files added. A missing folder adds nothing.
    static int ScanImageFolder(const QString& folder, CImageIndex& index, const QString& keyPrefix,
                               QStringList& dayKeys);
    // Appends the record of one file to an existing day; false when the day or the file is missing.
    static bool AddImageFile(CImageIndex& index, const QString& key, const QString& fullPath);
    // Erases the first record of the day named `name` (any case); false when there is none.
    static bool RemoveImageFile(CImageIndex& index, const QString& key, const QString& name);
    // Deletes the photo permanently, then its record; a photo already gone counts as deleted and
    // leaves the index alone. With a patient prefix ("ID-") the name also leaves the patient's list.
    static bool DeleteImageFile(CADODatabase& db, const QString& folder, const QString& name, CImageIndex& index,
                                const QString& keyPrefix);
    // 20240131 -> 2024-01-31.
    static QString FormatDayLabel(const QString& dayKey);
    // "1.50 KB".
    static QString SizeText(double sizeKB);
    // Newest first: descending, stable.
    static void SortDayKeys(QStringList& dayKeys);
    // Within a day the name that sorts last first (for camera names, the latest photo).
    static void SortDay(QList<S_IMAGE_FILE>& files);
    static QString FormatTime(const QDateTime& time);
    // When the photo was taken: from its name when it starts with "yyyyMMddhhmmss" (or "yyyyMMdd"),
    // as the cameras name their photos, otherwise the file's last write.
    static QDateTime TakenAt(const QString& path);
};
