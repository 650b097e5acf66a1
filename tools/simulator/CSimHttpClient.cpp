/*
 * Sends one HTTP/1.1 request over a TCP socket bound to a chosen local address and collects the
 * response until the peer closes it, an error occurs or the timeout fires. Send builds the request
 * text and wires the socket's signals. Finish is the single exit that parses the status and body,
 * and m_bDone makes sure it reports only once.
 */
#include "CSimHttpClient.h"

#include <QTcpSocket>
#include <QTimer>

CSimHttpClient::CSimHttpClient(const QHostAddress& localAddress, QObject* parent)
    : QObject(parent), m_local(localAddress)
{
    // Parented to this client, so the timer is deleted with it.
    m_timeout = new QTimer(this);
    m_timeout->setSingleShot(true);
    connect(m_timeout, &QTimer::timeout, this, &CSimHttpClient::Finish);
}

CSimHttpClient::~CSimHttpClient() = default;

void CSimHttpClient::Send(const QByteArray& method, const QHostAddress& host, quint16 port, const QString& path,
                          const QByteArray& body)
{
    m_request = method + ' ' + path.toUtf8() + " HTTP/1.1\r\nHost: " + host.toString().toLatin1() + ':' +
                QByteArray::number(port) + "\r\nConnection: close\r\n";
    // Only PUT and POST get content headers, but any non-empty body is still appended after the
    // blank line.
    if (method == "PUT" || method == "POST")
        m_request += "Content-Type: image/jpeg\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    m_request += "\r\n" + body;

    m_socket = new QTcpSocket(this);
    // The request is written only once the connection is up, so the write cannot run ahead of
    // connectToHost.
    connect(m_socket, &QTcpSocket::connected, this, [this] { m_socket->write(m_request); });
    connect(m_socket, &QTcpSocket::readyRead, this, [this] { m_response += m_socket->readAll(); });
    connect(m_socket, &QTcpSocket::disconnected, this, &CSimHttpClient::Finish);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A server close is the normal end under "Connection: close"; the disconnected signal
        // already handles it.
        if (error != QAbstractSocket::RemoteHostClosedError)
            Finish();
    });
    m_timeout->start(kTimeoutMs);
    if (!m_local.isNull() && !m_socket->bind(m_local, 0)) {
        // Deferred to the event loop so finished() never fires inside Send, just as on the other
        // paths.
        QTimer::singleShot(0, this, &CSimHttpClient::Finish);
        return;
    }
    m_socket->connectToHost(host, port);
}

void CSimHttpClient::Finish()
{
    if (m_bDone)
        return;
    m_bDone = true;
    m_timeout->stop();
    if (m_socket) {
        // Picks up bytes that arrived but were not yet read.
        m_response += m_socket->readAll();
        // Detached before abort so the disconnected or error signals that abort raises cannot
        // re-enter Finish.
        m_socket->disconnect(this);
        m_socket->abort();
    }
    const qsizetype headEnd = m_response.indexOf("\r\n\r\n");
    const QByteArray head = headEnd >= 0 ? m_response.left(headEnd) : m_response;
    // "HTTP/1.1 200 OK"
    const QList<QByteArray> statusLine = head.left(head.indexOf("\r\n")).split(' ');
    // Takes the second space-separated token, so "HTTP/1.1 200 OK" gives 200; a missing or
    // unreadable status line gives 0.
    m_nStatus = statusLine.size() >= 2 ? statusLine.at(1).toInt() : 0;
    m_body = headEnd >= 0 ? m_response.mid(headEnd + 4) : QByteArray();
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.toLower().startsWith("content-length:")) {
            // mid(15) skips the 15 characters of "content-length:". A value of 5 with 8 body bytes
            // truncates the body to 5, but the body is never padded out.
            const qsizetype length = trimmed.mid(15).trimmed().toLongLong();
            if (length >= 0 && length < m_body.size())
                m_body.truncate(length);
        }
    }
    Q_EMIT finished(m_nStatus, m_body);
}
