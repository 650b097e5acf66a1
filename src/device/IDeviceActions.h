#pragma once

#include <QString>

class CDeviceSessionList;
class QWidget;

// What the camera pages open outside themselves: the photo browsers, the capture tool and the
// desktop's file manager. The program's top implements it with the windows of other folders; a
// test records the calls instead.
class IDeviceActions
{
public:
    virtual ~IDeviceActions() = default;

    // The photos of camera `code` (its folder under the photo root).
    virtual void BrowseCamera(const QString& code, QWidget* parent) = 0;
    // The photos of every patient.
    virtual void BrowsePatients(QWidget* parent) = 0;
    // The screen-share cell of `row`: the capture tool, then the push to that row's camera.
    virtual void ShareScreen(CDeviceSessionList& sessions, int row) = 0;
    // Shows a folder in the desktop's file manager; false when the desktop has none.
    virtual bool OpenFolder(const QString& path) = 0;
    // Binds camera `code` to a patient the user chooses; false when none was chosen.
    virtual bool BindCamera(const QString& code, QWidget* parent) = 0;
    // Files the camera's next photos under no patient.
    virtual bool UnbindCamera(const QString& code) = 0;

protected:
    IDeviceActions() = default;
    IDeviceActions(const IDeviceActions&) = default;
    IDeviceActions& operator=(const IDeviceActions&) = default;
};
