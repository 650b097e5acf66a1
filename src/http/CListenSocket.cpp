#include "CListenSocket.h"

#include "core/CMainData.h"
#include "http/CRequestSocket.h"

#ifndef Q_OS_WIN
#include <csignal>
#endif

namespace {
// Uploads being synced at once; the disk, not the processor, is what they wait for.
constexpr int kCommitThreads = 4;
} // namespace

CListenSocket::CListenSocket(CMainData& data, QObject* parent) : QTcpServer(parent), m_data(data)
{
    m_commitPool.setMaxThreadCount(kCommitThreads);
    m_idleTimer.setInterval(250);
    connect(&m_idleTimer, &QTimer::timeout, this, &CListenSocket::CheckIdle);
}

CListenSocket::~CListenSocket()
{
    Stop();
}

bool CListenSocket::Configure(const QString& patientRoot, const QString& imagesRoot, const QString& tmpRoot)
{
    return m_folders.Configure(patientRoot, imagesRoot, tmpRoot);
}

bool CListenSocket::Start()
{
    Stop();
    const int maxMB = m_data.GetParamInt(EParam::HttpMaxBodyMB, 512);
    m_nMaxBodyBytes = qint64(maxMB > 0 ? maxMB : 512) * 1024 * 1024;
    const int idle = m_data.GetParamInt(EParam::HttpIdleSeconds, 30);
    m_nIdleMs = qint64(idle > 0 ? idle : 30) * 1000;
    if (!listen(QHostAddress::Any, quint16(m_nPort)))
        return false;
#ifndef Q_OS_WIN
    // A peer that goes away while a file is handed to it by sendfile must not end the program.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    m_bListening = true;
    m_idleTimer.start();
    return true;
}

void CListenSocket::Stop()
{
    if (!m_bListening && m_mapConnections.isEmpty())
        return;
    close();
    m_idleTimer.stop();
    m_bListening = false;
    const auto connections = std::exchange(m_mapConnections, {});
    // An upload already received in full is still stored, announced and answered.
    for (CRequestSocket* connection : connections)
        connection->FinishCommit();
    for (CRequestSocket* connection : connections)
        delete connection;
}

bool CListenSocket::RemoveConnection(quint64 key)
{
    CRequestSocket* connection = m_mapConnections.take(key);
    if (!connection)
        return false;
    // Called from the connection's own signal handlers: delete once they have returned.
    connection->deleteLater();
    return true;
}

void CListenSocket::incomingConnection(qintptr descriptor)
{
    const quint64 key = ++m_nNextKey;
    auto* connection = new CRequestSocket(key, *this);
    m_mapConnections.insert(key, connection);
    if (!connection->Accept(descriptor))
        RemoveConnection(key);
}

bool CListenSocket::IsPeerAllowed(const QHostAddress& address)
{
    return m_peerCheck ? m_peerCheck(address) : m_data.IsPeerAllowed(address);
}

void CListenSocket::CheckIdle()
{
    const auto connections = m_mapConnections;
    for (CRequestSocket* connection : connections)
        connection->CheckIdle(m_nIdleMs);
}
