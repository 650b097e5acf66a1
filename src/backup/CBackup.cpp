#include "CBackup.h"

#include "backup/CLinkFolders.h"
#include "backup/CSha256.h"
#include "backup/CTreeScan.h"
#include "base/CFolders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QLockFile>
#include <QSet>
#include <QStorageInfo>
#include <QThread>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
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
const QString kPartialPrefix = QStringLiteral(".partial-");
const QString kTrashPrefix = QStringLiteral(".trash-");
const QString kLockName = QStringLiteral(".quillmark-backup.lock");
// Uploads in progress stream into these beside their target; they are not photos yet.
const QString kUploadPrefix = QStringLiteral(".upload-");
constexpr qint64 kBlock = 1 << 20;

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

struct SDbCloser
{
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, SDbCloser>;

DbPtr OpenDb(const QString& path, int flags, QString& why)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK) {
        why = raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QString::fromUtf8(sqlite3_errstr(rc));
        return nullptr;
    }
    sqlite3_busy_timeout(raw, 5000);
    return db;
}

// The data folder's database, opened so that the folder is left as it was found. With no write-ahead
// log beside it (no program has it open), SQLite would leave a new -wal and -shm behind a read-only
// connection; a read-write one removes them again when it closes, and query_only refuses every
// change. Where a log exists it is the program's: a read-only connection leaves it alone.
DbPtr OpenSource(const QString& path, QString& why)
{
    DbPtr db;
    if (!QFileInfo::exists(path + QStringLiteral("-wal"))) {
        db = OpenDb(path, SQLITE_OPEN_READWRITE, why);
        if (db && sqlite3_exec(db.get(), "PRAGMA query_only=1", nullptr, nullptr, nullptr) != SQLITE_OK)
            db.reset();
    }
    if (!db)
        db = OpenDb(path, SQLITE_OPEN_READONLY, why);
    return db;
}

// One text setting of the SysParam table; `def` when the table or the row is missing.
QString ReadParam(sqlite3* db, const char* key, const QString& def)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT [Info] FROM [SysParam] WHERE [ID] = ? COLLATE NOCASE", -1, &stmt, nullptr) !=
        SQLITE_OK)
        return def;
    QString value = def;
    sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return value;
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
bool OutOfSpace(const QFile& file)
{
    if (file.error() == QFileDevice::ResourceError)
        return true;
    const QStorageInfo storage(QFileInfo(file.fileName()).path());
    return storage.isValid() && storage.bytesAvailable() < kBlock;
}

bool IsGenerationName(const QString& name)
{
    return name.startsWith(QLatin1String(CBackup::GenerationPrefix));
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
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    const qint64 now = clock.elapsed();
    if (!force && m_nLastReport >= 0 && now - m_nLastReport < m_nIntervalMs)
        return;
    m_nLastReport = now;
    m_progress(progress);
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

bool CBackup::CopyDatabase(sqlite3* from, const QString& target, qint64& pages)
{
    QString why;
    DbPtr to = OpenDb(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, why);
    if (!to)
        return Fail(QCoreApplication::translate("CBackup", "Could not write %1: %2").arg(Native(target), why));
    sqlite3_backup* backup = sqlite3_backup_init(to.get(), "main", from, "main");
    if (!backup)
        return Fail(QCoreApplication::translate("CBackup", "Could not copy the database: %1")
                        .arg(QString::fromUtf8(sqlite3_errmsg(to.get()))));
    // All pages in one step: one read transaction, so the copy is one consistent state. In WAL mode
    // it does not hold up the program's writers.
    int rc = sqlite3_backup_step(backup, -1);
    pages = sqlite3_backup_pagecount(backup);
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE)
        rc = sqlite3_errcode(to.get());
    if (rc == SQLITE_FULL)
        return Fail(FullError(m_strDest));
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        return Fail(QCoreApplication::translate("CBackup", "Could not copy the database: %1")
                        .arg(QString::fromUtf8(sqlite3_errstr(rc))));
    // The copy stands alone: a rollback journal instead of WAL, so it can be read from a
    // read-only disk and restored as a single file.
    char* message = nullptr;
    rc = sqlite3_exec(to.get(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc == SQLITE_FULL)
        return Fail(FullError(m_strDest));
    if (rc != SQLITE_OK)
        return Fail(QCoreApplication::translate("CBackup", "Could not copy the database: %1")
                        .arg(QString::fromUtf8(sqlite3_errstr(rc))));
    return true;
}

CBackup::ECopy CBackup::CopyFile(const QString& source, const QString& target, qint64 modified, QByteArray& sha256,
                                 qint64& size, QString& why)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return in.exists() ? (why = in.errorString(), ECopy::ReadFailed) : ECopy::SourceGone;
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        why = out.errorString();
        return ECopy::WriteFailed;
    }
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
            why = OutOfSpace(out) ? QString() : out.errorString();
            return ECopy::WriteFailed;
        }
        size += n;
    }
    sha256 = hash.HexDigest();
    StartWriteBack(out);
    if (modified > 0)
        out.setFileTime(QDateTime::fromMSecsSinceEpoch(modified, Qt::UTC), QFileDevice::FileModificationTime);
    if (!out.flush()) {
        why = OutOfSpace(out) ? QString() : out.errorString();
        return ECopy::WriteFailed;
    }
    out.close();
    if (out.error() != QFileDevice::NoError) {
        why = OutOfSpace(out) ? QString() : out.errorString();
        return ECopy::WriteFailed;
    }
    return ECopy::Ok;
}

