#include "CBackup.h"

#include "backup/CLinkFolders.h"
#include "backup/CNativeFile.h"
#include "backup/CSha256.h"
#include "backup/CTreeScan.h"
#include "base/CClock.h"
#include "base/CFolders.h"
#include "db/CDatabaseLocation.h"
#include "db/CDatabaseSnapshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QLockFile>
#include <QSaveFile>
#include <QSet>
#include <QStorageInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {
const QString kDatabase = QStringLiteral("appinfo.adb");
const QString kImages = QStringLiteral("Images");
const QString kPatient = QStringLiteral("Patient");
// Deleted photos wait there for a restore; a backup keeps them too.
const QString kTrash = QStringLiteral("Trash");
const QString kPartialPrefix = QStringLiteral(".partial-");
const QString kTrashPrefix = QStringLiteral(".trash-");
const QString kLockName = QStringLiteral(".quillmark-backup.lock");
// Beside a generation's manifest while every one of its files is known to be whole.
const QString kChecked = QStringLiteral("CHECKED");
// A restore fills ".<name>.restoring" beside its target.
const QString kRestoringSuffix = QStringLiteral(".restoring");
constexpr qint64 kBlock = 1 << 20;
// What a backup compares of a linked copy and its original: three blocks (start, middle, end).
constexpr qint64 kSample = 4096;

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A path made of a folder and the bytes of a name below it, for messages.
QString Shown(const QByteArray& path)
{
    return QDir::toNativeSeparators(CBackupManifest::Display(path));
}

QByteArray Join(const QByteArray& folder, const QByteArray& relative)
{
    return relative.isEmpty() ? folder : folder + '/' + relative;
}

// Puts what was written into a folder on the disk: the files' data before the rename that names
// a generation, so the name never stands for data a power cut could still take.
void SyncFileSystem(const QString& folder)
{
#ifdef Q_OS_LINUX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
#elif defined(Q_OS_UNIX)
    Q_UNUSED(folder);
    ::sync();
#else
    Q_UNUSED(folder);
#endif
}

// Starts writing a copied file to the disk now, without waiting, so the sync that ends the backup
// has little left to wait for.
void StartWriteBack(const QFile& file)
{
#ifdef Q_OS_LINUX
    ::sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(file);
#endif
}

// Whether a failed write ran out of room. Qt does not always keep the reason (ENOSPC), so the
// free space of the file's disk decides when it does not.
bool OutOfSpace(const QFile& file, const QByteArray& path)
{
    if (file.error() == QFileDevice::ResourceError)
        return true;
    const QStorageInfo storage(QFileInfo(QFile::decodeName(path)).path());
    return storage.isValid() && storage.bytesAvailable() < kBlock;
}

bool IsGenerationName(const QString& name)
{
    return name.startsWith(QLatin1String(CBackup::GenerationPrefix));
}

// Whether `path` is `folder` or lies below it, as written or once links are followed.
bool IsInside(const QString& path, const QString& folder)
{
    const auto below = [](const QString& a, const QString& b) {
        return !a.isEmpty() && !b.isEmpty() && (a == b || a.startsWith(b + QLatin1Char('/')));
    };
    return below(path, folder) || below(QFileInfo(path).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
}

bool HashFile(const QByteArray& path, QByteArray& sha256, qint64& size)
{
    QFile in;
    QString why;
    if (!CNativeFile::Open(in, path, QIODevice::ReadOnly | QIODevice::Unbuffered, why))
        return false;
    CSha256 hash;
    QByteArray buffer(kBlock, Qt::Uninitialized);
    size = 0;
    for (;;) {
        const qint64 n = in.read(buffer.data(), kBlock);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        hash.Add(buffer.constData(), n);
        size += n;
    }
    sha256 = hash.HexDigest();
    return true;
}

#ifdef Q_OS_UNIX
bool ReadAt(int fd, char* data, qint64 size, qint64 at)
{
    while (size > 0) {
        const ssize_t n = ::pread(fd, data, size_t(size), off_t(at));
        if (n <= 0)
            return false;
        data += n;
        size -= n;
        at += n;
    }
    return true;
}

// Whether the backup's copy (open as `copy`) still holds what the original holds where a sample
// looks: its first, middle and last blocks, or all of a small file.
bool SampleMatches(int copy, const QByteArray& original, qint64 size)
{
    const int source = ::open(original.constData(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return false;
    QList<QPair<qint64, qint64>> pieces;
    if (size <= 3 * kSample)
        pieces = {{0, size}};
    else
        pieces = {{0, kSample}, {size / 2 - kSample / 2, kSample}, {size - kSample, kSample}};
    QByteArray a(3 * kSample, Qt::Uninitialized);
    QByteArray b(3 * kSample, Qt::Uninitialized);
    bool same = true;
    for (const auto& [at, length] : std::as_const(pieces)) {
        same = ReadAt(copy, a.data(), length, at) && ReadAt(source, b.data(), length, at) &&
               std::equal(a.constData(), a.constData() + length, b.constData());
        if (!same)
            break;
    }
    ::close(source);
    return same;
}

// Whether the copy open as `fd` is all that its manifest entry says.
bool HashMatches(int fd, const CBackupManifest::SEntry& entry)
{
    CSha256 hash;
    QByteArray buffer(kBlock, Qt::Uninitialized);
    qint64 size = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), size_t(kBlock));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        hash.Add(buffer.constData(), n);
        size += n;
    }
    return size == entry.nSize && hash.HexDigest() == entry.sha256;
}
#endif

enum class ELink
{
    Linked,
    Damaged, // the previous copy is gone or differs: copied again
    NotLinked,
};

