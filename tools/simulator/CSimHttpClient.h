#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

class QTcpSocket;
class QTimer;

// One HTTP/1.1 request from a camera's own address (a real camera's requests come from its address,
// which is what the PC's allow-list looks at), read until the PC closes the connection.
class CSimHttpClient final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSimHttpClient)

public:
    static constexpr int kTimeoutMs = 15000;

    CSimHttpClient(const QHostAddress& localAddress, QObject* parent = nullptr);
    ~CSimHttpClient() override;

    // `path` starts with a slash and is sent as it is. Reports through finished() exactly once.
    void Send(const QByteArray& method, const QHostAddress& host, quint16 port, const QString& path,
              const QByteArray& body = {});

    // 0 when no response could be read.
    int m_nStatus = 0;
    QByteArray m_body;

Q_SIGNALS:
    void finished(int status, const QByteArray& body);

private:
    void Finish();

    QHostAddress m_local;
    QTcpSocket* m_socket = nullptr;
    QTimer* m_timeout = nullptr;
    QByteArray m_request;
    QByteArray m_response;
    bool m_bDone = false;
};
