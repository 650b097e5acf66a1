#pragma once

#include "backup/CBackup.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTime>

#include <atomic>
#include <memory>

class CDataFolder;
class CSettings;
class QThread;
class QTimer;

// The daily backup of the running program: at the set time, or at the next start when the PC was
// off then, the data folder is backed up into the backup folder on a worker thread. The outcome is
// kept in the settings and told by signals; nothing is shown from here.
class CBackupScheduler final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CBackupScheduler)

public:
    // Settings (SysParam keys). Times are UTC, ISO 8601.
    static constexpr const char* FolderKey = "BackupFolder";
    static constexpr const char* TimeKey = "BackupTime";
    static constexpr const char* LastRunKey = "BackupLastRun";
    static constexpr const char* LastGoodKey = "BackupLastGood";
    static constexpr const char* LastErrorKey = "BackupLastError";
    static constexpr const char* SinceKey = "BackupSince";
    static inline const QTime DefaultTime = QTime(12, 30);
    static constexpr int StaleDays = 7;

    // Backs up the data folder `folders` as the backup settings in `settings` say, and keeps the
    // outcome there.
    CBackupScheduler(CSettings& settings, const CDataFolder& folders, QObject* parent = nullptr);
    // Asks a running backup to stop and waits for it: the previous generation stays as it was.
    ~CBackupScheduler() override;

    // Checks once now and then every `intervalMs`.
    void Start(int intervalMs = 30000);
    // Starts a backup now unless one is running or no folder is set.
    bool RunNow();
    bool IsRunning() const { return m_thread != nullptr; }
    // The line for the status pane; empty when no backup folder is set.
    QString StatusText() const;

    // Whether a run is due: the latest daily time at or before `now` is after the last run.
    static bool IsDue(const QDateTime& now, const QTime& at, const QDateTime& lastRun);
    // Whether the last good backup (else the time the folder was set) is more than a week old.
    static bool IsStale(const QDateTime& now, const QDateTime& lastGood, const QDateTime& since);

Q_SIGNALS:
    void statusChanged(const QString& text);
    // At most once per run of the program: the last good backup is older than a week.
    void staleWarning(const QString& text);
    void finished(bool ok);

private:
    void Check();
    void OnFinished();
    void Record();
    void CheckStale();
    QString Param(const char* key) const;
    void SetParam(const char* key, const QString& value);

    struct SOutcome
    {
        bool ok = false;
        QString error;
        QString generation;
    };

    CSettings& m_settings;
    const CDataFolder& m_folders;
    QTimer* m_timer = nullptr;
    QThread* m_thread = nullptr;
    std::atomic_bool m_cancel{false};
    std::shared_ptr<SOutcome> m_outcome;
    QString m_strProgress;
    // The last run before this one, put back when this one is cancelled by the program's end, so
    // the next start tries again.
    QString m_strPreviousRun;
    bool m_bWarned = false;
};