// Links the previous generation's copy of an unchanged file into the new one once it is known to be
// whole: compared with the original by a sample, or, when `readWhole`, read whole against its manifest.
ELink LinkChecked(const CLinkFolders& folders, const QByteArray& name, const QByteArray& original,
                  const CBackupManifest::SEntry& old, bool readWhole)
{
    if (!folders.IsOpen())
        return ELink::NotLinked;
#ifdef Q_OS_UNIX
    const int fd = folders.OpenPrevious(name, old.nSize, old.nModified);
    if (fd < 0)
        return ELink::Damaged;
    const bool whole = readWhole ? HashMatches(fd, old) : SampleMatches(fd, original, old.nSize);
    ::close(fd);
    if (!whole)
        return ELink::Damaged;
    return folders.Link(name) ? ELink::Linked : ELink::NotLinked;
#else
    Q_UNUSED(name);
    Q_UNUSED(original);
    Q_UNUSED(old);
    Q_UNUSED(readWhole);
    return ELink::NotLinked;
#endif
}

// Notes whether every file of a generation is known to be whole; a note that cannot be written
// only means the next backup reads the files whole again.
void MarkChecked(const QString& generationFolder, bool whole)
{
    const QString path = generationFolder + QLatin1Char('/') + kChecked;
    if (!whole) {
        QFile::remove(path);
        return;
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(CClock::NowUtc().toString(Qt::ISODateWithMs).toUtf8() + '\n');
        file.commit();
    }
}
} // namespace

CBackup::CBackup(const QString& destination) : m_strDest(QDir::cleanPath(QDir(destination).absolutePath())) {}

void CBackup::SetProgress(ProgressFn progress, int intervalMs)
{
    m_progress = std::move(progress);
    m_nIntervalMs = intervalMs;
}

bool CBackup::Fail(const QString& error)
{
    m_strError = error;
    return false;
}

void CBackup::Report(const SProgress& progress, bool force)
{
    if (!m_progress)
        return;
    const qint64 now = CClock::Ticks();
    if (!force && m_nLastReport >= 0 && now - m_nLastReport < m_nIntervalMs)
        return;
    m_nLastReport = now;
    m_progress(progress);
}

QString CBackup::FolderProblem(const QString& folder, const QString& dataFolder, const QString& photoRoot)
{
    const QString dest = QDir::cleanPath(QDir(folder).absolutePath());
    if (IsInside(dest, QDir::cleanPath(QDir(dataFolder).absolutePath())))
        return QCoreApplication::translate("CBackup", "The backup folder %1 is inside the data folder.")
            .arg(Native(dest));
    // Each backup would copy the ones before it, and the photo service would hand them out.
    if (!photoRoot.isEmpty() && IsInside(dest, QDir::cleanPath(QDir(photoRoot).absolutePath())))
        return QCoreApplication::translate("CBackup", "The backup folder %1 is inside the photo root %2.")
            .arg(Native(dest), Native(QDir::cleanPath(photoRoot)));
    return QString();
}

bool CBackup::IsCheckedWhole(const QString& generationFolder)
{
    return QFileInfo::exists(generationFolder + QLatin1Char('/') + kChecked);
}

QString CBackup::ProgressLine(const SProgress& progress)
{
    const QLocale locale;
    const QString files =
        QCoreApplication::translate("CBackup", "%1 of %2 files, %3 of %4")
            .arg(progress.nFiles)
            .arg(progress.nFilesTotal)
            .arg(locale.formattedDataSize(progress.nBytes, 1, QLocale::DataSizeTraditionalFormat),
                 locale.formattedDataSize(progress.nBytesTotal, 1, QLocale::DataSizeTraditionalFormat));
    switch (progress.phase) {
    case EPhase::Database:
        return QCoreApplication::translate("CBackup", "Copying the database: %1").arg(files);
    case EPhase::Files:
        return QCoreApplication::translate("CBackup", "Copying photos: %1").arg(files);
    case EPhase::Verify:
        return QCoreApplication::translate("CBackup", "Verifying: %1").arg(files);
    case EPhase::Restore:
        return QCoreApplication::translate("CBackup", "Restoring: %1").arg(files);
    case EPhase::RestoreCheck:
        return QCoreApplication::translate("CBackup", "Checking the restored files: %1").arg(files);
    }
    return files;
}

QStringList CBackup::Generations(const QString& destination)
{
    QStringList names;
    const QFileInfoList entries =
        QDir(destination).entryInfoList({QLatin1String(GenerationPrefix) + QLatin1Char('*')}, QDir::Dirs, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // The manifest is the last file written before the rename: a generation without it is not one.
        if (IsGenerationName(entry.fileName()) &&
            QFileInfo(entry.filePath() + QLatin1Char('/') + QLatin1String(CBackupManifest::FileName)).isFile())
            names.append(entry.fileName());
    }
    return names;
}

QString CBackup::FullError(const QString& folder) const
{
    return QCoreApplication::translate("CBackup", "The backup folder %1 is full.").arg(Native(folder));
}

bool CBackup::CheckDestination()
{
    const QFileInfo dest(m_strDest);
    if (!dest.exists())
        return Fail(
            QCoreApplication::translate("CBackup", "The backup folder %1 does not exist.").arg(Native(m_strDest)));
    if (!dest.isDir())
        return Fail(
            QCoreApplication::translate("CBackup", "The backup folder %1 is not a folder.").arg(Native(m_strDest)));
    return true;
}

bool CBackup::LoadManifest(const QString& folder, CBackupManifest& manifest)
{
    QFile file(folder + QLatin1Char('/') + QLatin1String(CBackupManifest::FileName));
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QCoreApplication::translate("CBackup", "The manifest of %1 cannot be read: %2")
                        .arg(Native(folder), file.errorString()));
    QString why;
    if (!manifest.Parse(file.readAll(), why))
        return Fail(
            QCoreApplication::translate("CBackup", "The manifest of %1 is damaged: %2").arg(Native(folder), why));
    return true;
}

QString CBackup::ResolveGeneration(const QString& generation)
{
    const QStringList all = Generations(m_strDest);
    if (generation.isEmpty()) {
        if (all.isEmpty())
            Fail(QCoreApplication::translate("CBackup", "There is no backup in %1.").arg(Native(m_strDest)));
        return all.isEmpty() ? QString() : all.constLast();
    }
    if (!all.contains(generation)) {
        Fail(QCoreApplication::translate("CBackup", "There is no backup named %1 in %2.")
                 .arg(generation, Native(m_strDest)));
        return QString();
    }
    return generation;
}

