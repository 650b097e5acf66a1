/*
 * Builds and maintains the day index of flat photo folders. A scan files each qualifying ".jpg"
 * under the key prefix plus the first eight characters of its name, and reports day keys not yet
 * in the index in first-seen order, so the caller can sort them. On Unix a directory-descriptor
 * scan with statx runs first, and the QDir walk runs only when it returns -1. Single files are
 * later appended or erased as notices arrive. DeleteImageFile removes a photo from disk, from the
 * index and from the patient's stored list. All times come out as local "yyyy-MM-dd HH:mm:ss" from
 * one hand-built formatter.
 */
#include "CImageStore.h"

#include "db/CPhotoList.h"
#include "db/CTablePatient.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

#if defined(Q_OS_UNIX)
#include <QFile>

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// The creation time where the file system keeps one, else the last write.
QDateTime CreationTime(const QFileInfo& info)
{
    // birthTime is invalid where the file system keeps no creation time, so the last write stands
    // in.
    const QDateTime birth = info.birthTime();
    return birth.isValid() ? birth : info.lastModified();
}

// Writes only the last two decimal digits of value, so 7 gives "07" and 124 gives "24"; callers
// pass values below 100 or split the year.
void Append2(char*& p, int value)
{
    *p++ = char('0' + value / 10 % 10);
    *p++ = char('0' + value % 10);
}

// "yyyy-MM-dd HH:mm:ss", built by hand: a folder scan formats two of these per photo.
QString FormatFields(int year, int month, int day, int hour, int minute, int second)
{
    // A year outside 0..9999 does not fit the four fixed digits below, so asprintf formats it
    // instead.
    if (year < 0 || year > 9999)
        return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    // The fixed layout writes 19 characters (4+1+2+1+2+1+2+1+2+1+2), so no terminator is needed,
    // since the length is passed explicitly.
    char text[20];
    char* p = text;
    // The year is split into century and remainder, e.g. 2024 is written as "20" then "24".
    Append2(p, year / 100);
    Append2(p, year % 100);
    *p++ = '-';
    Append2(p, month);
    *p++ = '-';
    Append2(p, day);
    *p++ = ' ';
    Append2(p, hour);
    *p++ = ':';
    Append2(p, minute);
    *p++ = ':';
    Append2(p, second);
    return QString::fromLatin1(text, p - text);
}
} // namespace

