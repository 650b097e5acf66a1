/*
 * Simulates one camera over loopback. Start binds a shared UDP discovery socket on any IPv4
 * address and a separate answerer socket on the camera's own address, then either a TCP server on
 * the session port or, for NeverAccept, a listener whose queue is filled. Searches from loopback
 * senders are answered through the answerer; a new TCP connection becomes the single current
 * session unless another PC holds it. Session bytes are buffered per socket and cut into messages:
 * MSG_SET_INFO gives the PC's HTTP port and starts the single-shot upload timer, whose PUTs run
 * one after another and may end in a listing, while MSG_PIC paths are acknowledged and may be
 * fetched back. Public counters and signals record each step.
 */
#include "CSimCamera.h"

#include "CSimHttpClient.h"
#include "device/CDeviceCodec.h"

#include <QBuffer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
QElapsedTimer& Uptime()
{
    // Started on the first call and shared by every camera in the process; the constructor calls
    // Uptime so the clock runs from no later than the first camera's creation.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

bool IsLoopback(const QHostAddress& address)
{
    bool ok = false;
    // toIPv4Address also succeeds for IPv4-mapped IPv6 addresses, so a sender reported in mapped
    // form is checked as the plain IPv4 address.
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).isLoopback() : address.isLoopback();
}
} // namespace

CSimCamera::CSimCamera(const SConfig& config, QObject* parent) : QObject(parent), m_config(config)
{
    Uptime();
    m_uploadTimer = new QTimer(this);
    // Single-shot and restarted only from the finish handler of each upload, so uploads never
    // overlap.
    m_uploadTimer->setSingleShot(true);
    connect(m_uploadTimer, &QTimer::timeout, this, &CSimCamera::UploadNext);
}

CSimCamera::~CSimCamera()
{
#ifdef Q_OS_UNIX
    // Only the raw descriptors need closing here; the Qt sockets, timer and clients are children
    // of the camera and go with it.
    if (m_nFillerFd >= 0)
        ::close(m_nFillerFd);
    if (m_nListenFd >= 0)
        ::close(m_nListenFd);
#endif
}

