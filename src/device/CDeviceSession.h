#pragma once

#include "device/CDeviceCodec.h"
#include "device/SDevicePieces.h"

#include <QObject>
#include <QString>

class CSocketTCPClientAsy;
class QTimer;

// The session with one camera found by discovery: connect and disconnect, the camera's messages,
// the keep-alive rule and the screen push. Holds no widget; the device list shows it in a row and
// the headless mode runs it alone.
class CDeviceSession final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDeviceSession)

public:
    enum class EState
    {
        Idle,
        Connecting,
        Waiting,
        Established,
        Busy
    };
    // The status cell's texts, by their string numbers.
    enum EStatus
    {
        StatusConnected = 1031,
        StatusDisconnected = 1032,
        StatusBusy = 1033
    };
    // The connection-information cell's texts.
    enum EInfo
    {
        InfoNone = 0,
        InfoConnecting = 1060,
        InfoConnectionFail = 1061,
        InfoDeviceBusy = 1062,
        // The code cannot name the camera's folder: the row is shown, never connected.
        InfoUnusableCode = 1063,
        // The code names the folder of screen pushes, which is emptied at every start: shown, never
        // connected.
        InfoReservedCode = 1064,
        // The outcome of the latest screen push, until the connection changes.
        InfoPushSent = 1065,
        InfoPushNotConnected = 1066,
        InfoPushLost = 1067
    };

    static constexpr int kKeepAliveMs = 2000;
    static constexpr qint64 kKeepAliveLimitMs = 20000;
    // How long a connected session waits for MSG_INFO_RESP before it counts as failed.
    static constexpr qint64 kWaitInfoLimitMs = 10000;
    static constexpr int kWaitCheckMs = 500;

    // Whether a camera code can name its folder under the photo root: a safe folder name that is
    // not one of the data folder's own (the Tmp folder is emptied at every start).
    static bool IsUsableCode(const QString& code);

    CDeviceSession(const SDevicePieces& pieces, const QString& code, const QString& ip, QObject* parent = nullptr);
    ~CDeviceSession() override;

    // Disconnects a connected session (also one still waiting for MSG_INFO_RESP), connects any other.
    // While an attempt is running it does nothing: the attempt ends by itself within 5 s.
    void ToggleConnection();
    // Connects when the camera's DeviceInfo row asks for it; the owner calls it once its signals are wired.
    void StartAutoConnect();
    // The settings dialog returned: new display name and auto-connect flag; switching the flag on connects.
    void ApplySettings(const QString& name, bool autoConnect);
    // Reads the camera's stored name again (another PC renamed it); `changed` when it differs.
    void ReloadName();
    // The auto-connect cell: stores the flag, never connects.
    void SetAutoConnectFlag(bool on);
    // A search found the camera at `ip` while it has no connected session: the next connect goes there.
    void UpdateAddress(const QString& ip);
    // Another address answers with this camera's code while its session is connected (empty: none
    // does any more); the row says so.
    void SetConflict(const QString& ip);
    QString Conflict() const { return m_strConflict; }
    // Ends the session for good (the camera left the list): no more messages, connection closed.
    void Close();
    // One run of the keep-alive rule; a 2 000 ms timer calls it while the session is established.
    void KeepAliveTick();
    // One look at the waiting deadline; a timer calls it while the session waits for MSG_INFO_RESP.
    void WaitTick();
    void OnDeviceMessage(const S_DEVICE_MSG& msg);

    // The network half of a screen push: the photo road copies the JPEG into the camera's folder
    // (and, when `copyToPatient`, into the folder of the patient bound to the camera, adding it to
    // the patient's images) on a worker, then "Tmp/<file name>" is sent. False when not connected
    // or there is no such file; true when the push is under way. The information cell then says
    // whether the camera was told.
    bool PushPicture(const QString& jpegPath, bool copyToPatient);

    EState State() const { return m_state; }
    bool IsConnected() const;
    QString Code() const { return m_strCode; }
    QString Name() const { return m_strName; }
    QString Ip() const { return m_strIp; }
    bool AutoConnect() const { return m_bAutoConnect; }
    // False for a camera whose code cannot name a folder: nothing is connected or written for it.
    bool IsUsable() const { return m_bUsable; }
    int Status() const { return m_nStatus; }
    int Info() const { return m_nInfo; }
    bool IsKeepAliveRunning() const;
    CSocketTCPClientAsy& Client() { return *m_client; }

    QString StatusText() const;
    QString InfoText() const;
    // "Connect", or "Disconnect" while established.
    QString ConnectCaption() const;
    // One line for the headless log: the code and what the row would show.
    QString LogText() const;

    static QString StatusText(int status);
    static QString InfoText(int info);

Q_SIGNALS:
    // Anything the row shows has changed.
    void changed();

private:
    void Connect();
    void Disconnect();
    // Closes the connection without reporting a state; the caller sets the one that follows.
    void DropConnection();
    void OnConnectFinished(bool connected);
    void SetState(EState state, int status, int info);
    void SetInfo(int info);
    void RemoveFromConnected();
    void OnConnectionLost();
    void EnsureCameraFolder();

    SDevicePieces m_pieces;
    QString m_strCode;
    QString m_strName;
    QString m_strIp;
    QString m_strConflict;
    // Why the latest photo got no patient copy; empty when it got one.
    QString m_strUnfiled;
    int m_nStatus = StatusDisconnected;
    int m_nInfo = InfoNone;
    bool m_bAutoConnect = false;
    bool m_bUsable = true;
    qint64 m_waitStartTicks = 0;
    EState m_state = EState::Idle;
    CSocketTCPClientAsy* m_client = nullptr;
    QTimer* m_keepAlive = nullptr;
    QTimer* m_waitTimer = nullptr;
};
