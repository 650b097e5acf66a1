#pragma once

#include <QGroupBox>

class CDatabaseLocation;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Where this PC keeps the practice, on the settings' system page: "This PC only" (its own
// database) or "Practice server" (an address; the password stays in ~/.pgpass), and the practice
// folder that holds the photos and Patient/ for every PC. Both are this PC's choice and take effect
// at the next start.
class CPracticeSettingsBox final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPracticeSettingsBox)

public:
    explicit CPracticeSettingsBox(CDatabaseLocation& location, QWidget* parent = nullptr);

    // Stores the choices; true when one changed (a restart applies it). An address that cannot be
    // used is said in a message and not stored.
    bool Save();

    QRadioButton* LocalButton() const { return m_pLocal; }
    QRadioButton* ServerButton() const { return m_pServer; }
    QLineEdit* AddressEdit() const { return m_pAddress; }
    QLineEdit* FolderEdit() const { return m_pFolder; }

private:
    void UpdateEnabling();
    void OnBrowse();

    CDatabaseLocation& m_location;
    QRadioButton* m_pLocal = nullptr;
    QRadioButton* m_pServer = nullptr;
    QLineEdit* m_pAddress = nullptr;
    QLineEdit* m_pFolder = nullptr;
    QPushButton* m_pBrowse = nullptr;
};
