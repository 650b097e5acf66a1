// The daily backup of the running program: when it is due, that it runs on a worker, and what it
// reports.
#include "BackupTestSupport.h"
#include "CTempDataFolder.h"
#include "backup/CBackup.h"
#include "backup/CBackupScheduler.h"
#include "base/CClock.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace backup_test;

namespace {
// These are local date-times in one fixed month, so every case below differs only in day and time.
QDateTime At(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute));
}
} // namespace

// The cases agree with one rule: a run is due when the last run came before the most recent
// passing of the set time, counting a moment exactly at it. For example, at day 12, 08:00 the
// latest passing is day 11, 12:30, and a last run at day 10, 12:40 is earlier, so a missed day is
// made up at the next start. A run at 09:00 on the same day, before 12:30, does not count.
TEST(BackupSchedule, IsDueOnceADayAtTheSetTimeOrAtTheNextStartAfterIt)
{
    const QTime at(12, 30);
    const struct
    {
        const char* name;
        QDateTime now;
        QDateTime lastRun;
        bool due;
    } cases[] = {
        {"never ran", At(10, 9), QDateTime(), true},
        {"before today's time, ran yesterday after it", At(10, 9), At(9, 12, 31), false},
        {"after today's time, ran yesterday", At(10, 13), At(9, 12, 31), true},
        {"after today's time, ran today after it", At(10, 13), At(10, 12, 30), false},
        {"PC was off over a day", At(12, 8), At(10, 12, 40), true},
        {"exactly at the time", At(10, 12, 30), At(9, 12, 30), true},
        {"ran this morning, before the time", At(10, 13), At(10, 9), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CBackupScheduler::IsDue(c.now, at, c.lastRun), c.due);
    }
}

// Staleness is measured from the last good backup when there is one, otherwise from the second
// argument. Six days is not stale but eight is, and with neither time there is nothing to warn
// about.
TEST(BackupSchedule, IsStaleAfterAWeekWithoutAGoodBackup)
{
    EXPECT_FALSE(CBackupScheduler::IsStale(At(20, 9), At(14, 9), QDateTime()));
    EXPECT_TRUE(CBackupScheduler::IsStale(At(20, 9), At(12, 9), QDateTime()));
    EXPECT_FALSE(CBackupScheduler::IsStale(At(20, 9), QDateTime(), At(15, 9)));
    EXPECT_TRUE(CBackupScheduler::IsStale(At(20, 9), QDateTime(), At(1, 9)));
    // The last good backup counts, not when the folder was set.
    EXPECT_FALSE(CBackupScheduler::IsStale(At(20, 9), At(19, 9), At(1, 9)));
    EXPECT_FALSE(CBackupScheduler::IsStale(At(20, 9), QDateTime(), QDateTime()));
}

class BackupSchedulerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One photo gives a backup something to copy.
        ASSERT_TRUE(WriteFile(m_home.FilePath(QStringLiteral("Images/CAM1/20240101_090000_000.jpg")), Bytes(1, 5000)));
    }
    // The clock override in one test captures a local variable by reference, so it must be removed
    // before that variable goes away.
    void TearDown() override { CClock::Reset(); }
    void Set(const char* key, const QString& value) { m_home.Data().Settings().Set(QLatin1String(key), value); }
    QString Get(const char* key) { return m_home.Data().Settings().Get(QLatin1String(key), QString()); }

    CTempDataFolder m_home;
    QTemporaryDir m_dest;
};

TEST_F(BackupSchedulerTest, ADueBackupRunsOnAWorkerAndItsOutcomeIsKeptAndShown)
{
    Set(CBackupScheduler::FolderKey, m_dest.path());
    CBackupScheduler scheduler(m_home.Data().Settings(), m_home.Data().Folders());
    QSignalSpy finished(&scheduler, &CBackupScheduler::finished);
    QSignalSpy status(&scheduler, &CBackupScheduler::statusChanged);
    QSignalSpy stale(&scheduler, &CBackupScheduler::staleWarning);
    // Start returns while the backup runs on a worker, so IsRunning is already true and the status
    // reads Backing up... until finished carries the outcome as a bool.
    scheduler.Start(60000);
    // The window's thread goes on while the backup runs.
    EXPECT_TRUE(scheduler.IsRunning());
    EXPECT_EQ(scheduler.StatusText(), QStringLiteral("Backing up..."));
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(CBackup::Generations(m_dest.path()).size(), 1);
    EXPECT_FALSE(Get(CBackupScheduler::LastGoodKey).isEmpty());
    EXPECT_TRUE(scheduler.StatusText().startsWith(QStringLiteral("Last backup: ")))
        << qPrintable(scheduler.StatusText());
    EXPECT_EQ(status.constLast().at(0).toString(), scheduler.StatusText());
    EXPECT_TRUE(stale.isEmpty());
}

