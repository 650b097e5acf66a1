#pragma once

#include <QGroupBox>

class CSettings;
struct CPacsPeer;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The export part of the system settings: the practice's name for reports, the PACS (its AE title,
// host and port, our own AE title) and "Test connection", a C-ECHO that never blocks the window.
// Shows the stored settings when made; Save() writes them.
class CExportSettingsBox final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CExportSettingsBox)

public:
    explicit CExportSettingsBox(CSettings& settings, QWidget* parent = nullptr);
    ~CExportSettingsBox() override;

    // False, with a message shown, when a PACS is named but its fields are not valid.
    bool Save();

Q_SIGNALS:
    // The outcome of "Test connection" (for tests and the status line).
    void echoFinished(bool ok, const QString& text);

private:
    // The PACS as the fields give it, unchecked.
    CPacsPeer FieldsPeer() const;
    void TestConnection();

    CSettings& m_settings;
    QLineEdit* m_pPractice = nullptr;
    QLineEdit* m_pAeTitle = nullptr;
    QLineEdit* m_pHost = nullptr;
    QSpinBox* m_pPort = nullptr;
    QLineEdit* m_pOurAeTitle = nullptr;
    QPushButton* m_pTest = nullptr;
    QLabel* m_pStatus = nullptr;
    QThread* m_pEcho = nullptr;
};
