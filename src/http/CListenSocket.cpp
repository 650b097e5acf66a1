#include "CListenSocket.h"

#include "http/CRequestSocket.h"
#include "http/CResponse.h"
#include "http/CSocketShim.h"

#include <QSocketNotifier>

#ifndef Q_OS_WIN
#include <csignal>
#endif

namespace {
// Uploads being synced at once; the disk, not the processor, is what they wait for.
constexpr int kCommitThreads = 4;
// Descriptors a connection may hold (its socket and the file it reads or writes), and those kept
// for the rest of the program (database, logs, the window's own files).
constexpr qint64 kDescriptorsPerConnection = 2;
constexpr qint64 kDescriptorsKept = 64;
// After the process ran out of descriptors, accepting is tried again this much later.
constexpr int kResumeMs = 100;
// Pending connections turned away in one go while no descriptor is left.
constexpr int kShedPerTurn = 64;
} // namespace

CListenSocket::CListenSocket(IRequestHandler& handler, const IPeerPolicy& policy, QObject* parent)
    : QTcpServer(parent), m_handler(handler), m_policy(policy)
{
    m_commitPool.setMaxThreadCount(kCommitThreads);
    m_idleTimer.setInterval(250);
    connect(&m_idleTimer, &QTimer::timeout, this, &CListenSocket::CheckIdle);
    m_resumeTimer.setSingleShot(true);
    m_resumeTimer.setInterval(kResumeMs);
    connect(&m_resumeTimer, &QTimer::timeout, this, [this] {
        if (m_bListening && m_pAcceptNotifier)
            m_pAcceptNotifier->setEnabled(true);
    });
}

CListenSocket::~CListenSocket()
{
    Stop();
}

bool CListenSocket::Start()
{
    Stop();
    m_active = m_limits;
    const qint64 fds = CSocketShim::DescriptorLimit();
    if (fds > 0) {
        const int room = int(qMax<qint64>(4, (fds - kDescriptorsKept) / kDescriptorsPerConnection));
        m_active.maxConnections = qMin(m_active.maxConnections, room);
    }
    m_active.maxConnections = qMax(1, m_active.maxConnections);
    // This PC and the cameras keep at least one connection each beside the other's reserve.
    m_active.localReserve = qBound(0, m_active.localReserve, m_active.maxConnections - 1);
    m_active.cameraReserve =
        qBound(0, m_active.cameraReserve, qMax(0, m_active.maxConnections - 1 - m_active.localReserve));
    m_active.maxPerPeer = qMax(1, m_active.maxPerPeer);
    if (!listen(QHostAddress::Any, quint16(m_nPort)))
        return false;
    // One accept per readiness report, with the peer's address and the non-blocking flag from
    // the accept itself: QTcpServer's loop adds a failing accept, getpeername and fcntl to every
    // connection, and stops for good on the first resource error.
    pauseAccepting();
    m_pAcceptNotifier = new QSocketNotifier(socketDescriptor(), QSocketNotifier::Read, this);
    connect(m_pAcceptNotifier, &QSocketNotifier::activated, this, &CListenSocket::OnAcceptable);
#ifndef Q_OS_WIN
    // A peer that goes away while its answer is sent must not end the program.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    if (m_nReserveFd < 0)
        m_nReserveFd = CSocketShim::OpenReserve();
    m_bListening = true;
    m_idleTimer.start();
    return true;
}

void CListenSocket::Stop()
{
    Bury();
    m_resumeTimer.stop();
    if (m_nReserveFd >= 0) {
        CSocketShim::Close(m_nReserveFd);
        m_nReserveFd = -1;
    }
    delete m_pAcceptNotifier;
    m_pAcceptNotifier = nullptr;
    if (!m_bListening && m_mapConnections.isEmpty())
        return;
    close();
    m_idleTimer.stop();
    m_bListening = false;
    const auto connections = std::exchange(m_mapConnections, {});
    m_mapPeerCount.clear();
    m_nCameras = m_nLocal = m_nOthers = 0;
    // An upload already received in full is still stored, announced and answered.
    for (const SConnection& connection : connections)
        connection.socket->FinishCommit();
    for (const SConnection& connection : connections)
        delete connection.socket;
    Bury();
}

void CListenSocket::StopListening()
{
    m_resumeTimer.stop();
    delete m_pAcceptNotifier;
    m_pAcceptNotifier = nullptr;
    close();
    m_bListening = false;
}

