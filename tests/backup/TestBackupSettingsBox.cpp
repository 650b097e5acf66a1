/*
 * Tests the backup settings box. It loads the folder, time and keep count from the data folder's
 * settings, and Save writes them back only when the folder exists. Its "Back up now" button drives
 * the main window's scheduler. The box is built over a temporary data folder's settings and
 * folders, and its widgets are reached by object name. The browse dialog and message boxes are
 * answered through queued static seams instead of real dialogs.
 */
#include "CTempDataFolder.h"
#include "app/CMainFrame.h"
#include "backup/CBackup.h"
#include "backup/CBackupScheduler.h"
#include "backup/CBackupSettingsBox.h"
#include "widgets/CMessageBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {
class BackupSettingsBoxTest : public ::testing::Test
{
protected:
    // Resets the message-box seam after each test, so an answer queued but not used here cannot
    // answer a box in a later test.
    void TearDown() override { CMessageBox::ResetSeam(); }
    // Reads a stored setting as text, or an empty string when the key was never set; the
    // expectations compare these strings directly, e.g. a time stored as "07:05".
    QString Get(const char* key) { return m_home.Data().Settings().Get(QLatin1String(key), QString()); }

    CTempDataFolder m_home;
    // An existing folder to back up into: its path serves as a valid choice, and a child of it
    // that is never created serves as a missing one.
    QTemporaryDir m_dest;
};
} // namespace

TEST_F(BackupSettingsBoxTest, ShowsAndSavesTheSettingsAndRefusesAMissingFolder)
{
    m_home.Data().Settings().Set(QLatin1String(CBackupScheduler::TimeKey), QStringLiteral("18:45"));
    // No scheduler is passed, so this test covers only loading and saving.
    CBackupSettingsBox box(m_home.Data().Settings(), m_home.Data().Folders(), nullptr);
    auto* folder = box.findChild<QLineEdit*>(QStringLiteral("backupFolder"));
    auto* time = box.findChild<QTimeEdit*>(QStringLiteral("backupTime"));
    auto* keep = box.findChild<QSpinBox*>(QStringLiteral("backupKeep"));
    ASSERT_TRUE(folder && time && keep);
    // Only the time was stored beforehand, so the folder starts empty and the keep count falls
    // back to the default.
    EXPECT_TRUE(folder->text().isEmpty());
    EXPECT_EQ(time->time(), QTime(18, 45));
    EXPECT_EQ(keep->value(), CBackup::DefaultKeep);

    // The answer is queued before the click, so Browse takes it instead of opening a folder
    // dialog.
    CBackupSettingsBox::QueueBrowseAnswer(m_dest.path());
    QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("backupBrowse")), Qt::LeftButton);
    EXPECT_EQ(folder->text(), m_dest.path());
    time->setTime(QTime(7, 5));
    keep->setValue(3);
    // The time is stored as zero-padded hours and minutes, so 7:05 reads back as "07:05".
    ASSERT_TRUE(box.Save());
    EXPECT_EQ(Get(CBackupScheduler::FolderKey), m_dest.path());
    EXPECT_EQ(Get(CBackupScheduler::TimeKey), QStringLiteral("07:05"));
    EXPECT_EQ(Get(CBackup::KeepKey), QStringLiteral("3"));

    folder->setText(m_dest.filePath(QStringLiteral("gone")));
    // The refusal shows one message box; Ok is queued so the box returns at once.
    CMessageBox::QueueAnswer(QMessageBox::Ok);
    EXPECT_FALSE(box.Save());
    EXPECT_EQ(CMessageBox::TakeShownTexts(),
              QStringList{
                  QStringLiteral("The backup folder %1 does not exist.").arg(m_dest.filePath(QStringLiteral("gone")))});
    // A refused Save leaves the stored folder at the earlier valid path.
    EXPECT_EQ(Get(CBackupScheduler::FolderKey), m_dest.path());
}

// The main window runs the schedule; "Back up now" on the settings box starts it and the status bar
// tells the outcome.
TEST_F(BackupSettingsBoxTest, BackUpNowRunsTheWindowsScheduleAndTheStatusBarTellsTheOutcome)
{
    CMainFrame frame(m_home.Data(), 43000);
    auto* pane = frame.findChild<QLabel*>(QStringLiteral("backupPane"));
    ASSERT_TRUE(pane);
    // Before any backup has run, the status pane stays hidden.
    EXPECT_TRUE(pane->isHidden());
    // Passing the frame's scheduler makes "Back up now" run the schedule the window owns, so the
    // window's pane sees the outcome.
    CBackupSettingsBox box(m_home.Data().Settings(), m_home.Data().Folders(), frame.GetBackupScheduler());
    box.findChild<QLineEdit*>(QStringLiteral("backupFolder"))->setText(m_dest.path());
    QSignalSpy finished(frame.GetBackupScheduler(), &CBackupScheduler::finished);
    QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("backupNow")), Qt::LeftButton);
    // The backup runs asynchronously; the spy waits up to 30 seconds for the scheduler's finished
    // signal.
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(CBackup::Generations(m_dest.path()).size(), 1);
    EXPECT_FALSE(pane->isHidden());
    EXPECT_TRUE(pane->text().startsWith(QStringLiteral("Last backup: "))) << qPrintable(pane->text());
    // The box's own status label must show the same text as the window's pane.
    EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("backupStatus"))->text(), pane->text());
}
