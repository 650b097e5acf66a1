#pragma once

#include "settings/CSettingsPage.h"
#include "settings/CSystemSettings.h"

#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The system settings page: start with the system, language, photo root folder and tooth notation. Stored by the
// sheet's OK; a changed language or folder offers a restart.
class CTabPageSystemSet final : public CSettingsPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTabPageSystemSet)

public:
    explicit CTabPageSystemSet(const CSystemSettings::SPieces& pieces, QWidget* parent = nullptr);
    ~CTabPageSystemSet() override;

    static QString Title();
    static QString RestartQuestion();

    // Adds a group of further settings below the others. `onOK` runs in the page's OK after the
    // page's own values are stored and returns whether its change needs a restart.
    void AddSection(QWidget* section, std::function<bool()> onOK = {});

    bool OnOK() override;
    void OnBrowse();

    CSystemSettings::SValues GetValues() const { return m_values; }

protected:
    void OnInitPage() override;

private:
    void TakeControls();
    void ShowValues();

    CSystemSettings m_settings;
    CSystemSettings::SValues m_values;
    QVBoxLayout* m_pSections = nullptr;
    QCheckBox* m_pAutoStart = nullptr;
    QButtonGroup* m_pLanguages = nullptr;
    QGroupBox* m_pPathGroup = nullptr;
    QLineEdit* m_pPath = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QComboBox* m_pNotation = nullptr;
    std::vector<std::function<bool()>> m_sectionOK;
};
