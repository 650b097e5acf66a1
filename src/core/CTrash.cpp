/*
 * Keeps deleted files and folders in one folder per deletion under the trash root, and records
 * them in a single JSON index. Put moves each path to <root>/<id>/<stored name> and adds an entry
 * at the front of the index. Restore moves the items back through MoveBack and drops the entry
 * only when every item went back. Remove, EmptyOlderThan and EmptyAll delete entry folders through
 * RemoveEntry. Every change reads the index with Load and rewrites it whole with Save, so the file
 * on disk is the only state they share.
 */
#include "CTrash.h"

#include "base/CClock.h"
#include "base/CFolders.h"
#include "core/CDataFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <algorithm>

namespace {
// Name of the index file inside the trash root, next to the entry folders.
const QString kIndex = QStringLiteral("index.json");

// These strings are what the index stores as "kind"; KindOf reads them back, so changing one makes
// older entries load as Photos.
QString KindName(CTrash::EKind kind)
{
    switch (kind) {
    case CTrash::EKind::Photos:
        return QStringLiteral("photos");
    case CTrash::EKind::Day:
        return QStringLiteral("day");
    case CTrash::EKind::Patient:
        return QStringLiteral("patient");
    case CTrash::EKind::CameraPhotos:
        return QStringLiteral("camera-photos");
    case CTrash::EKind::CameraFolder:
        return QStringLiteral("camera-folder");
    }
    return QString();
}

// An unknown or missing kind name maps to Photos instead of dropping the entry.
CTrash::EKind KindOf(const QString& name)
{
    for (CTrash::EKind kind : {CTrash::EKind::Photos, CTrash::EKind::Day, CTrash::EKind::Patient,
                               CTrash::EKind::CameraPhotos, CTrash::EKind::CameraFolder}) {
        if (KindName(kind) == name)
            return kind;
    }
    return CTrash::EKind::Photos;
}

// A file, a symbolic link (even one to a folder) or a missing path counts as one. A real folder
// counts every file below it, hidden and system ones included, but not its subfolders: a folder
// with a.jpg and sub/b.jpg gives 2.
int CountFiles(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink())
        return 1;
    int count = 0;
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

// Used when a rename fails. Symbolic links are not descended into; they go through QFile::copy. It
// stops at the first failure and leaves a partial copy, which the caller must delete.
bool CopyTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        const bool ok = entry.isDir() && !entry.isSymLink() ? CopyTree(entry.filePath(), target)
                                                            : QFile::copy(entry.filePath(), target);
        if (!ok)
            return false;
    }
    return true;
}

// One rename when both places are on one file system; else a copy, then the original goes.
bool MoveAny(const QString& from, const QString& to)
{
    // The target's parent must exist for either rename to succeed.
    if (!QDir().mkpath(QFileInfo(to).path()))
        return false;
    if (QDir().rename(from, to))
        return true;
    const QFileInfo info(from);
    // For a file or link, QFile::rename itself falls back to copy-and-remove when the rename
    // cannot be done directly.
    if (!info.isDir() || info.isSymLink())
        return QFile::rename(from, to);
    // A half-made copy is deleted so the original stays the only one; the original goes only after
    // the whole copy succeeded.
    if (!CopyTree(from, to)) {
        CFolders::Delete(to);
        return false;
    }
    return CFolders::Delete(from);
}

// Puts `from` back at `to`: a taken file place gets a free name beside it; a folder whose place
// holds a folder again (a camera's folder made anew) takes the entries back into it one by one.
bool MoveBack(const QString& from, const QString& to, QStringList& placed)
{
    const QFileInfo source(from);
    const QFileInfo target(to);
    // Merge case: both are real folders, so each entry is moved back into the existing folder
    // recursively. The trash folder is removed only when every entry left it.
    if (source.isDir() && !source.isSymLink() && target.isDir() && !target.isSymLink()) {
        bool all = true;
        const QDir folder(from);
        for (const QString& name :
             folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            all = MoveBack(folder.filePath(name), to + QLatin1Char('/') + name, placed) && all;
        if (all)
            QDir().rmdir(from);
        return all;
    }
    // Anything else goes to the original name if it is free, else to a numbered name beside it;
    // the path actually used is added to `placed`.
    const QString free = CTrash::FreePath(target.path(), target.fileName());
    if (!MoveAny(from, free))
        return false;
    placed.append(free);
    return true;
}
} // namespace

