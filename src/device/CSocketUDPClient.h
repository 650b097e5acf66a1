#pragma once

#include "device/CDeviceCodec.h"

#include <QObject>
#include <QString>

class QUdpSocket;

// One discovery socket: bound to one local address, broadcasts MSG_FIND_DEVIC and reads the answers.
class CSocketUDPClient final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSocketUDPClient)

public:
    explicit CSocketUDPClient(QObject* parent = nullptr);
    ~CSocketUDPClient() override;

    bool Open();
    bool EnableBroadcast();
    bool Bind(const QString& localIp);
    void Close();
    bool SendSearch();
    // One datagram: its size, or 0 when none could be read or it is shorter than the header.
    int ReceiveFrom(S_DEVICE_MSG* msg);
    bool IsOpen() const { return m_socket != nullptr; }
    bool HasPendingDatagrams() const;
    quint16 LocalPort() const;

    // Destination port of the broadcast.
    int m_nPort = 0;
    int m_nRecvBufSize = 1024;
    QString m_strLocalIp;

Q_SIGNALS:
    void readyRead();

private:
    QUdpSocket* m_socket = nullptr;
    bool m_bBroadcast = false;
};
