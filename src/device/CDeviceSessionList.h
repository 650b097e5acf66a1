#pragma once

#include "device/SDevicePieces.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <vector>

class CDeviceSession;

// The sessions of the cameras found by the latest search, in list order. The device list shows
// them; the headless mode runs them on its own.
class CDeviceSessionList final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDeviceSessionList)

public:
    enum EPushCheck
    {
        PushOk,
        PushNotConnected,
        PushNoFile
    };

    explicit CDeviceSessionList(const SDevicePieces& pieces, QObject* parent = nullptr);
    ~CDeviceSessionList() override;

    // Headless: every camera a search finds is connected, whatever its auto-connect flag says.
    void SetConnectEveryCamera(bool on) { m_bConnectEvery = on; }

    // Folds in a search's results (lower-cased code -> code, line feed, address; `others`: further
    // addresses that answered with a code): known cameras keep their session, cameras that did not
    // answer are removed with their session unless it is established, new cameras are appended.
    // While a session is connected its address stays: another address answering with its code is
    // shown on its row as a conflict and never followed, nor allowed. A camera whose session has
    // ended is followed to its new address (a failed one with auto-connect tries again there).
    // The HTTP service then allows exactly the listed addresses.
    void MergeSearchResults(const QMap<QString, QString>& results, const QMap<QString, QStringList>& others = {});

    int Count() const { return static_cast<int>(m_sessions.size()); }
    CDeviceSession* At(int index) const;
    // The first session whose code matches without regard to letter case.
    CDeviceSession* Find(const QString& code) const;
    // Every session reads its camera's stored name again (renamed on another PC).
    void ReloadNames();

    // Screen share of a row: the captured JPEG goes to that camera and, when one is bound, to its patient.
    bool ShareScreenToDevice(int row, const QString& capturedJpeg);
    // Before the capture tool opens an existing photo for a camera.
    EPushCheck CheckPushTarget(const QString& code, const QString& imagePath) const;
    static QString PushCheckText(EPushCheck check);
    // After the capture tool saved the annotated photo.
    bool PushImageToDevice(const QString& code, const QString& capturedJpeg);

Q_SIGNALS:
    void sessionAdded(int index);
    void sessionAboutToBeRemoved(int index);
    void sessionRemoved(int index);
    void sessionChanged(CDeviceSession* session);

private:
    void RemoveAt(int index);
    void UpdatePeers();

    SDevicePieces m_pieces;
    std::vector<CDeviceSession*> m_sessions;
    bool m_bConnectEvery = false;
};