void CBackup::Prune(int keep)
{
    QDir dest(m_strDest);
    QStringList all = Generations(m_strDest);
    while (all.size() > keep) {
        const QString oldest = all.takeFirst();
        // Renamed first, so a generation is never seen half deleted.
        if (dest.rename(oldest, kTrashPrefix + oldest))
            QDir(dest.filePath(kTrashPrefix + oldest)).removeRecursively();
    }
}

bool CBackup::CopyDatabase(CDatabaseSnapshot& from, const QString& target)
{
    switch (from.CopyTo(target)) {
    case CDatabaseSnapshot::ECopy::Ok:
        return true;
    case CDatabaseSnapshot::ECopy::Full:
        return Fail(FullError(m_strDest));
    case CDatabaseSnapshot::ECopy::Failed:
        break;
    }
    return Fail(QCoreApplication::translate("CBackup", "Could not copy the database: %1").arg(from.Error()));
}

CBackup::ECopy CBackup::CopyFile(const QByteArray& source, const QByteArray& target, qint64 modified,
                                 QByteArray& sha256, qint64& size, QString& why)
{
    QFile in;
    if (!CNativeFile::Open(in, source, QIODevice::ReadOnly | QIODevice::Unbuffered, why))
        return CNativeFile::Stat(source).bExists ? ECopy::ReadFailed : ECopy::SourceGone;
    QFile out;
    if (!CNativeFile::Open(out, target, QIODevice::WriteOnly | QIODevice::Unbuffered, why))
        return ECopy::WriteFailed;
    CSha256 hash;
    QByteArray buffer(kBlock, Qt::Uninitialized);
    size = 0;
    for (;;) {
        const qint64 n = in.read(buffer.data(), kBlock);
        if (n < 0) {
            why = in.errorString();
            return ECopy::ReadFailed;
        }
        if (n == 0)
            break;
        hash.Add(buffer.constData(), n);
        if (out.write(buffer.constData(), n) != n) {
            why = OutOfSpace(out, target) ? QString() : out.errorString();
            return ECopy::WriteFailed;
        }
        size += n;
    }
    sha256 = hash.HexDigest();
    StartWriteBack(out);
    if (modified > 0)
        out.setFileTime(QDateTime::fromMSecsSinceEpoch(modified, Qt::UTC), QFileDevice::FileModificationTime);
    if (!out.flush()) {
        why = OutOfSpace(out, target) ? QString() : out.errorString();
        return ECopy::WriteFailed;
    }
    out.close();
    if (out.error() != QFileDevice::NoError) {
        why = OutOfSpace(out, target) ? QString() : out.errorString();
        return ECopy::WriteFailed;
    }
    return ECopy::Ok;
}