bool CBackup::HashFile(const QString& path, QByteArray& sha256, qint64& size)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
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

bool CBackup::Backup(const QString& dataFolder)
{
    m_strError.clear();
    m_problems.clear();
    m_nFilesCopied = m_nFilesLinked = m_nBytesCopied = 0;
    const QString home = QDir::cleanPath(QDir(dataFolder).absolutePath());
    const QString database = home + QLatin1Char('/') + kDatabase;
    if (!QFileInfo(database).isFile())
        return Fail(QCoreApplication::translate("CBackup", "There is no Quillmark database in %1.").arg(Native(home)));
    if (!CheckDestination())
        return false;
    if (m_strDest == home || m_strDest.startsWith(home + QLatin1Char('/')))
        return Fail(QCoreApplication::translate("CBackup", "The backup folder %1 is inside the data folder.")
                        .arg(Native(m_strDest)));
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

    QString why;
    QString photoRoot = home + QLatin1Char('/') + kImages;
    int keep = m_nKeep;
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
    DbPtr db = OpenSource(database, why);
    if (!db)
        return Fail(
            QCoreApplication::translate("CBackup", "Could not read the database %1: %2").arg(Native(database), why));
    {
        const QString setting = ReadParam(db.get(), "HttpPath", QString());
        if (!setting.isEmpty())
            photoRoot = QDir::cleanPath(QDir(home).absoluteFilePath(QDir::fromNativeSeparators(setting)));
        if (keep <= 0)
            keep = ReadParam(db.get(), KeepKey, QString()).toInt();
        if (keep <= 0)
            keep = DefaultKeep;
    }

    // The previous generation: files that did not change since are linked, not copied.
    const QStringList generations = Generations(m_strDest);
    QString previous;
    QHash<QString, CBackupManifest::SEntry> before;
    if (!generations.isEmpty()) {
        previous = dest.filePath(generations.constLast());
        CBackupManifest manifest;
        if (LoadManifest(previous, manifest)) {
            for (const CBackupManifest::SEntry& entry : std::as_const(manifest.m_entries))
                before.insert(entry.strPath, entry);
        }
        m_strError.clear();
    }

    QList<CTreeScan::SFile> found;
    const QString imagesPrefix = kImages + QLatin1Char('/');
    const QString patientRoot = home + QLatin1Char('/') + kPatient;
    CTreeScan::Scan(photoRoot, imagesPrefix, kUploadPrefix, found);
    CTreeScan::Scan(patientRoot, kPatient + QLatin1Char('/'), kUploadPrefix, found);
    std::sort(found.begin(), found.end(),
              [](const CTreeScan::SFile& a, const CTreeScan::SFile& b) { return a.strPath < b.strPath; });
    QList<SSource> sources;
    sources.reserve(found.size());
    qint64 totalBytes = 0;
    qint64 newBytes = 0;
    for (const CTreeScan::SFile& file : std::as_const(found)) {
        SSource source;
        const bool image = file.strPath.startsWith(imagesPrefix);
        source.strRoot = image ? photoRoot : patientRoot;
        source.nPrefix = image ? imagesPrefix.size() : kPatient.size() + 1;
        source.entry.strPath = file.strPath;
        source.entry.nSize = file.nSize;
        source.entry.nModified = file.nModified;
        totalBytes += source.entry.nSize;
        const auto it = before.constFind(file.strPath);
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

    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = QLatin1String(GenerationPrefix) + stamp;
    for (int n = 2; dest.exists(name); ++n)
        name = QLatin1String(GenerationPrefix) + stamp + QLatin1Char('-') + QString::number(n);
    const QString partial = dest.filePath(kPartialPrefix + name);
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
    qint64 pages = 0;
    const QString databaseCopy = partial + QLatin1Char('/') + kDatabase;
    CBackupManifest manifest;
    {
        CBackupManifest::SEntry entry;
        entry.strPath = kDatabase;
        const auto old = before.constFind(kDatabase);
        CLinkFolders generations;
        generations.Open(previous, partial);
        if (quietBefore.first >= 0 && old != before.cend() && old->nSize == quietBefore.first &&
            old->nModified == quietBefore.second && generations.Link(kDatabase, old->nSize)) {
            entry = *old;
            ++m_nFilesLinked;
        } else {
            if (!CopyDatabase(db.get(), databaseCopy, pages))
                return abandon(m_strError);
            if (!HashFile(databaseCopy, entry.sha256, entry.nSize))
                return abandon(QCoreApplication::translate("CBackup", "Could not read %1.").arg(Native(databaseCopy)));
            // Only a database that stood still all along may be linked next time.
            const QPair<qint64, qint64> quietAfter = quietState();
            entry.nModified = quietAfter == quietBefore && quietAfter.first == entry.nSize ? quietAfter.second : 0;
            ++m_nFilesCopied;
            m_nBytesCopied += entry.nSize;
        }
        db.reset();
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

    // Unchanged photos are linked on two threads, each over its own run of folders: links and
    // stats in different folders do not wait for one another.
    struct SLinkRun
    {
        qsizetype begin = 0;
        qsizetype end = 0;
        QString error;
        // Sources to copy (not linked), by index.
        QList<qsizetype> copies;
        qint64 linked = 0;
    };
    SLinkRun runs[2];
    {
        // Split where a folder begins, near the middle.
        qsizetype split = sources.size() / 2;
        const auto folderOf = [&sources](qsizetype i) {
            const QString& path = sources.at(i).entry.strPath;
            return QStringView(path).left(path.lastIndexOf(QLatin1Char('/')));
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
            QSet<QString> folders;
            QString relativeFolder;
            CLinkFolders linkFolders;
            for (qsizetype i = run.begin; i < run.end && !failed && !Cancelled(); ++i) {
                SSource& source = all[i];
                const qsizetype slash = source.entry.strPath.lastIndexOf(QLatin1Char('/'));
                if (QStringView(source.entry.strPath).left(slash) != relativeFolder) {
                    relativeFolder = source.entry.strPath.left(slash);
                    const QString folder = partial + QLatin1Char('/') + relativeFolder;
                    if (!folders.contains(relativeFolder)) {
                        // Both runs may make a shared parent: an existing folder is no failure.
                        if (!QDir().mkpath(folder)) {
                            run.error = QStorageInfo(m_strDest).bytesAvailable() == 0
                                            ? FullError(m_strDest)
                                            : QCoreApplication::translate("CBackup", "Could not create the folder %1.")
                                                  .arg(Native(folder));
                            failed = true;
                            return;
                        }
                        folders.insert(relativeFolder);
                    }
                    linkFolders.Open(previous.isEmpty() ? QString() : previous + QLatin1Char('/') + relativeFolder,
                                     folder);
                }
                bool linked = false;
                const auto it = before.constFind(source.entry.strPath);
                if (it != before.cend() && it->nSize == source.entry.nSize && it->nModified == source.entry.nModified) {
                    linked = linkFolders.Link(source.entry.strPath.mid(slash + 1), it->nSize);
                    if (linked) {
                        source.entry.sha256 = it->sha256;
                        ++run.linked;
                    }
                }
                if (!linked) {
                    run.copies.append(i);
                    continue;
                }
                countDone(source.entry.nSize, reports);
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
                const QString from = source.strRoot + QLatin1Char('/') + source.entry.strPath.mid(source.nPrefix);
                copy.result = CopyFile(from, partial + QLatin1Char('/') + source.entry.strPath, source.entry.nModified,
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
            return abandon(
                QCoreApplication::translate("CBackup", "Could not read %1: %2")
                    .arg(Native(source.strRoot + QLatin1Char('/') + source.entry.strPath.mid(source.nPrefix)),
                         copy.why));
        if (copy.result == ECopy::WriteFailed)
            return abandon(copy.why.isEmpty()
                               ? FullError(m_strDest)
                               : QCoreApplication::translate("CBackup", "Could not write %1: %2")
                                     .arg(Native(partial + QLatin1Char('/') + source.entry.strPath), copy.why));
    }
    for (qsizetype i = 0; i < copies.size(); ++i) {
        SSource& source = sources[copies.at(i)];
        const SCopy& copy = copied[size_t(i)];
        if (copy.result == ECopy::SourceGone) {
            // Deleted in the program since the scan: it is simply not in this generation.
            QFile::remove(partial + QLatin1Char('/') + source.entry.strPath);
            progress.nBytesTotal -= source.entry.nSize;
            progress.nBytes -= source.entry.nSize;
            --progress.nFiles;
            source.entry.strPath.clear();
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
        if (!source.entry.strPath.isEmpty())
            manifest.m_entries.append(source.entry);
    }
    progress.nFilesTotal = progress.nFiles;
    Report(progress, true);

    {
        QFile file(partial + QLatin1Char('/') + QLatin1String(CBackupManifest::FileName));
        const QByteArray text = manifest.Serialize();
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush()) {
            return abandon(OutOfSpace(file) ? FullError(m_strDest)
                                            : QCoreApplication::translate("CBackup", "Could not write %1: %2")
                                                  .arg(Native(file.fileName()), file.errorString()));
        }
    }
    SyncFileSystem(partial);
    if (!dest.rename(kPartialPrefix + name, name))
        return abandon(QCoreApplication::translate("CBackup", "Could not name the new backup %1.").arg(name));
    CFolders::Sync(m_strDest);
    m_strGeneration = name;
    Prune(keep);
    return true;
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

bool CBackup::CheckEntries(const QString& root, const CBackupManifest& manifest, EPhase phase)
{
    SProgress progress;
    progress.phase = phase;
    progress.nFilesTotal = manifest.m_entries.size();
    for (const CBackupManifest::SEntry& entry : manifest.m_entries)
        progress.nBytesTotal += entry.nSize;
    Report(progress, true);
    for (const CBackupManifest::SEntry& entry : manifest.m_entries) {
        const QString path = root + QLatin1Char('/') + entry.strPath;
        const QFileInfo info(path);
        QByteArray sha256;
        qint64 size = 0;
        if (!info.isFile()) {
            m_problems.append(QCoreApplication::translate("CBackup", "missing: %1").arg(entry.strPath));
        } else if (info.size() < entry.nSize) {
            m_problems.append(QCoreApplication::translate("CBackup", "truncated: %1 (%2 of %3 bytes)")
                                  .arg(entry.strPath)
                                  .arg(info.size())
                                  .arg(entry.nSize));
        } else if (!HashFile(path, sha256, size)) {
            m_problems.append(QCoreApplication::translate("CBackup", "unreadable: %1").arg(entry.strPath));
        } else if (size != entry.nSize || sha256 != entry.sha256) {
            m_problems.append(QCoreApplication::translate("CBackup", "changed: %1").arg(entry.strPath));
        }
        ++progress.nFiles;
        progress.nBytes += entry.nSize;
        Report(progress, false);
    }
    Report(progress, true);
    return m_problems.isEmpty();
}

namespace {
// PRAGMA integrity_check without writing anything next to the file (no journal, no lock files).
QStringList IntegrityProblems(const QString& path)
{
    QString why;
    const QString uri = QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()) + QStringLiteral("?immutable=1");
    DbPtr db = OpenDb(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, why);
    if (!db)
        return {why};
    QStringList problems;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &stmt, nullptr) != SQLITE_OK)
        return {QString::fromUtf8(sqlite3_errmsg(db.get()))};
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        if (line != QLatin1String("ok"))
            problems.append(line);
    }
    if (rc != SQLITE_DONE)
        problems.append(QString::fromUtf8(sqlite3_errmsg(db.get())));
    sqlite3_finalize(stmt);
    return problems;
}
} // namespace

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
        const QStringList damage = IntegrityProblems(root + QLatin1Char('/') + kDatabase);
        for (const QString& line : damage)
            m_problems.append(QCoreApplication::translate("CBackup", "damaged: %1 (%2)").arg(kDatabase, line));
    }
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
    const QString home = QDir::cleanPath(QDir(homeFolder).absolutePath());
    const QFileInfo info(home);
    const bool existed = info.exists();
    if (existed &&
        (!info.isDir() || !QDir(home).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)))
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
    if (!existed && !QDir().mkpath(home))
        return Fail(QCoreApplication::translate("CBackup", "Could not create the folder %1.").arg(Native(home)));
    // Leaves the folder as it was found: empty, or missing.
    const auto undo = [&](const QString& error) {
        QDir folder(home);
        if (existed) {
            const QStringList names = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QString& name : names) {
                const QString path = folder.filePath(name);
                if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
                    QDir(path).removeRecursively();
                else
                    QFile::remove(path);
            }
        } else {
            folder.removeRecursively();
        }
        return Fail(error);
    };
    const QStorageInfo storage(home);
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < total)
        return undo(QCoreApplication::translate("CBackup", "The folder %1 has not enough free space for the restore.")
                        .arg(Native(home)));

    SProgress progress;
    progress.phase = EPhase::Restore;
    progress.nFilesTotal = manifest.m_entries.size();
    progress.nBytesTotal = total;
    Report(progress, true);
    QString why;
    for (const CBackupManifest::SEntry& entry : std::as_const(manifest.m_entries)) {
        if (Cancelled())
            return undo(QCoreApplication::translate("CBackup", "The restore was cancelled."));
        const QString target = home + QLatin1Char('/') + entry.strPath;
        if (!QDir().mkpath(QFileInfo(target).path()))
            return undo(QCoreApplication::translate("CBackup", "Could not create the folder %1.")
                            .arg(Native(QFileInfo(target).path())));
        QByteArray sha256;
        qint64 size = 0;
        switch (CopyFile(root + QLatin1Char('/') + entry.strPath, target, entry.nModified, sha256, size, why)) {
        case ECopy::Ok:
            break;
        case ECopy::SourceGone:
            return undo(QCoreApplication::translate("CBackup", "The backup is missing %1.").arg(entry.strPath));
        case ECopy::ReadFailed:
            return undo(QCoreApplication::translate("CBackup", "Could not read %1 from the backup: %2")
                            .arg(entry.strPath, why));
        case ECopy::WriteFailed:
            return undo(
                why.isEmpty()
                    ? QCoreApplication::translate("CBackup", "The folder %1 is full.").arg(Native(home))
                    : QCoreApplication::translate("CBackup", "Could not write %1: %2").arg(Native(target), why));
        }
        if (size != entry.nSize || sha256 != entry.sha256)
            return undo(
                QCoreApplication::translate("CBackup", "The backup copy of %1 is damaged; nothing was restored.")
                    .arg(entry.strPath));
        ++m_nFilesCopied;
        m_nBytesCopied += size;
        ++progress.nFiles;
        progress.nBytes += size;
        Report(progress, false);
    }
    Report(progress, true);
    SyncFileSystem(home);
    // What landed on the disk is read back before the restore counts as done.
    if (!CheckEntries(home, manifest, EPhase::RestoreCheck))
        return undo(QCoreApplication::translate("CBackup", "The restored files differ from the backup: %1")
                        .arg(m_problems.join(QStringLiteral("; "))));
    const QStringList damage = IntegrityProblems(home + QLatin1Char('/') + kDatabase);
    if (!damage.isEmpty())
        return undo(QCoreApplication::translate("CBackup", "The restored database is damaged: %1")
                        .arg(damage.join(QStringLiteral("; "))));
    // Photos always come back under Images; a photo root set to a folder elsewhere is named, so
    // the setting can be pointed at them.
    if (DbPtr db = OpenDb(home + QLatin1Char('/') + kDatabase, SQLITE_OPEN_READONLY, why)) {
        const QString setting = QDir::cleanPath(QDir::fromNativeSeparators(ReadParam(db.get(), "HttpPath", QString())));
        const QString images = home + QLatin1Char('/') + kImages;
        if (!setting.isEmpty() && setting != QLatin1String(".") && QDir::isAbsolutePath(setting) && setting != images)
            m_strNote = QCoreApplication::translate("CBackup",
                                                    "The photo root setting names %1; the restored photos are in %2.")
                            .arg(Native(setting), Native(images));
    }
    return true;
}
