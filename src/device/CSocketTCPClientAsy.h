#pragma once

#include "device/CDeviceCodec.h"

#include <QObject>
#include <QString>

class QTcpSocket;
class QTimer;

// The TCP client of one camera session. Connecting never blocks: ConnectTo starts the attempt and
// connectFinished reports it within kConnectTimeoutMs (measured on CClock::Ticks()).
class CSocketTCPClientAsy final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSocketTCPClientAsy)

public:
    static constexpr qint64 kConnectTimeoutMs = 5000;

    explicit CSocketTCPClientAsy(QObject* parent = nullptr);
    ~CSocketTCPClientAsy() override;

    // False when no attempt could start (empty or invalid address, no port); nothing is reported then.
    bool ConnectTo(const QString& host);
    // Closes the connection or abandons a running attempt (which then reports nothing).
    void Disconnect();
    bool SendSetInfo(int httpPort);
    bool SendKeepAlive();
    // The text must fit the camera's buffer (at most 1016 bytes).
    bool SendPicturePath(const QString& path);

    bool IsConnected() const { return m_bConnected; }
    bool IsConnecting() const { return m_bConnecting; }
    bool IsBusy() const { return m_bBusy; }

    qint64 m_lastSendTicks = 0;
    qint64 m_lastResponseTicks = 0;
    int m_nPort = CDeviceCodec::kSessionPort;
    QString m_strHost;

Q_SIGNALS:
    void connectFinished(bool connected);
    // One per read of the connection; only its first 8 bytes are decoded. A read shorter than
    // a message waits for the next one and is decoded with it.
    void messageReceived(const S_DEVICE_MSG& msg);
    // The camera closed a standing connection (or it broke); the client is no longer connected.
    void connectionLost();

private:
    void OnConnected();
    void OnReadyRead();
    void OnConnectCheck();
    void FailAttempt();
    bool Send(const QByteArray& message);
    void DropSocket();
    void OnSocketClosed();

    QTcpSocket* m_socket = nullptr;
    QTimer* m_connectTimer = nullptr;
    qint64 m_connectStart = 0;
    // The start of a message whose bytes have not all arrived yet.
    QByteArray m_pending;
    bool m_bConnected = false;
    bool m_bConnecting = false;
    bool m_bBusy = false;
};
