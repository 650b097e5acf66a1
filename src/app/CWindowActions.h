#pragma once

#include "app/CPhotoWindows.h"
#include "device/IDeviceActions.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <memory>

class CDeviceImageDialog;
class CExportActions;
class CImageBrowserDialog;
class IPhotoActions;
class CMainData;
class CPatientImageDialog;

// The main window's wiring between its folders: the camera pages open the photo browsers, the
// capture tool and the file manager through it, and the browsers it makes push through the
// window's camera sessions and find through the patient query.
class CWindowActions final : public IDeviceActions
{
    Q_DECLARE_TR_FUNCTIONS(CWindowActions)

public:
    // `sessions` gives the window's camera sessions (the device list owns them).
    CWindowActions(CMainData& data, std::function<CDeviceSessionList&()> sessions);
    ~CWindowActions() override;

    // Export and print for every window that shows photos.
    CExportActions& Export() const { return *m_export; }
    IPhotoActions& PhotoActions() const;

    // The browsers as the window opens them, not yet shown.
    std::unique_ptr<CDeviceImageDialog> MakeCameraBrowser(const QString& code, QWidget* parent);
    std::unique_ptr<CPatientImageDialog> MakePatientBrowser(QWidget* parent);

    void BrowseCamera(const QString& code, QWidget* parent) override;
    void BrowsePatients(QWidget* parent) override;
    void ShareScreen(CDeviceSessionList& sessions, int row) override;
    bool OpenFolder(const QString& path) override;
    bool BindCamera(const QString& code, QWidget* parent) override;
    bool UnbindCamera(const QString& code) override;
    // What the user is asked when camera `code` was bound to another patient while they chose one.
    static QString HeldText(const QString& code, const QString& holderName, const QString& holderId,
                            const QString& wantedName, const QString& wantedId);
    // Gives a browser "Move to another patient..." (its undo is the program's last action).
    void GiveMove(CImageBrowserDialog& browser);

    // The viewer, compare and tooth chart the photo lists open, and what each list is given.
    CPhotoWindows& PhotoWindows() { return m_photoWindows; }
    SPhotoListContext PhotoListContext() { return m_photoWindows.ListContext(); }

private:
    // Disables the browser's commands the logged-in account may not use.
    void LimitBrowser(CImageBrowserDialog& browser) const;

    CMainData& m_data;
    std::function<CDeviceSessionList&()> m_sessions;
    std::unique_ptr<CExportActions> m_export;
    CPhotoWindows m_photoWindows;
};