bool CBackup::Backup(const QString& dataFolder)
{
    m_strError.clear();
    m_problems.clear();
    m_nFilesCopied = m_nFilesLinked = m_nBytesCopied = m_nFilesRepaired = 0;
    const QString home = QDir::cleanPath(QDir(dataFolder).absolutePath());
    const QString database = home + QLatin1Char('/') + kDatabase;
    // A PC of a practice server has no database of its own to copy; a file left from before the move
    // would be an old one.
    const CDatabaseLocation location(home);
    if (const QString server = location.Server(); !server.isEmpty())
        return Fail(QCoreApplication::translate("CBackup", "This PC keeps its records on the practice server %1: "
                                                           "back up that server's database where it runs "
                                                           "(pg_dump), together with the practice folder.")
                        .arg(server));
    // Patient and the default photo root may be in a practice folder shared with other PCs.
    const QString practice = location.PracticeFolder().isEmpty()
                                 ? home
                                 : QDir::cleanPath(QDir(home).absoluteFilePath(location.PracticeFolder()));
    if (!QFileInfo(database).isFile())
        return Fail(QCoreApplication::translate("CBackup", "There is no Quillmark database in %1.").arg(Native(home)));
    if (!CheckDestination())
        return false;
    // Checked before the lock file is made there.
    if (const QString refusal = FolderProblem(m_strDest, home, QString()); !refusal.isEmpty())
        return Fail(refusal);
    // One backup at a time into one folder; the lock lives there, never in the data folder.
    QLockFile lock(m_strDest + QLatin1Char('/') + kLockName);
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        if (lock.error() == QLockFile::LockFailedError)
            return Fail(
                QCoreApplication::translate("CBackup", "Another backup into %1 is running.").arg(Native(m_strDest)));
        return Fail(
            QCoreApplication::translate("CBackup", "The backup folder %1 is not writable.").arg(Native(m_strDest)));
    }
    QDir dest(m_strDest);
    // What a killed or failed run left behind.
    const QStringList leftovers =
        dest.entryList({kPartialPrefix + QLatin1Char('*'), kTrashPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden);
    for (const QString& name : leftovers)
        QDir(dest.filePath(name)).removeRecursively();

    // Size and time of a database nobody is writing (no write-ahead log, or an empty one): when
    // they match the previous generation's copy, that copy is linked like an unchanged photo.
    const auto quietState = [&database]() -> QPair<qint64, qint64> {
        const QFileInfo wal(database + QStringLiteral("-wal"));
        if (wal.exists() && wal.size() > 0)
            return {-1, 0};
        const QFileInfo info(database);
        return {info.size(), info.lastModified().toMSecsSinceEpoch()};
    };
    const QPair<qint64, qint64> quietBefore = quietState();
    // Read before the database: rows added meanwhile lie past this head, which the check accepts.
    QByteArray auditHead;
    {
        QFile head(CFolders::AuditHeadPath(database));
        if (head.open(QIODevice::ReadOnly))
            auditHead = head.read(256).trimmed();
    }
    CDatabaseSnapshot db;
    if (!db.Open(database))
        return Fail(QCoreApplication::translate("CBackup", "Could not read the database %1: %2")
                        .arg(Native(database), db.Error()));
    QString photoRoot = practice + QLatin1Char('/') + kImages;
    const QString setting = db.Get(EParam::HttpPath, QString());
    if (!setting.isEmpty())
        photoRoot = QDir::cleanPath(QDir(home).absoluteFilePath(QDir::fromNativeSeparators(setting)));
    int keep = m_nKeep > 0 ? m_nKeep : db.GetInt(QLatin1String(KeepKey), 0);
    if (keep <= 0)
        keep = DefaultKeep;
    if (const QString refusal = FolderProblem(m_strDest, home, photoRoot); !refusal.isEmpty())
        return Fail(refusal);

    // The previous generation: files that did not change since are linked, not copied, once their
    // copy there is checked. A generation that was not read whole since it was made is read whole.
    const QStringList generations = Generations(m_strDest);
    QString previous;
    bool previousWhole = false;
    QHash<QByteArray, CBackupManifest::SEntry> before;
    if (!generations.isEmpty()) {
        previous = dest.filePath(generations.constLast());
        previousWhole = IsCheckedWhole(previous);
        CBackupManifest manifest;
        if (LoadManifest(previous, manifest)) {
            for (const CBackupManifest::SEntry& entry : std::as_const(manifest.m_entries))
                before.insert(entry.path, entry);
        }
        m_strError.clear();
    }

    QList<CTreeScan::SFile> found;
    QList<QByteArray> unreadable;
    const QByteArray imagesPrefix = kImages.toUtf8() + '/';
    const QByteArray patientPrefix = kPatient.toUtf8() + '/';
    const QByteArray nativePhotoRoot = CNativeFile::Encode(photoRoot);
    const QByteArray nativePatientRoot = CNativeFile::Encode(practice + QLatin1Char('/') + kPatient);
    const QByteArray trashPrefix = kTrash.toUtf8() + '/';
    const QByteArray nativeTrashRoot = CNativeFile::Encode(home + QLatin1Char('/') + kTrash);
    CTreeScan::Scan(photoRoot, imagesPrefix, found, unreadable);
    CTreeScan::Scan(practice + QLatin1Char('/') + kPatient, patientPrefix, found, unreadable);
    if (QFileInfo(home + QLatin1Char('/') + kTrash).isDir())
        CTreeScan::Scan(home + QLatin1Char('/') + kTrash, trashPrefix, found, unreadable);
    // The folder an entry of the scan was found in, and the length of its prefix.
    const auto rootOf = [&](const QByteArray& path) -> std::pair<QByteArray, qsizetype> {
        if (path.startsWith(imagesPrefix))
            return {nativePhotoRoot, imagesPrefix.size()};
        if (path.startsWith(trashPrefix))
            return {nativeTrashRoot, trashPrefix.size()};
        return {nativePatientRoot, patientPrefix.size()};
    };
    // Where an entry of the scan lies in the data folder (or the photo root).
    const auto original = [&](const QByteArray& path) {
        const auto [root, prefix] = rootOf(path);
        return Join(root, path.mid(prefix));
    };
    if (!unreadable.isEmpty())
        return Fail(QCoreApplication::translate("CBackup", "%1 cannot be read: nothing was backed up.")
                        .arg(Shown(original(unreadable.constFirst()))));
    for (const CTreeScan::SFile& file : std::as_const(found)) {
        if (file.eKind == CTreeScan::EKind::Other)
            return Fail(
                QCoreApplication::translate("CBackup", "%1 is not a file, a folder or a link: nothing was backed up.")
                    .arg(Shown(original(file.path))));
    }
    std::sort(found.begin(), found.end(),
              [](const CTreeScan::SFile& a, const CTreeScan::SFile& b) { return a.path < b.path; });
    QList<SSource> sources;
    sources.reserve(found.size());
    qint64 totalBytes = 0;
    qint64 newBytes = 0;
    for (const CTreeScan::SFile& file : std::as_const(found)) {
        SSource source;
        const auto [root, prefix] = rootOf(file.path);
        source.strRoot = root;
        source.nPrefix = prefix;
        source.entry.path = file.path;
        source.entry.nSize = file.nSize;
        source.entry.nModified = file.nModified;
        source.entry.bLink = file.eKind == CTreeScan::EKind::Link;
        source.entry.linkTarget = file.linkTarget;
        totalBytes += source.entry.nSize;
        const auto it = before.constFind(file.path);
        if (it == before.cend() || it->nSize != source.entry.nSize || it->nModified != source.entry.nModified)
            newBytes += source.entry.nSize;
        sources.append(source);
    }
    const qint64 databaseBytes = QFileInfo(database).size() + QFileInfo(database + QStringLiteral("-wal")).size();
    if (m_bCheckSpace) {
        const QStorageInfo storage(m_strDest);
        // Each new file also takes a block and an inode; a small margin covers them.
        const qint64 needed = newBytes + databaseBytes + sources.size() * 4096 + (1 << 20);
        if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < needed)
            return Fail(FullError(m_strDest));
    }

    const QString stamp = CClock::NowUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = QLatin1String(GenerationPrefix) + stamp;
    for (int n = 2; dest.exists(name); ++n)
        name = QLatin1String(GenerationPrefix) + stamp + QLatin1Char('-') + QString::number(n);
    const QString partial = dest.filePath(kPartialPrefix + name);
    const QByteArray nativePartial = CNativeFile::Encode(partial);
    const QByteArray nativePrevious = previous.isEmpty() ? QByteArray() : CNativeFile::Encode(previous);
    const auto abandon = [&partial, this](const QString& error) {
        QDir(partial).removeRecursively();
        return Fail(error);
    };
    if (!dest.mkdir(kPartialPrefix + name))
        return Fail(QStorageInfo(m_strDest).bytesAvailable() == 0
                        ? FullError(m_strDest)
                        : QCoreApplication::translate("CBackup", "The backup folder %1 is not writable.")
                              .arg(Native(m_strDest)));

    SProgress progress;
    progress.phase = EPhase::Database;
    progress.nFilesTotal = 1;
    progress.nBytesTotal = databaseBytes;
    Report(progress, true);
    const QString databaseCopy = partial + QLatin1Char('/') + kDatabase;
    CBackupManifest manifest;
    manifest.m_auditHead = auditHead;
    // Every copy linked from the previous generation after a sample only: the new one is then not
    // known to be whole.
    std::atomic<qint64> sampled{0};
    {
        CBackupManifest::SEntry entry;
        entry.path = kDatabase.toUtf8();
        const auto old = before.constFind(entry.path);
        CLinkFolders generations;
        generations.Open(nativePrevious, nativePartial);
        ELink linked = ELink::NotLinked;
        if (quietBefore.first >= 0 && old != before.cend() && !old->bLink && old->nSize == quietBefore.first &&
            old->nModified == quietBefore.second) {
            // A copy made by the database engine differs from its original in its header: it is always read whole.
            linked = LinkChecked(generations, entry.path, CNativeFile::Encode(database), *old, true);
        }
        if (linked == ELink::Linked) {
            entry = *old;
            ++m_nFilesLinked;
        } else {
            if (!CopyDatabase(db, databaseCopy))
                return abandon(m_strError);
            if (!HashFile(CNativeFile::Encode(databaseCopy), entry.sha256, entry.nSize))
                return abandon(QCoreApplication::translate("CBackup", "Could not read %1.").arg(Native(databaseCopy)));
            // Only a database that stood still all along may be linked next time; its copy then
            // carries the original's time, as a photo's does, which the next backup checks.
            const QPair<qint64, qint64> quietAfter = quietState();
            entry.nModified = quietAfter == quietBefore && quietAfter.first == entry.nSize ? quietAfter.second : 0;
            if (entry.nModified > 0) {
                QFile copy(databaseCopy);
                if (!copy.open(QIODevice::ReadWrite) ||
                    !copy.setFileTime(QDateTime::fromMSecsSinceEpoch(entry.nModified, Qt::UTC),
                                      QFileDevice::FileModificationTime))
                    entry.nModified = 0;
            }
            ++m_nFilesCopied;
            m_nBytesCopied += entry.nSize;
            m_nFilesRepaired += linked == ELink::Damaged ? 1 : 0;
        }
        db.Close();
        manifest.m_entries.append(entry);
        progress.nFiles = 1;
        progress.nBytes = progress.nBytesTotal = entry.nSize;
        Report(progress, true);
    }

    progress = SProgress();
    progress.phase = EPhase::Files;
    progress.nFilesTotal = sources.size();
    progress.nBytesTotal = totalBytes;
    Report(progress, true);
    // The file phases run on this thread and a second one; only this one reports progress.
    std::atomic<qint64> filesDone{0};
    std::atomic<qint64> bytesDone{0};
    SProgress phaseStart;
    const auto countDone = [&](qint64 bytes, bool reports) {
        ++filesDone;
        bytesDone += bytes;
        if (reports) {
            progress.nFiles = phaseStart.nFiles + filesDone;
            progress.nBytes = phaseStart.nBytes + bytesDone;
            Report(progress, false);
        }
    };
    // Runs work(true) here and work(false) on a second thread when there is a second core and
    // `helperToo`; false when the second thread did not run.
    const auto onTwoThreads = [&](bool helperToo, const std::function<void(bool)>& work) {
        phaseStart = progress;
        filesDone = 0;
        bytesDone = 0;
        std::thread helper;
        if (helperToo && QThread::idealThreadCount() > 1)
            helper = std::thread(work, false);
        work(true);
        const bool helped = helper.joinable();
        if (helped)
            helper.join();
        // The helper's last files too.
        progress.nFiles = phaseStart.nFiles + filesDone;
        progress.nBytes = phaseStart.nBytes + bytesDone;
        return helped;
    };

    // Unchanged photos are checked and linked on two threads, each over its own run of folders:
    // links and stats in different folders do not wait for one another. Links are made here too.
    struct SLinkRun
    {
        qsizetype begin = 0;
        qsizetype end = 0;
        QString error;
        // Sources to copy (not linked), by index.
        QList<qsizetype> copies;
        qint64 linked = 0;
        qint64 repaired = 0;
    };
    SLinkRun runs[2];
    {
        // Split where a folder begins, near the middle.
        qsizetype split = sources.size() / 2;
        const auto folderOf = [&sources](qsizetype i) {
            const QByteArray& path = sources.at(i).entry.path;
            return QByteArrayView(path.constData(), qMax<qsizetype>(0, path.lastIndexOf('/')));
        };
        while (split > 0 && split < sources.size() && folderOf(split) == folderOf(split - 1))
            ++split;
        runs[0].end = split;
        runs[1].begin = split;
        runs[1].end = sources.size();
    }
    {
        SSource* const all = sources.data();
        std::atomic_bool failed{false};
        const auto link = [&](SLinkRun& run, bool reports) {
            // Folders of the new generation this run has made, relative to it.
            QSet<QByteArray> folders;
            QByteArray relativeFolder;
            CLinkFolders linkFolders;
            bool folderOpen = false;
            for (qsizetype i = run.begin; i < run.end && !failed && !Cancelled(); ++i) {
                SSource& source = all[i];
                const qsizetype slash = source.entry.path.lastIndexOf('/');
                if (!folderOpen || QByteArrayView(source.entry.path.constData(), slash) != relativeFolder) {
                    relativeFolder = source.entry.path.left(slash);
                    folderOpen = true;
                    const QByteArray folder = Join(nativePartial, relativeFolder);
                    if (!folders.contains(relativeFolder)) {
                        // Both runs may make a shared parent: an existing folder is no failure.
                        if (!CNativeFile::MakePath(folder)) {
                            run.error = QStorageInfo(m_strDest).bytesAvailable() == 0
                                            ? FullError(m_strDest)
                                            : QCoreApplication::translate("CBackup", "Could not create the folder %1.")
                                                  .arg(Shown(folder));
                            failed = true;
                            return;
                        }
                        folders.insert(relativeFolder);
                    }
                    linkFolders.Open(nativePrevious.isEmpty() ? QByteArray() : Join(nativePrevious, relativeFolder),
                                     folder);
                }
                const QByteArray fileName = source.entry.path.mid(slash + 1);
                if (source.entry.bLink) {
                    if (!CNativeFile::MakeLink(source.entry.linkTarget, Join(nativePartial, source.entry.path),
                                               source.entry.nModified)) {
                        run.error = QCoreApplication::translate("CBackup", "Could not write %1.")
                                        .arg(Shown(Join(nativePartial, source.entry.path)));
                        failed = true;
                        return;
                    }
                    countDone(0, reports);
                    continue;
                }
                ELink linked = ELink::NotLinked;
                const auto it = before.constFind(source.entry.path);
                if (it != before.cend() && !it->bLink && it->nSize == source.entry.nSize &&
                    it->nModified == source.entry.nModified) {
                    const QByteArray from = Join(source.strRoot, source.entry.path.mid(source.nPrefix));
                    linked = LinkChecked(linkFolders, fileName, from, *it, !previousWhole);
                }
                if (linked == ELink::Linked) {
                    source.entry.sha256 = it->sha256;
                    ++run.linked;
                    countDone(source.entry.nSize, reports);
                    continue;
                }
                run.repaired += linked == ELink::Damaged ? 1 : 0;
                run.copies.append(i);
            }
        };
        if (!onTwoThreads(runs[1].begin < runs[1].end, [&](bool here) { link(runs[here ? 0 : 1], here); }))
            link(runs[1], true);
    }
    if (Cancelled())
        return abandon(QCoreApplication::translate("CBackup", "The backup was cancelled."));
    QList<qsizetype> copies;
    for (const SLinkRun& run : runs) {
        if (!run.error.isEmpty())
            return abandon(run.error);
        copies += run.copies;
        m_nFilesLinked += run.linked;
        m_nFilesRepaired += run.repaired;
        sampled += previousWhole ? run.linked : 0;
    }

    // New and changed files: copied and hashed on two threads, so one hashes while the other waits
    // for the disk.
    struct SCopy
    {
        ECopy result = ECopy::Ok;
        QString why;
        qint64 size = 0;
    };
    std::vector<SCopy> copied(size_t(copies.size()));
    {
        SSource* const all = sources.data();
        std::atomic<qsizetype> next{0};
        std::atomic_bool failed{false};
        onTwoThreads(copies.size() > 1, [&](bool reports) {
            for (qsizetype i = next++; i < copies.size() && !failed && !Cancelled(); i = next++) {
                SSource& source = all[copies.at(i)];
                SCopy& copy = copied[size_t(i)];
                copy.result = CopyFile(Join(source.strRoot, source.entry.path.mid(source.nPrefix)),
                                       Join(nativePartial, source.entry.path), source.entry.nModified,
                                       source.entry.sha256, copy.size, copy.why);
                if (copy.result == ECopy::ReadFailed || copy.result == ECopy::WriteFailed)
                    failed = true;
                countDone(source.entry.nSize, reports);
            }
        });
    }
    if (Cancelled())
        return abandon(QCoreApplication::translate("CBackup", "The backup was cancelled."));
    // A failure stops both threads: it is what the backup reports, whatever was left undone.
    for (qsizetype i = 0; i < copies.size(); ++i) {
        const SSource& source = sources.at(copies.at(i));
        const SCopy& copy = copied[size_t(i)];
        if (copy.result == ECopy::ReadFailed)
            return abandon(QCoreApplication::translate("CBackup", "Could not read %1: %2")
                               .arg(Shown(Join(source.strRoot, source.entry.path.mid(source.nPrefix))), copy.why));
        if (copy.result == ECopy::WriteFailed)
            return abandon(copy.why.isEmpty() ? FullError(m_strDest)
                                              : QCoreApplication::translate("CBackup", "Could not write %1: %2")
                                                    .arg(Shown(Join(nativePartial, source.entry.path)), copy.why));
    }
    for (qsizetype i = 0; i < copies.size(); ++i) {
        SSource& source = sources[copies.at(i)];
        const SCopy& copy = copied[size_t(i)];
        if (copy.result == ECopy::SourceGone) {
            // Deleted in the program since the scan: it is simply not in this generation.
            CNativeFile::Remove(Join(nativePartial, source.entry.path));
            progress.nBytesTotal -= source.entry.nSize;
            progress.nBytes -= source.entry.nSize;
            --progress.nFiles;
            source.entry.path.clear();
            continue;
        }
        // Replaced since the scan: the manifest holds what was copied.
        progress.nBytesTotal += copy.size - source.entry.nSize;
        progress.nBytes += copy.size - source.entry.nSize;
        source.entry.nSize = copy.size;
        ++m_nFilesCopied;
        m_nBytesCopied += copy.size;
    }
    for (const SSource& source : std::as_const(sources)) {
        if (!source.entry.path.isEmpty())
            manifest.m_entries.append(source.entry);
    }
    progress.nFilesTotal = progress.nFiles;
    Report(progress, true);

    {
        QFile file(partial + QLatin1Char('/') + QLatin1String(CBackupManifest::FileName));
        const QByteArray text = manifest.Serialize();
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush()) {
            return abandon(OutOfSpace(file, CNativeFile::Encode(file.fileName()))
                               ? FullError(m_strDest)
                               : QCoreApplication::translate("CBackup", "Could not write %1: %2")
                                     .arg(Native(file.fileName()), file.errorString()));
        }
    }
    // Copied files were read whole as they were written, and so were links checked against their
    // manifest; links checked by a sample only are not known to be whole.
    MarkChecked(partial, sampled == 0);
    SyncFileSystem(partial);
    if (!dest.rename(kPartialPrefix + name, name))
        return abandon(QCoreApplication::translate("CBackup", "Could not name the new backup %1.").arg(name));
    CFolders::Sync(m_strDest);
    m_strGeneration = name;
    Prune(keep);
    return true;
}

