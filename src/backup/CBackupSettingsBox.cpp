/*
 * Edits the backup keys that CBackupScheduler reads. The constructor fills the folder, daily time
 * and generations kept from the settings and follows the scheduler's status signal; Save checks
 * the folder and writes them back. "Back up now" saves first, so the run uses what is on screen. A
 * queue of test answers can stand in for the folder dialog.
 */
#include "CBackupSettingsBox.h"

#include "backup/CBackup.h"
#include "backup/CBackupScheduler.h"
#include "core/CDataFolder.h"
#include "db/CSettings.h"
#include "widgets/CMessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>

namespace {
// Filled by QueueBrowseAnswer and taken first in, first out by Browse, one answer a click, before
// any dialog is shown.
QStringList& BrowseAnswers()
{
    static QStringList answers;
    return answers;
}
} // namespace

CBackupSettingsBox::CBackupSettingsBox(CSettings& settings, const CDataFolder& folders, CBackupScheduler* scheduler,
                                       QWidget* parent)
    : QGroupBox(tr("Backup"), parent), m_settings(settings), m_folders(folders), m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("backupSettings"));
    auto* form = new QFormLayout(this);

    m_pFolder = new QLineEdit(this);
    m_pFolder->setObjectName(QStringLiteral("backupFolder"));
    m_pFolder->setPlaceholderText(tr("No daily backup"));
    m_pFolder->setText(QDir::toNativeSeparators(m_settings.Get(QLatin1String(CBackupScheduler::FolderKey), QString())));
    auto* browse = new QPushButton(tr("Browse..."), this);
    browse->setObjectName(QStringLiteral("backupBrowse"));
    connect(browse, &QPushButton::clicked, this, &CBackupSettingsBox::Browse);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_pFolder, 1);
    folderRow->addWidget(browse);
    form->addRow(tr("Backup folder:"), folderRow);

    m_pTime = new QTimeEdit(this);
    m_pTime->setObjectName(QStringLiteral("backupTime"));
    m_pTime->setDisplayFormat(QStringLiteral("HH:mm"));
    const QTime at =
        QTime::fromString(m_settings.Get(QLatin1String(CBackupScheduler::TimeKey), QString()), QStringLiteral("HH:mm"));
    // A missing or unreadable stored time shows the scheduler's default, 12:30, which Save then
    // stores.
    m_pTime->setTime(at.isValid() ? at : CBackupScheduler::DefaultTime);
    form->addRow(tr("Every day at:"), m_pTime);

    m_pKeep = new QSpinBox(this);
    m_pKeep->setObjectName(QStringLiteral("backupKeep"));
    m_pKeep->setRange(1, 99);
    m_pKeep->setValue(m_settings.GetInt(QLatin1String(CBackup::KeepKey), CBackup::DefaultKeep));
    form->addRow(tr("Backups kept:"), m_pKeep);

    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName(QStringLiteral("backupStatus"));
    m_pStatus->setWordWrap(true);
    m_pNow = new QPushButton(tr("Back up now"), this);
    m_pNow->setObjectName(QStringLiteral("backupNow"));
    connect(m_pNow, &QPushButton::clicked, this, &CBackupSettingsBox::BackUpNow);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(m_pStatus, 1);
    statusRow->addWidget(m_pNow);
    form->addRow(statusRow);

    // Without a scheduler the button stays disabled and no status is shown, so the label stays
    // empty.
    m_pNow->setEnabled(m_scheduler != nullptr);
    if (m_scheduler) {
        connect(m_scheduler, &CBackupScheduler::statusChanged, this, &CBackupSettingsBox::ShowStatus);
        ShowStatus(m_scheduler->StatusText());
    }
}

void CBackupSettingsBox::QueueBrowseAnswer(const QString& folder)
{
    BrowseAnswers().append(folder);
}

void CBackupSettingsBox::Browse()
{
    const QString folder = !BrowseAnswers().isEmpty()
                               ? BrowseAnswers().takeFirst()
                               : QFileDialog::getExistingDirectory(this, tr("Backup folder"), m_pFolder->text());
    // An empty answer, as from a cancelled dialog, leaves the typed folder as it was.
    if (!folder.isEmpty())
        m_pFolder->setText(QDir::toNativeSeparators(folder));
}

bool CBackupSettingsBox::Save()
{
    // An empty folder turns the daily backup off: it skips both checks and is stored as empty,
    // which the scheduler reads as no folder.
    const QString folder = QDir::fromNativeSeparators(m_pFolder->text().trimmed());
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        CMessageBox::Warning(this, tr("The backup folder %1 does not exist.").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    // The photo root is the HttpPath setting, else the data folder's images folder; when
    // CBackup::FolderProblem returns text, that text is shown and nothing is saved.
    const QString photoRoot = m_settings.Get(EParam::HttpPath, m_folders.Images());
    if (const QString refusal = CBackup::FolderProblem(folder, m_folders.Root(), photoRoot);
        !folder.isEmpty() && !refusal.isEmpty()) {
        CMessageBox::Warning(this, refusal);
        return false;
    }
    const QString key = QLatin1String(CBackupScheduler::FolderKey);
    // Only a changed folder resets the state: an empty last run makes IsDue true at the next
    // check, and an empty since lets CheckStale start the week anew.
    if (folder != m_settings.Get(key, QString())) {
        m_settings.Set(key, folder);
        // A new folder starts its own week before the program warns that no backup is there.
        // It also gets its first backup at once.
        m_settings.Set(QLatin1String(CBackupScheduler::SinceKey), QString());
        m_settings.Set(QLatin1String(CBackupScheduler::LastRunKey), QString());
        m_settings.Set(QLatin1String(CBackupScheduler::LastGoodKey), QString());
        m_settings.Set(QLatin1String(CBackupScheduler::LastErrorKey), QString());
    }
    // The time and the number kept are written on every successful Save, changed or not.
    m_settings.Set(QLatin1String(CBackupScheduler::TimeKey), m_pTime->time().toString(QStringLiteral("HH:mm")));
    m_settings.SetInt(QLatin1String(CBackup::KeepKey), m_pKeep->value());
    return true;
}

void CBackupSettingsBox::BackUpNow()
{
    if (!m_scheduler || !Save())
        return;
    // RunNow is false both when a run is going and when no folder is set; only the second gets a
    // message.
    if (!m_scheduler->RunNow() && !m_scheduler->IsRunning())
        CMessageBox::Information(this, tr("Choose a backup folder first."));
}

void CBackupSettingsBox::ShowStatus(const QString& text)
{
    m_pStatus->setText(text.isEmpty() ? tr("No daily backup is set up.") : text);
}
