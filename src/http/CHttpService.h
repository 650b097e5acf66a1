#pragma once

#include "CListenSocket.h"

#include <QObject>
#include <QString>

#include <memory>

class CConnectedCameras;
class CDataFolder;
class CHttpState;
class CPhotoNotifier;
class CPhotoRoad;
class CTrashRecords;
class CRequestHandler;
class CSettings;
class IPeerPolicy;

// Starts the photo service the way the main window and the headless mode need it: the photo root
// (HttpPath or Images, one folder level created), then the first even port that can be bound.
class CHttpService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CHttpService)

public:
    enum EStatus
    {
        Starting,
        Started,
        StartupErrors,
        RootFailed
    };
    Q_ENUM(EStatus)

    // What the service touches: its settings, the data folder's Tmp and Patient, where it reports
    // its port and root, the allow-list, and what its request handler is given.
    struct SPieces
    {
        const CSettings& settings;
        const CDataFolder& folders;
        CHttpState& state;
        const IPeerPolicy& peers;
        CPhotoRoad& road;
        CPhotoNotifier& photos;
        const CConnectedCameras& cameras;
        // Where a camera's deletions go.
        CTrashRecords& trash;
    };

    explicit CHttpService(const SPieces& pieces, QObject* parent = nullptr);
    ~CHttpService() override;

    // 0 tries 80, 82, ... 120 and then 8080, 8082, ... 8120; any other value tries it and the next
    // 20 even ports above it. Sets the port and root in the HTTP state; true when listening.
    bool Start(int firstPort = 0);
    // Who may use the service, taken at the next Start; the one of the pieces unless set. The
    // policy must outlive the service.
    void SetPeerPolicy(const IPeerPolicy* policy) { m_policy = policy; }
    // The limits the settings ask for (HttpMaxBodyMB, HttpIdleSeconds, HttpHeadSeconds,
    // HttpMinBodyRate, HttpMinSendRate, HttpMaxConnections, HttpMaxConnectionsPerPeer); a value of
    // 0 or less, or none, keeps the default.
    static CListenSocket::SLimits ReadLimits(const CSettings& settings);
    void Stop();
    EStatus Status() const { return m_eStatus; }
    int Port() const { return m_nPort; }
    CListenSocket* Listener() const { return m_pListen; }

    // The status pane's words, for example "Service Status: Started Port: 8080".
    static QString StatusLine(EStatus status, int port);

Q_SIGNALS:
    void statusChanged(CHttpService::EStatus status, int port);

private:
    void SetStatus(EStatus status, int port);
    bool TryPorts(int first);

    SPieces m_pieces;
    const IPeerPolicy* m_policy = nullptr;
    std::unique_ptr<CRequestHandler> m_pHandler;
    CListenSocket* m_pListen = nullptr;
    EStatus m_eStatus = Starting;
    int m_nPort = 0;
};