bool CSimCamera::Start(QString& error)
{
    m_address = QHostAddress(m_config.address);
    // A simulated camera lives on this machine only.
    if (m_address.protocol() != QAbstractSocket::IPv4Protocol || !m_address.isLoopback()) {
        error = QStringLiteral("%1 is not a loopback IPv4 address").arg(m_config.address);
        return false;
    }
    m_discovery = new QUdpSocket(this);
    // Shared binding lets several cameras, in this process or others, bind the same discovery port
    // at once.
    if (!m_discovery->bind(QHostAddress(QHostAddress::AnyIPv4), m_config.discoveryPort,
                           QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        error = QStringLiteral("discovery port %1: %2").arg(m_config.discoveryPort).arg(m_discovery->errorString());
        return false;
    }
    connect(m_discovery, &QUdpSocket::readyRead, this, &CSimCamera::OnDiscovery);
    m_answerer = new QUdpSocket(this);
    // Port 0 lets the system pick one; answers leave from the camera's own address, so each camera
    // appears at a distinct address.
    if (!m_answerer->bind(m_address, 0)) {
        error = QStringLiteral("%1: %2").arg(m_config.address, m_answerer->errorString());
        return false;
    }
    // No QTcpServer is made in this case, so m_server stays null and OnNewConnection never runs.
    if (m_config.behaviour == EBehaviour::NeverAccept)
        return OpenNeverAccepting(error);

    m_server = new QTcpServer(this);
    if (!m_server->listen(m_address, m_config.sessionPort)) {
        error =
            QStringLiteral("%1:%2: %3").arg(m_config.address).arg(m_config.sessionPort).arg(m_server->errorString());
        return false;
    }
    connect(m_server, &QTcpServer::newConnection, this, &CSimCamera::OnNewConnection);
    return true;
}

bool CSimCamera::OpenNeverAccepting(QString& error)
{
#ifdef Q_OS_UNIX
    // A listener whose backlog is full: the kernel drops further SYNs, so a connect neither
    // succeeds nor is refused until the client gives up.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(m_config.sessionPort);
    addr.sin_addr.s_addr = htonl(m_address.toIPv4Address());
    // Nothing ever calls accept on this socket, and backlog 0 keeps its queue as short as the
    // system allows.
    m_nListenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(m_nListenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (m_nListenFd < 0 || ::bind(m_nListenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_nListenFd, 0) != 0) {
        error = QStringLiteral("%1:%2: cannot listen").arg(m_config.address).arg(m_config.sessionPort);
        return false;
    }
    // A blocking connect from this process to the listener; once it completes it stays queued and
    // unaccepted for the camera's whole life.
    m_nFillerFd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_nFillerFd < 0 || ::connect(m_nFillerFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        error = QStringLiteral("%1:%2: cannot fill the backlog").arg(m_config.address).arg(m_config.sessionPort);
        return false;
    }
    return true;
#else
    Q_UNUSED(error);
    // Without the backlog trick the port is simply closed: connects are refused at once.
    return true;
#endif
}

void CSimCamera::OnDiscovery()
{
    while (m_discovery->hasPendingDatagrams()) {
        // A 2048-byte buffer; got counts only the bytes actually read.
        QByteArray datagram(2048, '\0');
        QHostAddress sender;
        quint16 port = 0;
        const qint64 got = m_discovery->readDatagram(datagram.data(), datagram.size(), &sender, &port);
        // Too short for a header, or from a non-loopback sender: dropped without an answer.
        if (got < CDeviceCodec::kHeaderSize || !IsLoopback(sender))
            continue;
        if (CDeviceCodec::ReadU32(datagram.constData()) != CDeviceCodec::kMagic ||
            CDeviceCodec::ReadU32(datagram.constData() + 4) != MSG_FIND_DEVIC)
            continue;
        // Counted as soon as a valid search arrives, even when the answer is delayed.
        ++m_nSearches;
        // The sender converted to plain IPv4 so the IPv4-bound answerer can reach it; the reply
        // goes to the sender's source port.
        const QHostAddress to(sender.toIPv4Address());
        const QByteArray answer = CDeviceCodec::BuildFindAnswer(m_config.code);
        // The lambda copies target, port and answer, so a delayed send still has them. With
        // answersPerSearch = 3 the same datagram goes out three times, followed by one log line
        // and one signal.
        auto send = [this, to, port, answer] {
            for (int i = 0; i < m_config.answersPerSearch; ++i)
                m_answerer->writeDatagram(answer, to, port);
            Q_EMIT logLine(
                QStringLiteral("%1 answered a search from %2").arg(QString::fromLatin1(m_config.code), to.toString()));
            Q_EMIT searchAnswered();
        };
        if (m_config.answerDelayMs > 0)
            QTimer::singleShot(m_config.answerDelayMs, this, send);
        else
            send();
    }
}

void CSimCamera::OnNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Reparented to the camera so even a refused socket is freed with it.
        socket->setParent(this);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Counted and signalled before the busy check, so refused sessions count too.
        ++m_nSessions;
        Q_EMIT sessionAccepted();
        // Serving another PC makes the camera busy; the same PC coming back replaces its old session.
        const QHostAddress peer(socket->peerAddress().toIPv4Address());
        // Example: PC A holds a connected session; A connecting again is not busy and replaces it,
        // while PC B connecting meanwhile gets MSG_CONNECT_BUSY.
        const bool busy = m_config.behaviour == EBehaviour::Busy ||
                          (m_session && m_session->state() == QAbstractSocket::ConnectedState && peer != m_pcAddress);
        if (busy) {
            socket->write(CDeviceCodec::Build(MSG_CONNECT_BUSY));
            socket->flush();
            Q_EMIT logLine(QStringLiteral("%1 refused a session: busy").arg(QString::fromLatin1(m_config.code)));
            // The refused socket gets no readyRead handler; it stays open until the peer closes
            // it, then deletes itself.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            continue;
        }
        if (m_session) {
            // Removing this camera's connections first keeps the old socket's disconnected signal
            // from reaching the handler below, so it cannot clear the new session.
            m_session->disconnect(this);
            m_session->abort();
            m_session->deleteLater();
        }
        m_session = socket;
        m_pcAddress = peer;
        connect(socket, &QTcpSocket::readyRead, this, &CSimCamera::OnSessionData);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Only the current socket clears the session and stops uploads; a socket already
            // replaced just deletes itself.
            if (m_session == socket) {
                m_session = nullptr;
                m_uploadTimer->stop();
                Q_EMIT logLine(QStringLiteral("%1 session closed").arg(QString::fromLatin1(m_config.code)));
            }
            socket->deleteLater();
        });
        Q_EMIT logLine(
            QStringLiteral("%1 session from %2").arg(QString::fromLatin1(m_config.code), m_pcAddress.toString()));
    }
}