QString CImageStore::FormatTime(const QDateTime& time)
{
    // Fields are taken after the conversion to local time, so the text matches the local clock
    // rather than the time's own zone.
    const QDateTime local = time.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return FormatFields(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

namespace {
bool IsPhotoName(const QString& name)
{
    // A qualifying name has at least 14 characters and ends in ".jpg" in any case, so
    // "20241214.jpg" (12 characters) is rejected while "20241214093015.JPG" passes.
    return name.size() >= CImageStore::MinNameLength && name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive);
}

void AddToIndex(CImageIndex& index, const QString& keyPrefix, QStringList& dayKeys, S_IMAGE_FILE&& file)
{
    // The day is the first eight characters as they stand; they are not checked to be digits.
    const QString day = file.strName.left(8);
    const QString key = keyPrefix + day;
    auto found = index.find(key);
    // Only a day new to the index is appended to dayKeys, so a day already indexed under the same
    // prefix is not reported again.
    if (found == index.end()) {
        index.insert(key, {std::move(file)});
        dayKeys.append(day);
    } else {
        // Files are appended in directory order; callers sort each day with SortDay afterwards.
        found->append(std::move(file));
    }
}

#if defined(Q_OS_UNIX)
// Seconds since the epoch as local "yyyy-MM-dd HH:mm:ss", without re-reading the zone each time
// (the caller calls tzset once per folder).
QString FormatLocalSeconds(qint64 seconds)
{
    const time_t t = static_cast<time_t>(seconds);
    struct tm local = {};
    // When localtime_r cannot convert the seconds, QDateTime does the conversion instead.
    if (!localtime_r(&t, &local))
        return CImageStore::FormatTime(QDateTime::fromSecsSinceEpoch(seconds));
    return FormatFields(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec);
}

// Lists the folder with one directory read and one stat per name relative to it, the way `find`
// does: a scan of thousands of photos is dominated by path look-ups otherwise. -1 when the system
// cannot do it here, and the portable way is taken.
int ScanPosix(const QString& folder, CImageIndex& index, const QString& keyPrefix, QStringList& dayKeys)
{
    // O_DIRECTORY makes a non-folder fail with ENOTDIR; a missing path or a non-folder adds
    // nothing and returns 0, and any other failure returns -1 so the caller falls back to QDir.
    const int fd = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
    // On success the DIR owns fd and closedir closes it; on failure fd is still open and is closed
    // here.
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return -1;
    }
    // Kernels without statx take the portable way, found out before anything is added.
    struct statx self = {};
    // An empty path with AT_EMPTY_PATH stats the folder itself; only ENOSYS leads to the fallback,
    // and other errors let the scan go on.
    if (statx(fd, "", AT_EMPTY_PATH, STATX_TYPE, &self) != 0 && errno == ENOSYS) {
        closedir(dir);
        return -1;
    }
    tzset();
    int count = 0;
    while (const dirent* entry = readdir(dir)) {
        // Entries that report no type pass here; the statx below checks the type again.
        if (entry->d_type == DT_DIR)
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (!IsPhotoName(name))
            continue;
        struct statx st = {};
        // The name is resolved against the folder's descriptor, so no full path is built per file.
        if (statx(fd, entry->d_name, AT_STATX_SYNC_AS_STAT,
                  STATX_TYPE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME, &st) != 0)
            continue; // gone meanwhile, or a link to nowhere
        if (S_ISDIR(st.stx_mode))
            continue;
        S_IMAGE_FILE file;
        file.strName = name;
        file.dSizeKB = double(st.stx_size) / 1024.0;
        // A birth time counts only when statx reports it and it is non-zero; otherwise the last
        // write is used.
        const bool hasBirth = (st.stx_mask & STATX_BTIME) && st.stx_btime.tv_sec != 0;
        file.strCreateTime = FormatLocalSeconds(hasBirth ? st.stx_btime.tv_sec : st.stx_mtime.tv_sec);
        // The access time fills strModifyTime, which is what a scan records there.
        file.strModifyTime = FormatLocalSeconds(st.stx_atime.tv_sec);
        AddToIndex(index, keyPrefix, dayKeys, std::move(file));
        ++count;
    }
    closedir(dir);
    return count;
}
#endif
} // namespace

int CImageStore::ScanImageFolder(const QString& folder, CImageIndex& index, const QString& keyPrefix,
                                 QStringList& dayKeys)
{
#if defined(Q_OS_UNIX)
    const int fast = ScanPosix(folder, index, keyPrefix, dayKeys);
    // A missing folder also returns 0 here, so only -1 reaches the QDir walk.
    if (fast >= 0)
        return fast;
#endif
    QDir dir(folder);
    dir.setNameFilters({QStringLiteral("*.jpg")});
    // Hidden and system files are listed too, as the POSIX path skips no names by attribute.
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    dir.setSorting(QDir::Unsorted);
    int count = 0;
    QDirIterator it(dir);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // The length rule still applies to what the name filter let through.
        if (!IsPhotoName(info.fileName()))
            continue;
        S_IMAGE_FILE file;
        file.strName = info.fileName();
        file.dSizeKB = double(info.size()) / 1024.0;
        file.strCreateTime = FormatTime(CreationTime(info));
        // The last read goes into strModifyTime, matching the POSIX path's access time.
        file.strModifyTime = FormatTime(info.lastRead());
        AddToIndex(index, keyPrefix, dayKeys, std::move(file));
        ++count;
    }
    return count;
}

