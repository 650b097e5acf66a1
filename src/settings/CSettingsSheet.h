#pragma once

#include "settings/CSystemSettings.h"

#include <QDialog>

class CSettingsPage;
class CTabPageQRCode;
class CTabPageScreenPush;
class CTabPageSystemSet;
class QDialogButtonBox;
class QTabWidget;

// The modal settings sheet: Wi-Fi QR code, screen push and system pages, OK and Cancel. OK runs the
// OK of every page that has been shown; Cancel drops what those pages have not stored yet.
class CSettingsSheet final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSettingsSheet)

public:
    enum EPage
    {
        PageQRCode,
        PageScreenPush,
        PageSystemSet
    };

    explicit CSettingsSheet(const CSystemSettings::SPieces& pieces, QWidget* parent = nullptr);
    ~CSettingsSheet() override;

    // Whether the user answered Yes to a restart in the sheet's OK.
    bool RestartRequested() const { return m_bRestart; }

    QTabWidget* GetTabs() const { return m_pTabs; }
    CTabPageQRCode* GetQRCodePage() const { return m_pQRCode; }
    CTabPageScreenPush* GetScreenPushPage() const { return m_pScreenPush; }
    CTabPageSystemSet* GetSystemPage() const { return m_pSystem; }
    QDialogButtonBox* GetButtons() const { return m_pButtons; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTabWidget* m_pTabs = nullptr;
    CTabPageQRCode* m_pQRCode = nullptr;
    CTabPageScreenPush* m_pScreenPush = nullptr;
    CTabPageSystemSet* m_pSystem = nullptr;
    QDialogButtonBox* m_pButtons = nullptr;
    bool m_bRestart = false;
    bool m_bSized = false;
};