void CSimCamera::OnSessionData()
{
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    if (!socket)
        return;
    // The unparsed tail is kept per socket in its "pending" property, so a message split across
    // reads is completed on the next one.
    QByteArray buffer = socket->property("pending").toByteArray() + socket->readAll();
    while (buffer.size() >= CDeviceCodec::kHeaderSize) {
        const quint32 id = CDeviceCodec::ReadU32(buffer.constData() + 4);
        // A bare header by default; MSG_SET_INFO takes 16 bytes, enough for the two 32-bit values
        // HandleMessage reads at offsets 8 and 12.
        qsizetype size = CDeviceCodec::kHeaderSize;
        if (id == MSG_SET_INFO)
            size = 16;
        else if (id == MSG_PIC) {
            // The path has no length; it ends where the next header starts (text never holds NUL) or
            // with what has arrived.
            const qsizetype next = buffer.indexOf(QByteArray::fromHex("0000aabb"), CDeviceCodec::kHeaderSize);
            size = next > 0 ? next : buffer.size();
        }
        // Only MSG_SET_INFO can fall short here; the remaining bytes wait for the next read.
        if (buffer.size() < size)
            break;
        HandleMessage(id, buffer.left(size));
        buffer.remove(0, size);
    }
    socket->setProperty("pending", buffer);
}

void CSimCamera::HandleMessage(quint32 id, const QByteArray& message)
{
    const QString code = QString::fromLatin1(m_config.code);
    switch (id) {
    case MSG_SET_INFO:
        ++m_nSetInfos;
        // The PC's HTTP port at offset 8 and a clock value at offset 12.
        m_nHttpPort = static_cast<int>(CDeviceCodec::ReadU32(message.constData() + 8));
        m_nLastClock = CDeviceCodec::ReadU32(message.constData() + 12);
        // The moment the session stood, which the Silent behaviour measures from.
        m_establishedAt = Uptime().elapsed();
        SendToPc(MSG_INFO_RESP);
        Q_EMIT logLine(
            QStringLiteral("%1 connected; photo service at %2:%3").arg(code, m_pcAddress.toString()).arg(m_nHttpPort));
        Q_EMIT setInfoReceived(m_nHttpPort);
        // Each SET_INFO restarts the count, so a new session uploads the full set again; a 0 ms
        // start runs the first upload on the next loop pass.
        m_nPhotosSent = 0;
        if (m_config.photos > 0)
            m_uploadTimer->start(0);
        break;
    case MSG_KEEP_ALIVE: {
        ++m_nKeepAlives;
        Q_EMIT keepAliveReceived();
        const bool silent =
            m_config.behaviour == EBehaviour::Silent && Uptime().elapsed() - m_establishedAt >= m_config.silentAfterMs;
        if (!silent)
            SendToPc(MSG_KEEP_ALIVE_RESP);
        break;
    }
    case MSG_PIC: {
        // Everything after the header, decoded in the local 8-bit encoding; it is acknowledged
        // before any fetch starts.
        const QString path = QString::fromLocal8Bit(message.mid(CDeviceCodec::kHeaderSize));
        m_pictures.append(path);
        SendToPc(MSG_PIC_RESP);
        if (m_config.fetchPictures)
            Fetch(path);
        break;
    }
    default:
        break;
    }
}

void CSimCamera::SendToPc(quint32 id, const QByteArray& payload)
{
    // Without a current session the message is dropped.
    if (!m_session)
        return;
    // One message per segment, as the PC reads them.
    m_session->write(CDeviceCodec::Build(id, payload));
    // Flushing writes the bytes now instead of on a later loop pass, so each message leaves on its
    // own.
    m_session->flush();
}

CSimHttpClient* CSimCamera::Request(const QByteArray& method, const QString& path, const QByteArray& body)
{
    auto* client = new CSimHttpClient(m_address, this);
    // The returned pointer stays valid until the event loop runs the deleteLater queued when
    // finished() fires; callers add their own handlers to finished().
    connect(client, &CSimHttpClient::finished, client, &QObject::deleteLater);
    client->Send(method, m_pcAddress, static_cast<quint16>(m_nHttpPort), path, body);
    return client;
}

