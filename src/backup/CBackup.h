#pragma once

#include "backup/CBackupManifest.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class CDatabaseSnapshot;

// Backup, verify and restore of a data folder (database, photo root, patient photos) into a backup
// folder that holds generations "quillmark-<UTC time>". A generation is built under a hidden name
// beside the others and gets its own name by one rename only when it is complete and on disk, so
// a backup that fails or is killed never spoils the previous one. Unchanged photos are hard links
// to the previous generation's copy once that copy is checked against the original (a sample of it,
// or all of it when the generation was not read whole since it was made), so damage in one copy is
// never passed on. Nothing in the data folder is ever written: the database is copied in one read
// transaction, so a running Quillmark goes on working meanwhile. A restore fills a hidden folder
// beside its target and gives it the target's name only at the end.
class CBackup
{
public:
    enum class EPhase
    {
        Database,
        Files,
        Verify,
        Restore,
        RestoreCheck,
    };
    struct SProgress
    {
        EPhase phase = EPhase::Files;
        qint64 nFiles = 0;
        qint64 nFilesTotal = 0;
        qint64 nBytes = 0;
        qint64 nBytesTotal = 0;
    };
    using ProgressFn = std::function<void(const SProgress&)>;

    static constexpr int DefaultKeep = 7;
    static constexpr const char* GenerationPrefix = "quillmark-";
    // Settings read from the data folder's SysParam table.
    static constexpr const char* KeepKey = "BackupKeep";

    explicit CBackup(const QString& destination);

    // Reports are made at most every `intervalMs`, and at the end of each phase.
    void SetProgress(ProgressFn progress, int intervalMs = 500);
    // Checked between files; a cancelled backup leaves the previous generation as it was.
    void SetCancel(const std::atomic_bool* cancel) { m_pCancel = cancel; }
    // Generations kept; 0 takes the data folder's BackupKeep setting, else DefaultKeep.
    void SetKeep(int keep) { m_nKeep = keep; }
    // Off: skip the free-space estimate, so a full disk is met while writing (for tests).
    void SetCheckSpace(bool on) { m_bCheckSpace = on; }

    // Every file and link below the photo root and Patient is kept under its exact name; anything
    // else there (a FIFO, a folder that cannot be read) fails the backup with its name.
    bool Backup(const QString& dataFolder);
    // Checks a generation (empty: the latest): the database's integrity and every file against the
    // manifest. False when anything is wrong: Problems() then lists it, or Error() says why nothing
    // could be checked.
    bool Verify(const QString& generation = QString());
    // Restores a generation (empty: the latest) into `home`, which must be empty or missing, and
    // checks the result. A damaged copy is taken from another generation that holds the same file
    // whole. False when something could not be restored: with Problems() listing damaged files that
    // no generation holds whole, everything else is restored; otherwise `home` is left as it was.
    // A restore that was killed leaves `home` as it was too, and the next one starts over.
    bool Restore(const QString& generation, const QString& home);

    QString Error() const { return m_strError; }
    // After a restore: what the user should know, e.g. a photo root setting that points elsewhere.
    QString Note() const { return m_strNote; }
    QStringList Problems() const { return m_problems; }
    // The generation made, checked or restored.
    QString Generation() const { return m_strGeneration; }
    qint64 FilesCopied() const { return m_nFilesCopied; }
    qint64 FilesLinked() const { return m_nFilesLinked; }
    qint64 BytesCopied() const { return m_nBytesCopied; }
    // Of the files copied: those whose copy in the previous generation was damaged or missing.
    qint64 FilesRepaired() const { return m_nFilesRepaired; }

    // Complete generations in `destination`, oldest first.
    static QStringList Generations(const QString& destination);
    // Why `folder` cannot hold the backups of the data folder: it lies inside the data folder or the
    // photo root (empty: none set); empty when it can.
    static QString FolderProblem(const QString& folder, const QString& dataFolder, const QString& photoRoot);
    // Whether every file of the generation folder was read whole since it was made (by the backup
    // that made it, or by a verify that found it whole).
    static bool IsCheckedWhole(const QString& generationFolder);
    static QString ProgressLine(const SProgress& progress);

private:
    struct SSource
    {
        // The file is strRoot + '/' + entry.path without its first nPrefix bytes.
        QByteArray strRoot;
        qsizetype nPrefix = 0;
        CBackupManifest::SEntry entry;
    };
    enum class ECopy
    {
        Ok,
        SourceGone,
        ReadFailed,
        WriteFailed,
    };

    bool Fail(const QString& error);
    bool Cancelled() const { return m_pCancel && m_pCancel->load(); }
    void Report(const SProgress& progress, bool force);
    bool CheckDestination();
    bool CopyDatabase(CDatabaseSnapshot& from, const QString& target);
    ECopy CopyFile(const QByteArray& source, const QByteArray& target, qint64 modified, QByteArray& sha256,
                   qint64& size, QString& why);
    bool CheckEntries(const QString& root, const CBackupManifest& manifest, EPhase phase);
    bool LoadManifest(const QString& folder, CBackupManifest& manifest);
    QString ResolveGeneration(const QString& generation);
    QString FullError(const QString& folder) const;
    void Prune(int keep);

    QString m_strDest;
    ProgressFn m_progress;
    int m_nIntervalMs = 500;
    qint64 m_nLastReport = -1;
    const std::atomic_bool* m_pCancel = nullptr;
    int m_nKeep = 0;
    bool m_bCheckSpace = true;
    QString m_strError;
    QString m_strNote;
    QStringList m_problems;
    QString m_strGeneration;
    qint64 m_nFilesCopied = 0;
    qint64 m_nFilesLinked = 0;
    qint64 m_nBytesCopied = 0;
    qint64 m_nFilesRepaired = 0;
};
