#pragma once

#include <QCoreApplication>
#include <QString>

class CDataFolder;
class CDeviceSessionList;
class CSettings;
class QWidget;

// The two ways a picture reaches a camera from the window: the capture tool runs here, the copy into
// the camera's (and patient's) folder and the message to the camera run in the sessions.
class CScreenPush
{
    Q_DECLARE_TR_FUNCTIONS(CScreenPush)

public:
    // The device list's screen-share cell: captures the screen and pushes it to the camera of `row`,
    // filing it under the patient bound to that camera too. Without a connected camera the tool
    // still runs and nothing is sent. True when the picture was sent.
    static bool ShareScreenToDevice(const CSettings& settings, const CDataFolder& folders, CDeviceSessionList& sessions,
                                    int row);
    // The device browser's "Screen push": the photo opens in the capture tool for annotation, and
    // the result goes to the camera `code`. An unconnected camera or a missing file is reported
    // and the tool does not open. True when the picture was sent.
    static bool PushImageToDevice(const CSettings& settings, const CDataFolder& folders, CDeviceSessionList& sessions,
                                  const QString& code, const QString& imagePath, QWidget* parent = nullptr);
};