bool CImageStore::AddImageFile(CImageIndex& index, const QString& key, const QString& fullPath)
{
    auto found = index.find(key);
    // Only an existing day receives the file; a caller with a new day must insert the empty key
    // first.
    if (found == index.end())
        return false;
    const QFileInfo info(fullPath);
    if (!info.exists() || info.isDir())
        return false;
    S_IMAGE_FILE file;
    // The cut falls after whichever separator comes last; with neither, the index is -1 and mid(0)
    // keeps the whole path.
    const qsizetype cut = std::max(fullPath.lastIndexOf(QLatin1Char('/')), fullPath.lastIndexOf(QLatin1Char('\\')));
    file.strName = fullPath.mid(cut + 1);
    file.strCreateTime = FormatTime(CreationTime(info));
    // Unlike a scan, a single added file records its last write here.
    file.strModifyTime = FormatTime(info.lastModified());
    file.dSizeKB = double(info.size()) / 1024.0;
    // Appended without sorting or a duplicate check; callers remove an old record of the same name
    // first.
    found->append(std::move(file));
    return true;
}

bool CImageStore::RemoveImageFile(CImageIndex& index, const QString& key, const QString& name)
{
    auto found = index.find(key);
    if (found == index.end())
        return false;
    for (auto it = found->begin(); it != found->end(); ++it) {
        // Only the first case-insensitive match is erased.
        if (it->strName.compare(name, Qt::CaseInsensitive) == 0) {
            found->erase(it);
            return true;
        }
    }
    return false;
}

bool CImageStore::DeleteImageFile(CADODatabase& db, const QString& folder, const QString& name, CImageIndex& index,
                                  const QString& keyPrefix)
{
    if (name.isEmpty())
        return false;
    QString path = folder;
    // A '/' is added unless the folder already ends in either separator.
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    path += name;
    const QFileInfo info(path);
    // A dangling link does not exist but is still a link, so it goes on to removal; a name that is
    // neither counts as already deleted and leaves the index untouched.
    if (!info.exists() && !info.isSymLink())
        return true;
    // A folder of that name or a failed removal returns false, with the index and the patient's
    // list unchanged.
    if (info.isDir() || !QFile::remove(path))
        return false;
    // The key is built as the scan built it, e.g. "P001-" + "20241214".
    RemoveImageFile(index, keyPrefix + name.left(8), name);
    if (!keyPrefix.isEmpty()) {
        // The prefix is the patient's ID and "-".
        CTablePatient patient(db);
        // chopped(1) drops the trailing '-', e.g. "P001-" loads patient "P001".
        if (patient.Load(keyPrefix.chopped(1))) {
            if (!patient.m_strMedicalImage.isEmpty()) {
                CPhotoList listed(patient.m_strMedicalImage);
                listed.Remove(name);
                patient.m_strMedicalImage = listed.ToString();
            }
            // The record is saved even when its photo list was empty and left unchanged.
            patient.Modify();
        }
    }
    return true;
}

QString CImageStore::FormatDayLabel(const QString& dayKey)
{
    // No length check: a key shorter than eight characters yields shorter pieces.
    return dayKey.mid(0, 4) + QLatin1Char('-') + dayKey.mid(4, 2) + QLatin1Char('-') + dayKey.mid(6, 2);
}

QString CImageStore::SizeText(double sizeKB)
{
    return QString::asprintf("%0.2f KB", sizeKB);
}

void CImageStore::SortDayKeys(QStringList& dayKeys)
{
    // A descending string order is newest first for eight-digit keys, e.g. 20241214 before
    // 20240131.
    if (dayKeys.size() >= 2)
        std::stable_sort(dayKeys.begin(), dayKeys.end(), [](const QString& a, const QString& b) { return a > b; });
}

void CImageStore::SortDay(QList<S_IMAGE_FILE>& files)
{
    if (files.size() >= 2)
        std::stable_sort(files.begin(), files.end(),
                         [](const S_IMAGE_FILE& a, const S_IMAGE_FILE& b) { return a.strName > b.strName; });
}

QDateTime CImageStore::TakenAt(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // The first 14 characters are parsed as local date and time, e.g. "20241214093015" gives 14
    // Dec 2024 09:30:15; failing that, the first eight give the day's start, and otherwise the
    // last write.
    const QDateTime named = QDateTime::fromString(name.left(14), QStringLiteral("yyyyMMddHHmmss"));
    if (named.isValid())
        return named;
    const QDate day = QDate::fromString(name.left(8), QStringLiteral("yyyyMMdd"));
    if (day.isValid())
        return day.startOfDay();
    return info.lastModified();
}
