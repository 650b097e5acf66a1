/*
 * Runs the daily backup on a worker thread and keeps its outcome in the settings. A timer calls
 * Check, which starts RunNow when IsDue finds the day's time has passed since the last run. The
 * worker fills a shared SOutcome, and OnFinished (or the destructor, after cancelling) lets Record
 * store it. CheckStale and StatusText then read those stored keys.
 */
#include "CBackupScheduler.h"

#include "base/CClock.h"
#include "core/CDataFolder.h"
#include "db/CSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QThread>
#include <QTimer>

namespace {
QDateTime ReadTime(const QString& text)
{
    return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, Qt::ISODate);
}

QString WriteTime(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODate);
}

QString ShowTime(const QDateTime& time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}
} // namespace

CBackupScheduler::CBackupScheduler(CSettings& settings, const CDataFolder& folders, QObject* parent)
    : QObject(parent), m_settings(settings), m_folders(folders)
{
}

CBackupScheduler::~CBackupScheduler()
{
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
        // The thread's finished signal is not handled after this, so the outcome is recorded here;
        // with m_cancel set, a run that did not succeed restores the previous last run.
        Record();
    }
}

QString CBackupScheduler::Param(const char* key) const
{
    return m_settings.Get(QLatin1String(key), QString());
}

void CBackupScheduler::SetParam(const char* key, const QString& value)
{
    m_settings.Set(QLatin1String(key), value);
}

bool CBackupScheduler::IsDue(const QDateTime& now, const QTime& at, const QDateTime& lastRun)
{
    // Example: the time is 12:30 and now is 09:00 today, so today's 12:30 lies ahead and the
    // latest due time is yesterday's 12:30; a last run at yesterday's 13:00 is not before it, so
    // nothing is due.
    QDateTime latest(now.date(), at, now.timeSpec());
    if (latest > now)
        latest = latest.addDays(-1);
    return !lastRun.isValid() || lastRun < latest;
}

bool CBackupScheduler::IsStale(const QDateTime& now, const QDateTime& lastGood, const QDateTime& since)
{
    const QDateTime from = lastGood.isValid() ? lastGood : since;
    // Example: lastGood invalid and since eight days before now gives since plus seven days,
    // before now, so stale; with neither time valid it is never stale.
    return from.isValid() && from.addDays(StaleDays) < now;
}

void CBackupScheduler::Start(int intervalMs)
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &CBackupScheduler::Check);
    }
    m_timer->start(intervalMs);
    Check();
    if (!m_thread)
        CheckStale();
}

void CBackupScheduler::Check()
{
    Q_EMIT statusChanged(StatusText());
    if (m_thread || Param(FolderKey).isEmpty())
        return;
    QTime at = QTime::fromString(Param(TimeKey), QStringLiteral("HH:mm"));
    if (!at.isValid())
        at = DefaultTime;
    if (IsDue(CClock::Now(), at, ReadTime(Param(LastRunKey)).toLocalTime()))
        RunNow();
}

bool CBackupScheduler::RunNow()
{
    const QString folder = Param(FolderKey);
    if (m_thread || folder.isEmpty())
        return false;
    // The last run is stamped at the start; its old value is kept so Record can put it back when
    // the run is cancelled.
    m_strPreviousRun = Param(LastRunKey);
    SetParam(LastRunKey, WriteTime(CClock::NowUtc()));
    m_cancel = false;
    m_outcome = std::make_shared<SOutcome>();
    m_strProgress = tr("Backing up...");
    const QString home = m_folders.Root();
    std::shared_ptr<SOutcome> outcome = m_outcome;
    QPointer<CBackupScheduler> self(this);
    // The worker gets copies of the folder, home and outcome pointer; it reaches the cancel flag
    // by address, which stays valid because the destructor waits for the thread.
    m_thread = QThread::create([folder, home, outcome, self, cancel = &m_cancel] {
        CBackup backup(folder);
        backup.SetCancel(cancel);
        backup.SetProgress(
            [self](const CBackup::SProgress& progress) {
                const QString line = CBackup::ProgressLine(progress);
                QMetaObject::invokeMethod(
                    self.data(),
                    [self, line] {
                        // A progress line still queued after OnFinished has cleared m_thread is
                        // dropped, so it cannot replace the final status.
                        if (self && self->m_thread) {
                            self->m_strProgress = line;
                            Q_EMIT self->statusChanged(self->StatusText());
                        }
                    },
                    Qt::QueuedConnection);
            },
            1000);
        outcome->ok = backup.Backup(home);
        outcome->error = backup.Error();
        outcome->generation = backup.Generation();
    });
    connect(m_thread, &QThread::finished, this, &CBackupScheduler::OnFinished);
    m_thread->start(QThread::LowPriority);
    Q_EMIT statusChanged(StatusText());
    return true;
}

void CBackupScheduler::OnFinished()
{
    if (!m_thread)
        return;
    m_thread->deleteLater();
    m_thread = nullptr;
    // Record runs before the signals so StatusText and listeners see the stored outcome.
    Record();
    Q_EMIT statusChanged(StatusText());
    Q_EMIT finished(m_outcome->ok);
    CheckStale();
}

void CBackupScheduler::Record()
{
    if (m_outcome->ok) {
        SetParam(LastGoodKey, WriteTime(CClock::NowUtc()));
        SetParam(LastErrorKey, QString());
    } else if (m_cancel) {
        // Stopped by the program's end, not failed: the next start tries again.
        SetParam(LastRunKey, m_strPreviousRun);
    } else {
        SetParam(LastErrorKey, m_outcome->error);
    }
}

void CBackupScheduler::CheckStale()
{
    if (m_bWarned || Param(FolderKey).isEmpty())
        return;
    // The first check with a folder set starts the week from now, so a folder never backed up
    // warns seven days later.
    if (Param(SinceKey).isEmpty())
        SetParam(SinceKey, WriteTime(CClock::NowUtc()));
    const QDateTime lastGood = ReadTime(Param(LastGoodKey));
    if (!IsStale(CClock::NowUtc(), lastGood, ReadTime(Param(SinceKey))))
        return;
    m_bWarned = true;
    Q_EMIT staleWarning(
        lastGood.isValid()
            ? tr("The last good backup of this PC's photos and records was made on %1, more than a week ago. "
                 "Check the backup folder in the settings.")
                  .arg(ShowTime(lastGood))
            : tr("There has been no good backup of this PC's photos and records for more than a week. "
                 "Check the backup folder in the settings."));
}

QString CBackupScheduler::StatusText() const
{
    // Order matters: a running backup shows its progress, then an empty line for no folder, then a
    // stored error before any last good time.
    if (m_thread)
        return m_strProgress;
    if (Param(FolderKey).isEmpty())
        return QString();
    const QString error = Param(LastErrorKey);
    if (!error.isEmpty())
        return tr("Backup failed: %1").arg(error);
    const QDateTime lastGood = ReadTime(Param(LastGoodKey));
    if (!lastGood.isValid())
        return tr("No backup yet");
    return tr("Last backup: %1").arg(ShowTime(lastGood));
}
