#include "CSocketTCPClientAsy.h"

#include "base/CClock.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace {
// How often a running attempt looks at the clock; the limit itself is on CClock::Ticks().
constexpr int kConnectCheckMs = 50;
} // namespace

CSocketTCPClientAsy::CSocketTCPClientAsy(QObject* parent) : QObject(parent)
{
    m_connectTimer = new QTimer(this);
    m_connectTimer->setInterval(kConnectCheckMs);
    connect(m_connectTimer, &QTimer::timeout, this, &CSocketTCPClientAsy::OnConnectCheck);
}

CSocketTCPClientAsy::~CSocketTCPClientAsy()
{
    Disconnect();
}

bool CSocketTCPClientAsy::ConnectTo(const QString& host)
{
    m_strHost = host;
    if (host.isEmpty() || m_nPort <= 0 || m_nPort > 65535)
        return false;
    const QHostAddress address(host);
    if (address.isNull())
        return false;
    Disconnect();
    m_bBusy = false;

    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, &CSocketTCPClientAsy::OnConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &CSocketTCPClientAsy::OnReadyRead);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_bConnecting)
            FailAttempt();
        else if (m_bConnected && m_socket && m_socket->state() != QAbstractSocket::ConnectedState)
            OnSocketClosed();
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        if (m_bConnected)
            OnSocketClosed();
    });
    m_bConnecting = true;
    m_connectStart = CClock::Ticks();
    m_connectTimer->start();
    m_socket->connectToHost(address, static_cast<quint16>(m_nPort));
    return true;
}

void CSocketTCPClientAsy::OnConnected()
{
    if (!m_bConnecting)
        return;
    m_connectTimer->stop();
    m_bConnecting = false;
    m_bConnected = true;
    // Each message goes out in a segment of its own: the camera reads one message per segment.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    Q_EMIT connectFinished(true);
}

void CSocketTCPClientAsy::OnConnectCheck()
{
    if (!m_bConnecting) {
        m_connectTimer->stop();
        return;
    }
    if (CClock::Ticks() - m_connectStart > kConnectTimeoutMs)
        FailAttempt();
}

void CSocketTCPClientAsy::FailAttempt()
{
    m_connectTimer->stop();
    m_bConnecting = false;
    m_bConnected = false;
    DropSocket();
    Q_EMIT connectFinished(false);
}

void CSocketTCPClientAsy::OnSocketClosed()
{
    // Read what the camera sent before it closed (a MSG_CONNECT_BUSY, say) before reporting.
    OnReadyRead();
    if (!m_bConnected)
        return;
    m_bConnected = false;
    DropSocket();
    Q_EMIT connectionLost();
}

void CSocketTCPClientAsy::OnReadyRead()
{
    // Like one receive per read notification: each chunk of at most 1024 bytes is one message.
    // A chunk too short for a message header is kept and completed by the next read.
    // A handler may close this connection (or even start another), which ends the loop.
    QTcpSocket* const socket = m_socket;
    while (socket && m_socket == socket && m_bConnected && socket->bytesAvailable() > 0) {
        QByteArray chunk = m_pending + socket->read(CDeviceCodec::kSessionBufferSize - m_pending.size());
        m_pending.clear();
        if (chunk.size() < CDeviceCodec::kHeaderSize) {
            m_pending = chunk;
            continue;
        }
        S_DEVICE_MSG msg;
        if (!CDeviceCodec::DecodeSessionRead(chunk, msg))
            continue;
        if (msg.msgId == MSG_CONNECT_BUSY)
            m_bBusy = true;
        Q_EMIT messageReceived(msg);
    }
}

void CSocketTCPClientAsy::Disconnect()
{
    m_connectTimer->stop();
    m_bConnecting = false;
    m_bConnected = false;
    DropSocket();
    m_bBusy = false;
    m_pending.clear();
    m_lastSendTicks = 0;
    m_lastResponseTicks = 0;
}

void CSocketTCPClientAsy::DropSocket()
{
    if (!m_socket)
        return;
    QTcpSocket* socket = m_socket;
    m_socket = nullptr;
    m_pending.clear();
    socket->disconnect(this);
    socket->abort();
    // May run inside one of the socket's own signals.
    socket->deleteLater();
}

bool CSocketTCPClientAsy::Send(const QByteArray& message)
{
    if (!m_bConnected || !m_socket || message.isEmpty())
        return false;
    const qint64 written = m_socket->write(message);
    if (written <= 0)
        return false;
    m_socket->flush();
    return true;
}

bool CSocketTCPClientAsy::SendSetInfo(int httpPort)
{
    if (!m_bConnected || httpPort <= 0 || httpPort > 65535)
        return false;
    return Send(CDeviceCodec::BuildSetInfo(static_cast<quint32>(httpPort), CDeviceCodec::DeviceClockNow()));
}

bool CSocketTCPClientAsy::SendKeepAlive()
{
    return Send(CDeviceCodec::Build(MSG_KEEP_ALIVE));
}

bool CSocketTCPClientAsy::SendPicturePath(const QString& path)
{
    // An empty message means the path was too long for the camera.
    return Send(CDeviceCodec::BuildPicture(path));
}
