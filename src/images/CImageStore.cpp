#include "CImageStore.h"

#include "app/CMainData.h"
#include "db/CTablePatient.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace {
// The creation time where the file system keeps one, else the last write.
QDateTime CreationTime(const QFileInfo& info)
{
    const QDateTime birth = info.birthTime();
    return birth.isValid() ? birth : info.lastModified();
}

void Append2(char*& p, int value)
{
    *p++ = char('0' + value / 10 % 10);
    *p++ = char('0' + value % 10);
}
} // namespace

QString CImageStore::FormatTime(const QDateTime& time)
{
    // Built by hand: a folder scan formats two of these per photo.
    const QDateTime local = time.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    char text[20];
    char* p = text;
    const int year = d.year();
    if (year < 0 || year > 9999)
        return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", year, d.month(), d.day(), t.hour(), t.minute(),
                                 t.second());
    Append2(p, year / 100);
    Append2(p, year % 100);
    *p++ = '-';
    Append2(p, d.month());
    *p++ = '-';
    Append2(p, d.day());
    *p++ = ' ';
    Append2(p, t.hour());
    *p++ = ':';
    Append2(p, t.minute());
    *p++ = ':';
    Append2(p, t.second());
    return QString::fromLatin1(text, p - text);
}

int CImageStore::ScanImageFolder(const QString& folder, CImageIndex& index, const QString& keyPrefix,
                                 QStringList& dayKeys)
{
    QDir dir(folder);
    dir.setNameFilters({QStringLiteral("*.jpg")});
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    dir.setSorting(QDir::Unsorted);
    int count = 0;
    QDirIterator it(dir);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = info.fileName();
        if (name.size() < MinNameLength)
            continue;
        S_IMAGE_FILE file;
        file.strName = name;
        file.dSizeKB = double(info.size()) / 1024.0;
        file.strCreateTime = FormatTime(CreationTime(info));
        file.strModifyTime = FormatTime(info.lastRead());
        const QString day = name.left(8);
        const QString key = keyPrefix + day;
        auto found = index.find(key);
        if (found == index.end()) {
            index.insert(key, {file});
            dayKeys.append(day);
        } else {
            found->append(std::move(file));
        }
        ++count;
    }
    return count;
}

bool CImageStore::AddImageFile(CImageIndex& index, const QString& key, const QString& fullPath)
{
    auto found = index.find(key);
    if (found == index.end())
        return false;
    const QFileInfo info(fullPath);
    if (!info.exists() || info.isDir())
        return false;
    S_IMAGE_FILE file;
    const qsizetype cut = std::max(fullPath.lastIndexOf(QLatin1Char('/')), fullPath.lastIndexOf(QLatin1Char('\\')));
    file.strName = fullPath.mid(cut + 1);
    file.strCreateTime = FormatTime(CreationTime(info));
    file.strModifyTime = FormatTime(info.lastModified());
    file.dSizeKB = double(info.size()) / 1024.0;
    found->append(std::move(file));
    return true;
}

bool CImageStore::RemoveImageFile(CImageIndex& index, const QString& key, const QString& name)
{
    auto found = index.find(key);
    if (found == index.end())
        return false;
    for (auto it = found->begin(); it != found->end(); ++it) {
        if (it->strName.compare(name, Qt::CaseInsensitive) == 0) {
            found->erase(it);
            return true;
        }
    }
    return false;
}

bool CImageStore::DeleteImageFile(const QString& folder, const QString& name, CImageIndex& index,
                                  const QString& keyPrefix)
{
    if (name.isEmpty())
        return false;
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    path += name;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() || !QFile::remove(path))
        return false;
    RemoveImageFile(index, keyPrefix + name.left(8), name);
    if (!keyPrefix.isEmpty()) {
        // The prefix is the patient's ID and "-".
        CTablePatient patient;
        if (patient.Load(keyPrefix.chopped(1))) {
            if (!patient.m_strMedicalImage.isEmpty())
                patient.m_strMedicalImage = RemoveFromImageList(patient.m_strMedicalImage, name);
            patient.Modify();
        }
    }
    return true;
}

QString CImageStore::RemoveFromImageList(const QString& list, const QString& name)
{
    QString result;
    for (const QStringView element : QStringView(list).split(QLatin1Char(','))) {
        if (element.isEmpty())
            break;
        if (element.compare(name, Qt::CaseInsensitive) != 0) {
            result += element;
            result += QLatin1Char(',');
        }
    }
    return result;
}

QString CImageStore::FormatDayLabel(const QString& dayKey)
{
    return dayKey.mid(0, 4) + QLatin1Char('-') + dayKey.mid(4, 2) + QLatin1Char('-') + dayKey.mid(6, 2);
}

QString CImageStore::SizeText(double sizeKB)
{
    return QString::asprintf("%0.2f KB", sizeKB);
}

void CImageStore::SortDayKeys(QStringList& dayKeys)
{
    if (dayKeys.size() >= 2)
        std::stable_sort(dayKeys.begin(), dayKeys.end(), [](const QString& a, const QString& b) { return a > b; });
}

void CImageStore::SortDay(QList<S_IMAGE_FILE>& files)
{
    if (files.size() >= 2)
        std::stable_sort(files.begin(), files.end(),
                         [](const S_IMAGE_FILE& a, const S_IMAGE_FILE& b) { return a.strName > b.strName; });
}