TEST_F(BackupSchedulerTest, AFailedRunIsShownAndAWeekWithoutAGoodBackupWarnsOnce)
{
    const QString missing = m_dest.filePath(QStringLiteral("unplugged"));
    Set(CBackupScheduler::FolderKey, missing);
    // A start eight days back, with no good backup, makes the failure also raise the stale
    // warning.
    Set(CBackupScheduler::SinceKey, QDateTime::currentDateTimeUtc().addDays(-8).toString(Qt::ISODate));
    CBackupScheduler scheduler(m_home.Data().Settings(), m_home.Data().Folders());
    QSignalSpy finished(&scheduler, &CBackupScheduler::finished);
    QSignalSpy stale(&scheduler, &CBackupScheduler::staleWarning);
    scheduler.Start(60000);
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_EQ(scheduler.StatusText(),
              QStringLiteral("Backup failed: The backup folder %1 does not exist.").arg(missing));
    ASSERT_EQ(stale.size(), 1);
    EXPECT_TRUE(stale.at(0).at(0).toString().contains(QStringLiteral("no good backup")))
        << qPrintable(stale.at(0).at(0).toString());
    // Not due again today; a second failure warns no more in this run of the program.
    EXPECT_TRUE(scheduler.RunNow());
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(stale.size(), 1);
}

TEST_F(BackupSchedulerTest, TheNextDayAfterTheSetTimeIsDueAgain)
{
    Set(CBackupScheduler::FolderKey, m_dest.path());
    Set(CBackupScheduler::TimeKey, QStringLiteral("12:30"));
    // Yesterday at 13:00, already past the 12:30 set time, is recorded as the last run, so the
    // first scheduler finds nothing due.
    QDateTime now = QDateTime(QDate::currentDate().addDays(-1), QTime(13, 0));
    CClock::SetNowOverride([&now] { return now; });
    Set(CBackupScheduler::LastRunKey, now.toUTC().toString(Qt::ISODate));
    {
        // Each scheduler lives in its own scope, so it is destroyed before the next one is made.
        CBackupScheduler scheduler(m_home.Data().Settings(), m_home.Data().Folders());
        scheduler.Start(60000);
        EXPECT_FALSE(scheduler.IsRunning());
    }
    // Today at 12:00 is before the set time, and yesterday's run came after yesterday's passing,
    // so nothing is due yet.
    now = now.addDays(1).addSecs(-3600);
    {
        CBackupScheduler scheduler(m_home.Data().Settings(), m_home.Data().Folders());
        scheduler.Start(60000);
        EXPECT_FALSE(scheduler.IsRunning());
    }
    // Today at 14:00, today's 12:30 has passed since the last run, so Start begins a backup.
    now = now.addSecs(2 * 3600);
    CBackupScheduler scheduler(m_home.Data().Settings(), m_home.Data().Folders());
    QSignalSpy finished(&scheduler, &CBackupScheduler::finished);
    scheduler.Start(60000);
    EXPECT_TRUE(scheduler.IsRunning());
    ASSERT_TRUE(finished.wait(30000));
}

// Quitting the program mid-backup: the run stops, the previous generation stays, and the next
// start tries again.
TEST_F(BackupSchedulerTest, EndingTheProgramMidBackupStopsItAndTheNextStartRunsAgain)
{
    // 200 files of 50000 bytes make the backup long enough that the scheduler is likely destroyed
    // while it runs.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(WriteFile(m_home.FilePath(QStringLiteral("Images/CAM2/%1.jpg").arg(i)), Bytes(i, 50000)));
    Set(CBackupScheduler::FolderKey, m_dest.path());
    {
        CBackupScheduler scheduler(m_home.Data().Settings(), m_home.Data().Folders());
        scheduler.Start(60000);
        ASSERT_TRUE(scheduler.IsRunning());
    }
    // Destroying the scheduler mid-run leaves either no generation at all or a whole one.
    EXPECT_TRUE(CBackup::Generations(m_dest.path()).isEmpty() || CBackup(m_dest.path()).Verify());
    // Either it finished in time and counts, or it was stopped and the next start runs it again.
    const bool finishedInTime = !Get(CBackupScheduler::LastGoodKey).isEmpty();
    // LastRun is set only when the run finished, so a stopped run leaves the next start seeing it
    // as never run and therefore due. Stopping is not recorded as an error.
    EXPECT_NE(Get(CBackupScheduler::LastRunKey).isEmpty(), finishedInTime);
    EXPECT_TRUE(Get(CBackupScheduler::LastErrorKey).isEmpty());
}