void CListenSocket::ConnectionEnded(quint64 key)
{
    const SConnection connection = m_mapConnections.take(key);
    if (!connection.socket)
        return;
    switch (connection.kind) {
    case EPeer::Camera:
        --m_nCameras;
        break;
    case EPeer::ThisPc:
        --m_nLocal;
        break;
    case EPeer::Other:
    case EPeer::Refused:
        --m_nOthers;
        break;
    }
    if (connection.kind != EPeer::ThisPc) {
        auto count = m_mapPeerCount.find(connection.peer);
        if (count != m_mapPeerCount.end() && --*count <= 0)
            m_mapPeerCount.erase(count);
    }
    // Called from the connection's own handlers: deleted once they have returned, with the next
    // accept or sweep. A posted deletion per connection cost a turn of the event loop each.
    m_graveyard.append(connection.socket);
}

void CListenSocket::Bury()
{
    qDeleteAll(std::exchange(m_graveyard, {}));
}

bool CListenSocket::Admit(EPeer kind, const QHostAddress& peer) const
{
    if (m_mapConnections.size() >= m_active.maxConnections)
        return false;
    // What the reserves leave: connections of peers other than the cameras leave the cameras their
    // share; those of peers other than this PC leave this PC its share.
    const bool notCamera = m_nLocal + m_nOthers < m_active.maxConnections - m_active.cameraReserve;
    const bool notLocal = m_nCameras + m_nOthers < m_active.maxConnections - m_active.localReserve;
    switch (kind) {
    case EPeer::ThisPc:
        return notCamera;
    case EPeer::Camera:
        return notLocal && m_mapPeerCount.value(peer) < m_active.maxPerPeer;
    case EPeer::Other:
        return notCamera && notLocal && m_mapPeerCount.value(peer) < m_active.maxPerPeer;
    case EPeer::Refused:
        break;
    }
    return false;
}

void CListenSocket::Refuse(qintptr descriptor, const QByteArray& answer)
{
    // Told, not left hanging; what it already sent is read away first, so the close does not
    // reset the connection under the answer.
    CSocketShim::Send(descriptor, answer.constData(), answer.size());
    CSocketShim::ShutdownWrite(descriptor);
    char drain[4096];
    for (int i = 0; i < 4 && CSocketShim::Receive(descriptor, drain, sizeof drain) > 0; ++i) {
    }
    CSocketShim::Close(descriptor);
}

void CListenSocket::OnAcceptable()
{
    Bury();
    QHostAddress peer;
    const qintptr descriptor = CSocketShim::Accept(socketDescriptor(), &peer);
    if (descriptor >= 0)
        Take(descriptor, peer);
    else if (CSocketShim::OutOfDescriptors())
        Shed();
    // Otherwise nothing was waiting any more, or that peer gave up (ECONNABORTED): go on.
}

void CListenSocket::incomingConnection(qintptr descriptor)
{
    // Only where QTcpServer accepted on its own: its socket is still blocking.
    Bury();
    if (!CSocketShim::SetNonBlocking(descriptor)) {
        CSocketShim::Close(descriptor);
        return;
    }
    Take(descriptor, CSocketShim::PeerAddress(descriptor));
}

void CListenSocket::Take(qintptr descriptor, const QHostAddress& peer)
{
    const EPeer kind = m_policy.Classify(peer);
    if (kind == EPeer::Refused) {
        CResponse forbidden;
        forbidden.StuffError(QStringLiteral("403 Forbidden"));
        Refuse(descriptor, forbidden.m_head);
        return;
    }
    if (!Admit(kind, peer)) {
        static const QByteArray busy = "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\n\r\n";
        Refuse(descriptor, busy);
        return;
    }
    const quint64 key = ++m_nNextKey;
    auto* connection = new CRequestSocket(key, *this);
    m_mapConnections.insert(key, {connection, kind, peer});
    switch (kind) {
    case EPeer::Camera:
        ++m_nCameras;
        break;
    case EPeer::ThisPc:
        ++m_nLocal;
        break;
    case EPeer::Other:
    case EPeer::Refused:
        ++m_nOthers;
        break;
    }
    if (kind != EPeer::ThisPc)
        ++m_mapPeerCount[peer];
    connection->Accept(descriptor);
}

void CListenSocket::Shed()
{
    // The waiting peers are let go one by one through the descriptor kept for this, so they are
    // not left in the queue; then accepting resumes a little later, without spinning on a failure
    // the next accept would repeat at once.
    if (m_nReserveFd >= 0) {
        CSocketShim::Close(m_nReserveFd);
        m_nReserveFd = -1;
        for (int i = 0; i < kShedPerTurn; ++i) {
            const qintptr fd = CSocketShim::Accept(socketDescriptor());
            if (fd < 0)
                break;
            CSocketShim::Close(fd);
        }
        m_nReserveFd = CSocketShim::OpenReserve();
    }
    if (m_pAcceptNotifier)
        m_pAcceptNotifier->setEnabled(false);
    m_resumeTimer.start();
}

void CListenSocket::CheckIdle()
{
    Bury();
    const auto connections = m_mapConnections;
    for (const SConnection& connection : connections)
        connection.socket->CheckIdle(m_active);
}
