/*
 * Discovery over UDP. Open creates the socket and forwards its readyRead, EnableBroadcast sets the
 * object's own gate, and Bind ties the socket to one local IPv4 address; only after all three can
 * SendSearch broadcast the search message to m_nPort. ReceiveFrom reads the answers one datagram
 * at a time and decodes each into an S_DEVICE_MSG that carries its sender. Close resets the gate
 * and drops the socket, so the whole sequence starts again after it.
 */
#include "CSocketUDPClient.h"

#include <QHostAddress>
#include <QUdpSocket>

CSocketUDPClient::CSocketUDPClient(QObject* parent) : QObject(parent) {}

CSocketUDPClient::~CSocketUDPClient()
{
    Close();
}

bool CSocketUDPClient::Open()
{
    Close();
    m_socket = new QUdpSocket(this);
    connect(m_socket, &QUdpSocket::readyRead, this, &CSocketUDPClient::readyRead);
    return true;
}

bool CSocketUDPClient::EnableBroadcast()
{
    if (!m_socket)
        return false;
    // Qt allows broadcasting on every UDP socket it creates; what is left is the object's own gate.
    m_bBroadcast = true;
    return true;
}

bool CSocketUDPClient::Bind(const QString& localIp)
{
    m_strLocalIp = localIp;
    if (!m_socket)
        return false;
    const QHostAddress address(localIp);
    if (address.isNull() || address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    // Port 0 lets the system choose a free local port, and LocalPort reports which one it chose.
    return m_socket->bind(address, 0);
}

void CSocketUDPClient::Close()
{
    m_bBroadcast = false;
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    m_socket->close();
    delete m_socket;
    m_socket = nullptr;
}

bool CSocketUDPClient::SendSearch()
{
    if (!m_bBroadcast || !m_socket || m_socket->state() != QAbstractSocket::BoundState)
        return false;
    const QByteArray datagram = CDeviceCodec::Build(MSG_FIND_DEVIC);
    // A write that sends fewer bytes than the whole datagram counts as a failure.
    return m_socket->writeDatagram(datagram, QHostAddress(QHostAddress::Broadcast), static_cast<quint16>(m_nPort)) ==
           datagram.size();
}

bool CSocketUDPClient::HasPendingDatagrams() const
{
    return m_socket && m_socket->hasPendingDatagrams();
}

int CSocketUDPClient::ReceiveFrom(S_DEVICE_MSG* msg)
{
    if (!m_bBroadcast || !m_socket || !m_socket->hasPendingDatagrams())
        return 0;
    QByteArray buffer(m_nRecvBufSize, '\0');
    QHostAddress sender;
    quint16 senderPort = 0;
    // A datagram longer than the buffer loses its tail, because readDatagram discards whatever
    // does not fit.
    const qint64 got = m_socket->readDatagram(buffer.data(), buffer.size(), &sender, &senderPort);
    if (got < CDeviceCodec::kHeaderSize)
        return 0;
    buffer.truncate(got);
    bool ok = false;
    const quint32 v4 = sender.toIPv4Address(&ok);
    // An IPv4-mapped IPv6 sender is reported in its plain dotted IPv4 form, and any other sender
    // keeps its own text form.
    const QString ip = ok ? QHostAddress(v4).toString() : sender.toString();
    if (msg)
        CDeviceCodec::DecodeDatagram(buffer, ip, senderPort, *msg);
    return static_cast<int>(got);
}

quint16 CSocketUDPClient::LocalPort() const
{
    return m_socket ? m_socket->localPort() : 0;
}