bool CBackup::CheckEntries(const QString& root, const CBackupManifest& manifest, EPhase phase)
{
    SProgress progress;
    progress.phase = phase;
    progress.nFilesTotal = manifest.m_entries.size();
    for (const CBackupManifest::SEntry& entry : manifest.m_entries)
        progress.nBytesTotal += entry.nSize;
    Report(progress, true);
    const QByteArray nativeRoot = CNativeFile::Encode(root);
    for (const CBackupManifest::SEntry& entry : manifest.m_entries) {
        const QByteArray path = Join(nativeRoot, entry.path);
        const QString shown = CBackupManifest::Display(entry.path);
        const CNativeFile::SInfo info = CNativeFile::Stat(path);
        QByteArray sha256;
        qint64 size = 0;
        if (entry.bLink) {
            if (!info.bExists)
                m_problems.append(QCoreApplication::translate("CBackup", "missing: %1").arg(shown));
            else if (!info.bLink || CNativeFile::LinkTarget(path) != entry.linkTarget)
                m_problems.append(QCoreApplication::translate("CBackup", "changed: %1").arg(shown));
        } else if (!info.bFile) {
            m_problems.append(QCoreApplication::translate("CBackup", "missing: %1").arg(shown));
        } else if (info.nSize < entry.nSize) {
            m_problems.append(QCoreApplication::translate("CBackup", "truncated: %1 (%2 of %3 bytes)")
                                  .arg(shown)
                                  .arg(info.nSize)
                                  .arg(entry.nSize));
        } else if (!HashFile(path, sha256, size)) {
            m_problems.append(QCoreApplication::translate("CBackup", "unreadable: %1").arg(shown));
        } else if (size != entry.nSize || sha256 != entry.sha256) {
            m_problems.append(QCoreApplication::translate("CBackup", "changed: %1").arg(shown));
        }
        ++progress.nFiles;
        progress.nBytes += entry.nSize;
        Report(progress, false);
    }
    Report(progress, true);
    return m_problems.isEmpty();
}