// m_root is taken from the data folder once, here, while StoredName asks m_folders for its root on
// every call.
CTrash::CTrash(const CDataFolder& folders, QObject* parent)
    : QObject(parent), m_folders(folders), m_root(folders.Trash())
{
}

QString CTrash::IndexPath() const
{
    return m_root + QLatin1Char('/') + kIndex;
}

QString CTrash::StoredName(const QString& path) const
{
    // Inside the data folder the result is the part of the path after m_folders.Root(), as that
    // root is spelled.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString root = m_folders.Root();
    if (clean.startsWith(root))
        return clean.mid(root.size());
    // Outside the data folder (a photo root elsewhere): under its absolute path, drive letters
    // made plain.
    QString rest = clean;
    // Every colon is removed, not just a drive's, and leading slashes are stripped so the name
    // stays relative to the entry folder. Example: "C:/Photos/x.jpg" becomes
    // "outside/C/Photos/x.jpg", and "/mnt/p/x.jpg" becomes "outside/mnt/p/x.jpg".
    rest.remove(QLatin1Char(':'));
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    return QStringLiteral("outside/") + rest;
}

QString CTrash::FreePath(const QString& folder, const QString& name)
{
    const QString direct = folder + QLatin1Char('/') + name;
    // A dangling link fails exists() but still takes the name, hence the isSymLink test as well.
    if (!QFileInfo::exists(direct) && !QFileInfo(direct).isSymLink())
        return direct;
    // Numbering starts at 2 and counts up until a name is free: if "1.jpg" and "1_2.jpg" are
    // taken, the result is folder/1_3.jpg. The stem is completeBaseName, so "a.tar.gz" gives
    // "a.tar_2.gz".
    const QFileInfo parts(name);
    const QString stem = parts.completeBaseName();
    const QString suffix = parts.suffix().isEmpty() ? QString() : QLatin1Char('.') + parts.suffix();
    for (int n = 2;; ++n) {
        const QString candidate = folder + QLatin1Char('/') + stem + QStringLiteral("_%1").arg(n) + suffix;
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

QString CTrash::Put(SEntry what, const QStringList& paths, QStringList* failed)
{
    // Without the trash root nothing can be moved, so the empty id reports failure.
    if (!QDir().mkpath(m_root))
        return QString();
    const QDateTime now = CClock::NowUtc();
    // The id is the UTC time to the millisecond; while a folder of that name exists, -2, -3 and so
    // on are appended.
    QString id = now.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    for (int n = 2; QFileInfo::exists(m_root + QLatin1Char('/') + id); ++n)
        id = now.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + QStringLiteral("-%1").arg(n);
    const QString folder = m_root + QLatin1Char('/') + id;
    // The id, time, items and count the caller passed are overwritten. Only kind, patient, camera
    // and record come from the caller.
    what.id = id;
    what.when = now;
    what.items.clear();
    what.photoCount = 0;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // A missing path is skipped without being reported in `failed`.
        if (!info.exists() && !info.isSymLink())
            continue;
        SItem item;
        item.original = QDir::cleanPath(info.absoluteFilePath());
        item.stored = StoredName(item.original);
        item.folder = info.isDir() && !info.isSymLink();
        // Counted before the move, because afterwards the original path is gone.
        const int files = CountFiles(item.original);
        const QString target = folder + QLatin1Char('/') + item.stored;
        // A failed move leaves that path out of the entry, while items already moved stay in the
        // trash.
        if (!MoveAny(item.original, target)) {
            if (failed)
                failed->append(path);
            continue;
        }
        if (m_hooks.moved)
            m_hooks.moved(item.original, target, item.folder);
        what.photoCount += files;
        what.items.append(item);
    }
    // A deleted record without files (a patient who had no photos) still gets its entry.
    if (what.items.isEmpty() && what.record.isEmpty()) {
        // Nothing was moved and there is no record to keep, so the entry folder goes and no entry
        // is written.
        QDir(folder).removeRecursively();
        return QString();
    }
    QList<SEntry> entries = Load();
    // A new entry goes first in the index; Entries sorts by time in any case.
    entries.prepend(what);
    Save(entries);
    Q_EMIT changed();
    return id;
}

QList<CTrash::SEntry> CTrash::Entries() const
{
    QList<SEntry> entries = Load();
    // stable_sort keeps index order among entries with equal times.
    std::stable_sort(entries.begin(), entries.end(), [](const SEntry& a, const SEntry& b) { return a.when > b.when; });
    return entries;
}

bool CTrash::Find(const QString& id, SEntry& entry) const
{
    for (const SEntry& candidate : Load()) {
        if (candidate.id == id) {
            entry = candidate;
            return true;
        }
    }
    return false;
}

bool CTrash::Restore(const QString& id, QStringList* restored, SEntry* found)
{
    QList<SEntry> entries = Load();
    const auto it = std::find_if(entries.begin(), entries.end(), [&id](const SEntry& e) { return e.id == id; });
    if (it == entries.end())
        return false;
    const QString folder = m_root + QLatin1Char('/') + id;
    bool all = true;
    // Items are tried in order, and one failure does not stop the rest.
    for (const SItem& item : std::as_const(it->items)) {
        const QString from = folder + QLatin1Char('/') + item.stored;
        if (!QFileInfo::exists(from) && !QFileInfo(from).isSymLink())
            continue; // put back by an earlier try
        QStringList placed;
        // The original's parent folder is made again first, since it may have been deleted along
        // with the item.
        const bool back = QDir().mkpath(QFileInfo(item.original).path()) && MoveBack(from, item.original, placed);
        all = all && back;
        // The hook gets the new path when a single file went to a free name. For any other
        // non-empty result (a merged folder, or the original name) it gets the original path.
        if (m_hooks.moved && placed.size() == 1 && placed.first() != item.original)
            m_hooks.moved(from, placed.first(), item.folder);
        else if (m_hooks.moved && !placed.isEmpty())
            m_hooks.moved(from, item.original, item.folder);
        if (restored)
            restored->append(placed);
    }
    // `found` is filled even when an item failed, so the caller still sees the entry.
    if (found)
        *found = *it;
    // On partial failure the entry and its folder stay, so a later Restore can finish; items
    // already back are skipped then.
    if (!all)
        return false;
    QDir(folder).removeRecursively();
    entries.erase(it);
    Save(entries);
    Q_EMIT changed();
    return true;
}

bool CTrash::RemoveEntry(const SEntry& entry)
{
    const QString folder = m_root + QLatin1Char('/') + entry.id;
    // The hooks hear of each item's path in the trash before the folder is deleted; a folder that
    // is already gone counts as success.
    if (m_hooks.removed) {
        for (const SItem& item : entry.items)
            m_hooks.removed(folder + QLatin1Char('/') + item.stored, item.folder);
    }
    return !QFileInfo::exists(folder) || QDir(folder).removeRecursively();
}

bool CTrash::Remove(const QString& id)
{
    QList<SEntry> entries = Load();
    const auto it = std::find_if(entries.begin(), entries.end(), [&id](const SEntry& e) { return e.id == id; });
    if (it == entries.end() || !RemoveEntry(*it))
        return false;
    entries.erase(it);
    Save(entries);
    Q_EMIT changed();
    return true;
}

int CTrash::EmptyOlderThan(int days)
{
    // Negative days count as zero, so EmptyOlderThan(0) removes every entry older than now. An
    // entry whose folder cannot be deleted stays in the index.
    const QDateTime limit = CClock::NowUtc().addDays(-qMax(0, days));
    QList<SEntry> entries = Load();
    QList<SEntry> kept;
    int removed = 0;
    for (const SEntry& entry : std::as_const(entries)) {
        if (entry.when < limit && RemoveEntry(entry))
            ++removed;
        else
            kept.append(entry);
    }
    // The index is rewritten and changed emitted only when something went.
    if (removed > 0) {
        Save(kept);
        Q_EMIT changed();
    }
    return removed;
}

int CTrash::EmptyAll()
{
    QList<SEntry> entries = Load();
    QList<SEntry> kept;
    int removed = 0;
    for (const SEntry& entry : std::as_const(entries)) {
        if (RemoveEntry(entry))
            ++removed;
        else
            kept.append(entry);
    }
    // Unlike EmptyOlderThan, the index is rewritten and changed emitted even when nothing was
    // removed.
    Save(kept);
    Q_EMIT changed();
    return removed;
}

QList<CTrash::SEntry> CTrash::Load() const
{
    QFile file(IndexPath());
    // A missing or unreadable index gives no entries; malformed JSON also gives none, as the
    // missing "entries" array converts to an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonArray array =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("entries")).toArray();
    QList<SEntry> entries;
    for (const QJsonValue& value : array) {
        const QJsonObject object = value.toObject();
        SEntry entry;
        entry.id = object.value(QStringLiteral("id")).toString();
        // An id names a folder in the trash: never a path.
        if (entry.id.isEmpty() || entry.id.contains(QLatin1Char('/')) || entry.id.contains(QLatin1Char('\\')) ||
            entry.id.startsWith(QLatin1Char('.')))
            continue;
        // Save writes UTC with milliseconds; a value that fails to parse gives an invalid
        // QDateTime.
        entry.when = QDateTime::fromString(object.value(QStringLiteral("when")).toString(), Qt::ISODateWithMs);
        entry.kind = KindOf(object.value(QStringLiteral("kind")).toString());
        entry.patientId = object.value(QStringLiteral("patientId")).toString();
        entry.patientName = object.value(QStringLiteral("patientName")).toString();
        entry.camera = object.value(QStringLiteral("camera")).toString();
        entry.record = object.value(QStringLiteral("record")).toObject();
        entry.photoCount = object.value(QStringLiteral("photos")).toInt();
        for (const QJsonValue& itemValue : object.value(QStringLiteral("items")).toArray()) {
            const QJsonObject itemObject = itemValue.toObject();
            SItem item;
            item.original = itemObject.value(QStringLiteral("from")).toString();
            item.stored = itemObject.value(QStringLiteral("stored")).toString();
            item.folder = itemObject.value(QStringLiteral("folder")).toBool();
            // An item whose stored name is empty or has a ".." segment is left out of the entry.
            if (item.stored.isEmpty() || item.stored.split(QLatin1Char('/')).contains(QStringLiteral("..")))
                continue;
            entry.items.append(item);
        }
        entries.append(entry);
    }
    return entries;
}

bool CTrash::Save(const QList<SEntry>& entries)
{
    QJsonArray array;
    for (const SEntry& entry : entries) {
        QJsonArray items;
        for (const SItem& item : entry.items) {
            items.append(QJsonObject{{QStringLiteral("from"), item.original},
                                     {QStringLiteral("stored"), item.stored},
                                     {QStringLiteral("folder"), item.folder}});
        }
        array.append(QJsonObject{{QStringLiteral("id"), entry.id},
                                 {QStringLiteral("when"), entry.when.toUTC().toString(Qt::ISODateWithMs)},
                                 {QStringLiteral("kind"), KindName(entry.kind)},
                                 {QStringLiteral("patientId"), entry.patientId},
                                 {QStringLiteral("patientName"), entry.patientName},
                                 {QStringLiteral("camera"), entry.camera},
                                 {QStringLiteral("record"), entry.record},
                                 {QStringLiteral("photos"), entry.photoCount},
                                 {QStringLiteral("items"), items}});
    }
    if (!QDir().mkpath(m_root))
        return false;
    // QSaveFile writes to a temporary file and commit replaces the index only on success, so a
    // failed write leaves the previous index whole.
    QSaveFile file(IndexPath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("entries"), array}}).toJson());
    return file.commit();
}
