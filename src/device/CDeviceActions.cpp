/*
 * Sends the camera pages' outward actions through one place. The two openers are function-local
 * statics that tests set; while one is set, it gets the call in place of the real browser dialog
 * or the desktop file manager.
 */
#include "CDeviceActions.h"

#include "capture/CScreenPush.h"
#include "core/CMainData.h"
#include "images/CDeviceImageDialog.h"
#include "images/CPatientImageDialog.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
// A function-local static exists from the first call on, whenever a test sets it.
std::function<void(const QString&)>& FolderOpener()
{
    static std::function<void(const QString&)> opener;
    return opener;
}
std::function<void(const QString&)>& BrowserOpener()
{
    static std::function<void(const QString&)> opener;
    return opener;
}
} // namespace

namespace CDeviceActions {
void OpenDeviceImageBrowser(CMainData& data, const QString& code, QWidget* parent)
{
    if (BrowserOpener()) {
        BrowserOpener()(code);
        return;
    }
    CDeviceImageDialog::OpenDeviceImageBrowser(data, code, parent);
}

void OpenPatientImageBrowser(CMainData& data, QWidget* parent)
{
    if (BrowserOpener()) {
        // The patients' browser reports an empty code to the test opener.
        BrowserOpener()(QString());
        return;
    }
    CPatientImageDialog::OpenPatientImageBrowser(data, parent);
}

void ShareScreenToDevice(CMainData& data, CDeviceSessionList& sessions, int row)
{
    // This action has no test opener and always runs the real screen push.
    CScreenPush::ShareScreenToDevice(data, sessions, row);
}

void OpenFolder(const QString& path)
{
    if (FolderOpener()) {
        FolderOpener()(path);
        return;
    }
    // The result of openUrl is not checked, so a failure goes unnoticed.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void SetBrowserOpener(std::function<void(const QString&)> opener)
{
    BrowserOpener() = std::move(opener);
}

void SetFolderOpener(std::function<void(const QString&)> opener)
{
    FolderOpener() = std::move(opener);
}
} // namespace CDeviceActions
