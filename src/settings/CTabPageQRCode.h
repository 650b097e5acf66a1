#pragma once

#include "settings/CSettingsPage.h"

class CImageStatic;
class CDataFolder;
class CSettings;
class IPhotoActions;
class QLineEdit;
class QPushButton;

// The Wi-Fi QR code page: network name and password, "Generate Code", and the code a camera scans
// to join the network.
class CTabPageQRCode final : public CSettingsPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTabPageQRCode)

public:
    CTabPageQRCode(CSettings& settings, const CDataFolder& folders, QWidget* parent = nullptr);
    ~CTabPageQRCode() override;

    static QString Title();
    void OnGenerateCode();
    // The code on a page of its own in the print preview, with the network's name under it.
    void OnPrint();
    // Where the code is printed; without it Print stays disabled.
    void SetPhotoActions(IPhotoActions* actions);

    CImageStatic* GetPicture() const { return m_pPicture; }

protected:
    void OnInitPage() override;

private:
    CSettings& m_settings;
    const CDataFolder& m_folders;
    CImageStatic* m_pPicture = nullptr;
    QLineEdit* m_pAccount = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QPushButton* m_pGenerate = nullptr;
    QPushButton* m_pPrint = nullptr;
    IPhotoActions* m_pActions = nullptr;
};