QString CSimCamera::NextPhotoName()
{
    // Fixed-width fields make string order follow time order. If the new name is not strictly
    // after the last one, it moves on 1 ms at a time: two calls within one millisecond end in
    // _123.jpg and then _124.jpg.
    QDateTime when = QDateTime::currentDateTime();
    QString name = when.toString(QStringLiteral("yyyyMMdd_HHmmss_zzz")) + QStringLiteral(".jpg");
    while (name <= m_lastPhotoName) {
        when = when.addMSecs(1);
        name = when.toString(QStringLiteral("yyyyMMdd_HHmmss_zzz")) + QStringLiteral(".jpg");
    }
    m_lastPhotoName = name;
    return name;
}

QByteArray CSimCamera::MakePhoto(const QSize& size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    // The background hue is seed * 47 mod 360 and the disc's is 180 further: seed 2 gives 94 and
    // 274.
    image.fill(QColor::fromHsv((seed * 47) % 360, 120, 200));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv((seed * 47 + 180) % 360, 200, 230));
    // Half the shorter side, centred: 640x480 gives a 240-pixel disc at (200, 120).
    const int d = qMin(size.width(), size.height()) / 2;
    painter.drawEllipse(QRect((size.width() - d) / 2, (size.height() - d) / 2, d, d));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

void CSimCamera::UploadNext()
{
    // Nothing is sent without a session, a known HTTP port and a loopback PC address; the chain
    // then stops until a new SET_INFO restarts it.
    if (!m_session || m_nHttpPort <= 0 || !IsLoopback(m_pcAddress))
        return;
    // Reached one call after the last upload finishes, because that handler restarts the timer at
    // 0.
    if (m_nPhotosSent >= m_config.photos) {
        if (m_config.listAfterUpload)
            ListPhotos();
        return;
    }
    // The 0-based index also serves as the photo's seed, so photo k is MakePhoto(photoSize, k).
    const int index = m_nPhotosSent++;
    const QString name = NextPhotoName();
    const QString code = QString::fromLatin1(m_config.code);
    CSimHttpClient* client =
        Request("PUT", QLatin1Char('/') + code + QLatin1Char('/') + name, MakePhoto(m_config.photoSize, index));
    // The next upload is timed from this one's end, whatever its status; only 2xx names enter
    // m_uploaded. Example: photos = 3 and 1000 ms give upload 0 at once, upload 1 a second after 0
    // ends, upload 2 a second after 1 ends, then the listing at 0 ms.
    connect(client, &CSimHttpClient::finished, this, [this, name, code](int status, const QByteArray&) {
        if (status >= 200 && status < 300)
            m_uploaded.append(name);
        Q_EMIT logLine(QStringLiteral("%1 uploaded %2: %3").arg(code, name).arg(status));
        Q_EMIT photoUploaded(name, status);
        m_uploadTimer->start(m_nPhotosSent >= m_config.photos ? 0 : m_config.photoIntervalMs);
    });
}

void CSimCamera::ListPhotos()
{
    const QString code = QString::fromLatin1(m_config.code);
    CSimHttpClient* client = Request("GET", QLatin1Char('/') + code + QLatin1Char('/'));
    connect(client, &CSimHttpClient::finished, this, [this, code](int status, const QByteArray& body) {
        m_nListedStatus = status;
        m_listing = body;
        // Entries are counted as occurrences of <Key> in the body; the whole body stays in
        // m_listing.
        const int count = static_cast<int>(m_listing.count("<Key>"));
        Q_EMIT logLine(QStringLiteral("%1 listed its photos: %2, %3 entries").arg(code).arg(status).arg(count));
        Q_EMIT photosListed(status);
    });
}

void CSimCamera::Fetch(const QString& path)
{
    // Needs a known HTTP port and a loopback PC address; otherwise the path is only kept in
    // m_pictures.
    if (m_nHttpPort <= 0 || !IsLoopback(m_pcAddress))
        return;
    CSimHttpClient* client = Request("GET", QLatin1Char('/') + path);
    connect(client, &CSimHttpClient::finished, this, [this, path](int status, const QByteArray& body) {
        // Only status 200 records the path and keeps the body; every outcome is logged and
        // signalled with the body's size.
        if (status == 200) {
            m_fetched.append(path);
            m_lastFetchedBody = body;
        }
        Q_EMIT logLine(QStringLiteral("%1 fetched /%2: %3, %4 bytes")
                           .arg(QString::fromLatin1(m_config.code), path)
                           .arg(status)
                           .arg(body.size()));
        Q_EMIT pictureFetched(path, status, body.size());
    });
}