bool CBackup::Verify(const QString& generation)
{
    m_strError.clear();
    m_problems.clear();
    if (!CheckDestination())
        return false;
    m_strGeneration = ResolveGeneration(generation);
    if (m_strGeneration.isEmpty())
        return false;
    const QString root = m_strDest + QLatin1Char('/') + m_strGeneration;
    CBackupManifest manifest;
    if (!LoadManifest(root, manifest))
        return false;
    const bool filesOk = CheckEntries(root, manifest, EPhase::Verify);
    if (filesOk) {
        const QStringList damage = CDatabaseSnapshot::IntegrityProblems(root + QLatin1Char('/') + kDatabase);
        for (const QString& line : damage)
            m_problems.append(QCoreApplication::translate("CBackup", "damaged: %1 (%2)").arg(kDatabase, line));
    }
    // The next backup links from a generation found whole after a sample; from one found damaged
    // (or not checked since) after reading each copy whole.
    MarkChecked(root, m_problems.isEmpty());
    return m_problems.isEmpty();
}

bool CBackup::Restore(const QString& generation, const QString& homeFolder)
{
    m_strError.clear();
    m_strNote.clear();
    m_problems.clear();
    m_nFilesCopied = m_nBytesCopied = 0;
    if (!CheckDestination())
        return false;
    QString home = QDir::cleanPath(QDir(homeFolder).absolutePath());
    QFileInfo info(home);
    if (info.isSymLink() && info.isDir()) {
        home = info.canonicalFilePath();
        info = QFileInfo(home);
    }
    const bool existed = info.exists() || info.isSymLink();
    if (existed && !info.isDir())
        return Fail(
            QCoreApplication::translate("CBackup", "%1 is a file, not a folder: restore into an empty or new folder.")
                .arg(Native(home)));
    if (existed && !QDir(home).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return Fail(
            QCoreApplication::translate("CBackup", "The folder %1 is not empty: restore only into an empty folder.")
                .arg(Native(home)));
    m_strGeneration = ResolveGeneration(generation);
    if (m_strGeneration.isEmpty())
        return false;
    const QString root = m_strDest + QLatin1Char('/') + m_strGeneration;
    CBackupManifest manifest;
    if (!LoadManifest(root, manifest))
        return false;
    qint64 total = 0;
    for (const CBackupManifest::SEntry& entry : std::as_const(manifest.m_entries))
        total += entry.nSize;

    // Filled beside the target and named after it only when complete: a restore that is killed
    // leaves the target as it was, and the next one starts this folder over.
    const QString parent = info.path();
    const QString work = parent + QStringLiteral("/.") + info.fileName() + kRestoringSuffix;
    if (!QDir().mkpath(parent))
        return Fail(QCoreApplication::translate("CBackup", "Could not create the folder %1.").arg(Native(parent)));
    if (QFileInfo::exists(work) && !QDir(work).removeRecursively())
        return Fail(QCoreApplication::translate("CBackup", "Could not remove %1, left by an earlier restore.")
                        .arg(Native(work)));
    if (!QDir().mkdir(work))
        return Fail(QCoreApplication::translate("CBackup", "Could not create the folder %1.").arg(Native(work)));
    const auto undo = [&work, this](const QString& error) {
        QDir(work).removeRecursively();
        return Fail(error);
    };
    const QStorageInfo storage(work);
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < total)
        return undo(QCoreApplication::translate("CBackup", "The folder %1 has not enough free space for the restore.")
                        .arg(Native(parent)));

    // Whole copies of the same files in the other generations, newest first, by content: read only
    // once a copy of this one turns out damaged.
    QHash<QByteArray, QList<QByteArray>> spares;
    bool sparesRead = false;
    const auto findSpares = [&](const CBackupManifest::SEntry& entry) {
        if (!sparesRead) {
            sparesRead = true;
            QStringList others = Generations(m_strDest);
            others.removeAll(m_strGeneration);
            std::reverse(others.begin(), others.end());
            for (const QString& other : std::as_const(others)) {
                CBackupManifest theirs;
                const QString folder = m_strDest + QLatin1Char('/') + other;
                if (!LoadManifest(folder, theirs))
                    continue;
                for (const CBackupManifest::SEntry& spare : std::as_const(theirs.m_entries)) {
                    if (!spare.bLink)
                        spares[spare.sha256 + ' ' + QByteArray::number(spare.nSize)].append(
                            Join(CNativeFile::Encode(folder), spare.path));
                }
            }
            m_strError.clear();
        }
        return spares.value(entry.sha256 + ' ' + QByteArray::number(entry.nSize));
    };

    SProgress progress;
    progress.phase = EPhase::Restore;
    progress.nFilesTotal = manifest.m_entries.size();
    progress.nBytesTotal = total;
    Report(progress, true);
    const QByteArray nativeRoot = CNativeFile::Encode(root);
    const QByteArray nativeWork = CNativeFile::Encode(work);
    CBackupManifest restored;
    QStringList damaged;
    QString why;
    for (const CBackupManifest::SEntry& entry : std::as_const(manifest.m_entries)) {
        if (Cancelled())
            return undo(QCoreApplication::translate("CBackup", "The restore was cancelled."));
        const QByteArray target = Join(nativeWork, entry.path);
        const QByteArray folder = target.left(target.lastIndexOf('/'));
        if (!CNativeFile::MakePath(folder))
            return undo(QCoreApplication::translate("CBackup", "Could not create the folder %1.").arg(Shown(folder)));
        if (entry.bLink) {
            if (!CNativeFile::MakeLink(entry.linkTarget, target, entry.nModified))
                return undo(QCoreApplication::translate("CBackup", "Could not write %1.").arg(Shown(target)));
            restored.m_entries.append(entry);
            ++m_nFilesCopied;
            ++progress.nFiles;
            continue;
        }
        QList<QByteArray> copies{Join(nativeRoot, entry.path)};
        bool whole = false;
        for (qsizetype i = 0; i < copies.size() && !whole; ++i) {
            QByteArray sha256;
            qint64 size = 0;
            switch (CopyFile(copies.at(i), target, entry.nModified, sha256, size, why)) {
            case ECopy::Ok:
                whole = size == entry.nSize && sha256 == entry.sha256;
                break;
            case ECopy::SourceGone:
            case ECopy::ReadFailed:
                break;
            case ECopy::WriteFailed:
                return undo(
                    why.isEmpty()
                        ? QCoreApplication::translate("CBackup", "The folder %1 is full.").arg(Native(parent))
                        : QCoreApplication::translate("CBackup", "Could not write %1: %2").arg(Shown(target), why));
            }
            if (!whole && i == 0)
                copies += findSpares(entry);
        }
        if (!whole) {
            CNativeFile::Remove(target);
            damaged.append(
                QCoreApplication::translate("CBackup", "damaged: %1").arg(CBackupManifest::Display(entry.path)));
            progress.nBytesTotal -= entry.nSize;
            --progress.nFilesTotal;
            continue;
        }
        restored.m_entries.append(entry);
        ++m_nFilesCopied;
        m_nBytesCopied += entry.nSize;
        ++progress.nFiles;
        progress.nBytes += entry.nSize;
        Report(progress, false);
    }
    Report(progress, true);
    SyncFileSystem(work);
    // What landed on the disk is read back before the restore counts as done.
    if (!CheckEntries(work, restored, EPhase::RestoreCheck))
        return undo(QCoreApplication::translate("CBackup", "The restored files differ from the backup: %1")
                        .arg(m_problems.join(QStringLiteral("; "))));
    const QString restoredDatabase = work + QLatin1Char('/') + kDatabase;
    // The audit trail's head comes back with the database it belongs to.
    if (!manifest.m_auditHead.isEmpty()) {
        QFile head(CFolders::AuditHeadPath(restoredDatabase));
        if (!head.open(QIODevice::WriteOnly) || head.write(manifest.m_auditHead + '\n') < 0 || !head.flush())
            return undo(QCoreApplication::translate("CBackup", "Could not write %1.").arg(Native(head.fileName())));
    }
    if (QFileInfo::exists(restoredDatabase)) {
        const QStringList damage = CDatabaseSnapshot::IntegrityProblems(restoredDatabase);
        if (!damage.isEmpty())
            return undo(QCoreApplication::translate("CBackup", "The restored database is damaged: %1")
                            .arg(damage.join(QStringLiteral("; "))));
    }
    // Photos always come back under Images; a photo root set to a folder elsewhere is named, so
    // the setting can be pointed at them.
    QString setting;
    {
        CDatabaseSnapshot db;
        if (db.Open(restoredDatabase))
            setting = QDir::cleanPath(QDir::fromNativeSeparators(db.Get(EParam::HttpPath, QString())));
    }
    if (existed && !QDir().rmdir(home))
        return undo(QCoreApplication::translate("CBackup", "Could not replace the empty folder %1.").arg(Native(home)));
    if (!QDir().rename(work, home)) {
        if (existed)
            QDir().mkdir(home);
        return undo(QCoreApplication::translate("CBackup", "Could not name the restored folder %1.").arg(Native(home)));
    }
    CFolders::Sync(parent);
    const QString images = home + QLatin1Char('/') + kImages;
    if (!setting.isEmpty() && setting != QLatin1String(".") && QDir::isAbsolutePath(setting) && setting != images)
        m_strNote =
            QCoreApplication::translate("CBackup", "The photo root setting names %1; the restored photos are in %2.")
                .arg(Native(setting), Native(images));
    m_problems = damaged;
    if (!damaged.isEmpty())
        return Fail(QCoreApplication::translate("CBackup",
                                                "%n damaged file(s) of the backup are held whole by no other backup "
                                                "and were left out; everything else was restored into %1.",
                                                nullptr, int(damaged.size()))
                        .arg(Native(home)));
    return true;
}
