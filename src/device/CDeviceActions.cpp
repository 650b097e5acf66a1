#include "CDeviceActions.h"

#include "core/CMainData.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
std::function<void(const QString&)>& FolderOpener()
{
    static std::function<void(const QString&)> opener;
    return opener;
}
} // namespace

namespace CDeviceActions {
void OpenDeviceImageBrowser(CMainData& data, const QString& code, QWidget*)
{
    // Until the image browsers are part of the program, the camera's folder stands in for them.
    OpenFolder(data.GetDeviceFolder(code));
}

void OpenPatientImageBrowser(CMainData& data, QWidget*)
{
    OpenFolder(data.GetPatientFolder());
}

void ShareScreenToDevice(CMainData&, CDeviceSessionList&, int)
{
    // The capture tool is not part of the program yet: nothing to capture, nothing sent.
}

void OpenFolder(const QString& path)
{
    if (FolderOpener()) {
        FolderOpener()(path);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void SetFolderOpener(std::function<void(const QString&)> opener)
{
    FolderOpener() = std::move(opener);
}
} // namespace CDeviceActions
