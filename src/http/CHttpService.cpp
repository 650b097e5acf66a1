/*
 * Starts the photo service and tears it down again. Start reads the photo root from the settings
 * and creates it. It then builds a request handler whose CHttpFolders get the Patient, root and
 * Tmp folders and the program's own entries, and clears upload leftovers from each folder. Last it
 * creates a listener with the peer policy and the limits from the settings, and binds the first
 * port that works. Each outcome is kept and emitted through SetStatus, and the HTTP state gets the
 * port and root.
 */
#include "CHttpService.h"

#include "base/CFolders.h"
#include "core/CDataFolder.h"
#include "core/CHttpState.h"
#include "core/CPhotoRoad.h"
#include "db/CSettings.h"
#include "http/CListenSocket.h"
#include "http/CRequestHandler.h"
#include "http/CUploadFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostInfo>

CHttpService::CHttpService(const SPieces& pieces, QObject* parent) : QObject(parent), m_pieces(pieces) {}

CHttpService::~CHttpService()
{
    // The listener is a Qt child, so ~QObject would delete it only after m_pHandler, which it
    // refers to, is already gone.
    Stop();
}

QString CHttpService::StatusLine(EStatus status, int port)
{
    QString text;
    switch (status) {
    case Starting:
        text = tr("Starting up...");
        break;
    case Started:
        text = tr("Started");
        break;
    case StartupErrors:
        text = tr("Startup errors");
        break;
    case RootFailed:
        text = tr("Failed to create HTTP root directory");
        break;
    }
    QString line = tr("Service Status") + QStringLiteral(": ") + text;
    if (port > 0)
        line += QLatin1Char(' ') + tr("Port") + QStringLiteral(": ") + QString::number(port);
    return line;
}

void CHttpService::SetStatus(EStatus status, int port)
{
    m_eStatus = status;
    m_nPort = port;
    Q_EMIT statusChanged(status, port);
}

bool CHttpService::TryPorts(int first)
{
    // The port and the next 20 even ports above it.
    for (int port = first; port <= first + 40 && port <= 65535; port += 2) {
        m_pListen->m_nPort = port;
        if (m_pListen->Start())
            return true;
    }
    return false;
}

bool CHttpService::Start(int firstPort)
{
    // A second Start first drops the listener and handler of the first one.
    Stop();
    SetStatus(Starting, 0);
    const QString root =
        QDir::cleanPath(QDir::fromNativeSeparators(m_pieces.settings.Get(EParam::HttpPath, m_pieces.folders.Images())));
    if (!CFolders::Ensure(root) || !QFileInfo(root).isDir()) {
        // On failure the HTTP state is reset to port 0 with no root.
        m_pieces.state.Set(0, QString());
        SetStatus(RootFailed, 0);
        return false;
    }
    m_pHandler = std::make_unique<CRequestHandler>(m_pieces.road, m_pieces.photos, m_pieces.cameras, m_pieces.trash);
    CHttpFolders& folders = m_pHandler->Folders();
    folders.Configure(m_pieces.folders.Patient(), root, m_pieces.folders.Tmp());
    folders.SetOwnEntries(m_pieces.folders.OwnEntries());
    folders.m_strServerName = QHostInfo::localHostName();
    // Before any upload can start: what cut uploads and photo copies of an earlier run left where
    // they go. A copy still running now (a push) finishes first.
    m_pieces.road.WaitForWorkers();
    for (const QString& folder : {folders.m_strImagesRoot, folders.m_strTmpRoot, folders.m_strPatientRoot}) {
        if (!folder.isEmpty())
            CUploadFile::RemoveLeftovers(folder);
    }
    // A policy set through SetPeerPolicy takes the place of the one in the pieces.
    const IPeerPolicy& policy = m_policy ? *m_policy : m_pieces.peers;
    m_pListen = new CListenSocket(*m_pHandler, policy, this);
    m_pListen->SetLimits(ReadLimits(m_pieces.settings));
    // Ports below 1024 need privileges most users lack; then the same sequence from 8080.
    const bool listening = firstPort > 0 ? TryPorts(firstPort) : (TryPorts(80) || TryPorts(8080));
    if (!listening) {
        // When no port binds, the root is still reported, with port 0.
        m_pieces.state.Set(0, root);
        delete m_pListen;
        m_pListen = nullptr;
        SetStatus(StartupErrors, 0);
        return false;
    }
    m_pieces.state.Set(m_pListen->m_nPort, root);
    SetStatus(Started, m_pListen->m_nPort);
    return true;
}

void CHttpService::Stop()
{
    if (!m_pListen)
        return;
    m_pListen->Stop();
    delete m_pListen;
    m_pListen = nullptr;
    // Reset only after the listener is deleted, since the listener holds a reference to the
    // handler.
    m_pHandler.reset();
}

CListenSocket::SLimits CHttpService::ReadLimits(const CSettings& settings)
{
    CListenSocket::SLimits limits;
    const auto read = [&settings](EParam param, qint64 def, qint64 unit) {
        // The stored value is in the setting's unit. For example, HttpMaxBodyMB = 50 gives 50 ×
        // 1048576 bytes, while 0, a negative value or no setting gives back `def` unchanged.
        const int value = settings.GetInt(param, int(def / unit));
        return value > 0 ? qint64(value) * unit : def;
    };
    limits.maxBodyBytes = read(EParam::HttpMaxBodyMB, limits.maxBodyBytes, 1024 * 1024);
    limits.idleMs = read(EParam::HttpIdleSeconds, limits.idleMs, 1000);
    limits.headMs = read(EParam::HttpHeadSeconds, limits.headMs, 1000);
    limits.minBodyRate = read(EParam::HttpMinBodyRate, limits.minBodyRate, 1);
    limits.minSendRate = read(EParam::HttpMinSendRate, limits.minSendRate, 1);
    limits.maxConnections = int(read(EParam::HttpMaxConnections, limits.maxConnections, 1));
    limits.maxPerPeer = int(read(EParam::HttpMaxConnectionsPerPeer, limits.maxPerPeer, 1));
    return limits;
}
