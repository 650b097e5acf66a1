#pragma once

#include <QGroupBox>

class CBackupScheduler;
class CDataFolder;
class CSettings;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimeEdit;

// The backup part of the system settings: backup folder, daily time, generations kept, the last
// outcome and "Back up now". Shows the stored settings when made; Save() writes them.
class CBackupSettingsBox final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CBackupSettingsBox)

public:
    // The settings of a backup of the data folder `folders`. "Back up now" runs `scheduler`, the
    // window's daily backup; without one it is disabled.
    CBackupSettingsBox(CSettings& settings, const CDataFolder& folders, CBackupScheduler* scheduler,
                       QWidget* parent = nullptr);

    // False, with a message shown, when the folder typed does not exist.
    bool Save();

    // Test seam: the folder the next "Browse..." picks instead of showing a dialog.
    static void QueueBrowseAnswer(const QString& folder);

private:
    void Browse();
    void BackUpNow();
    void ShowStatus(const QString& text);

    CSettings& m_settings;
    const CDataFolder& m_folders;
    CBackupScheduler* m_scheduler = nullptr;
    QLineEdit* m_pFolder = nullptr;
    QTimeEdit* m_pTime = nullptr;
    QSpinBox* m_pKeep = nullptr;
    QLabel* m_pStatus = nullptr;
    QPushButton* m_pNow = nullptr;
};
