/*
 * Sends a picture to a camera in two steps: the capture tool runs first, then CDeviceSessionList
 * delivers the file it produced. A false from the tool stops before anything is sent.
 */
#include "CScreenPush.h"

#include "capture/RunScreenCapture.h"
#include "device/CDeviceSessionList.h"
#include "widgets/CMessageBox.h"

bool CScreenPush::ShareScreenToDevice(const CSettings& settings, const CDataFolder& folders,
                                      CDeviceSessionList& sessions, int row)
{
    QString path;
    if (!RunScreenCapture(settings, folders, path))
        return false;
    return sessions.ShareScreenToDevice(row, path);
}

bool CScreenPush::PushImageToDevice(const CSettings& settings, const CDataFolder& folders, CDeviceSessionList& sessions,
                                    const QString& code, const QString& imagePath, QWidget* parent)
{
    const CDeviceSessionList::EPushCheck check = sessions.CheckPushTarget(code, imagePath);
    // Only these two checks stop the push, each with its own message box; any other result lets
    // the capture tool open on the photo.
    if (check == CDeviceSessionList::PushNotConnected) {
        CMessageBox::Warning(parent, CDeviceSessionList::PushCheckText(check));
        return false;
    }
    if (check == CDeviceSessionList::PushNoFile) {
        CMessageBox::Critical(parent, CDeviceSessionList::PushCheckText(check));
        return false;
    }
    QString path = imagePath;
    if (!RunScreenCapture(settings, folders, path))
        return false;
    return sessions.PushImageToDevice(code, path);
}
