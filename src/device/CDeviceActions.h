#pragma once

#include <QString>

#include <functional>

class CDeviceSessionList;
class CMainData;
class QWidget;

// What the camera pages open outside themselves, each in one place: the photo browsers, the
// screen capture and the desktop's file manager.
namespace CDeviceActions {
// The device image browser for one camera.
void OpenDeviceImageBrowser(CMainData& data, const QString& code, QWidget* parent);
// The patient image browser.
void OpenPatientImageBrowser(CMainData& data, QWidget* parent);
// The screen-share cell of a row: capture the screen and push it to that camera.
void ShareScreenToDevice(CMainData& data, CDeviceSessionList& sessions, int row);
// Shows a folder in the desktop's file manager; failures are not reported.
void OpenFolder(const QString& path);
// Tests see the folders that would open instead of starting a file manager.
void SetFolderOpener(std::function<void(const QString&)> opener);
// Tests see the browsers that would open (the camera's code, empty for the patients') instead.
void SetBrowserOpener(std::function<void(const QString&)> opener);
} // namespace CDeviceActions
