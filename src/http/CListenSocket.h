#pragma once

#include "CHttpFolders.h"

#include <QHash>
#include <QString>
#include <QTcpServer>
#include <QThreadPool>
#include <QTimer>

#include <functional>

class CMainData;
class CRequestSocket;

// The photo service's listening socket: accepts connections, owns them by key, and closes the
// ones that stay silent for longer than the idle limit.
class CListenSocket final : public QTcpServer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CListenSocket)

public:
    explicit CListenSocket(CMainData& data, QObject* parent = nullptr);
    ~CListenSocket() override;

    // The Patient folder, the photo root and the Tmp folder. Always true.
    bool Configure(const QString& patientRoot, const QString& imagesRoot, const QString& tmpRoot);
    // Stops, then listens on m_nPort on every local address; false (silently) when that fails.
    bool Start();
    // Closes the listening socket and every connection.
    void Stop();
    bool RemoveConnection(quint64 key);
    // The PC's host name: the bucket name of the root listing.
    void SetServerName(const QString& name) { m_folders.m_strServerName = name; }
    int ConnectionCount() const { return int(m_mapConnections.size()); }

    CMainData& Data() { return m_data; }
    // Whether a peer may use the service; CMainData::IsPeerAllowed unless a test sets another rule.
    bool IsPeerAllowed(const QHostAddress& address);
    std::function<bool(const QHostAddress&)> m_peerCheck;
    const CHttpFolders& Folders() const { return m_folders; }
    // The threads that put complete uploads on disk while the event loop goes on.
    QThreadPool& CommitPool() { return m_commitPool; }
    // Tests only: called on the worker thread with the target before an upload is committed.
    std::function<void(const QString&)> m_beforeCommit;

    int m_nPort = 80;
    bool m_bListening = false;
    // Limits read from the settings at Start: a larger body is refused before it is read; a
    // connection that moves no byte for this long is closed.
    qint64 m_nMaxBodyBytes = 512LL * 1024 * 1024;
    qint64 m_nIdleMs = 30 * 1000;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void CheckIdle();

    CMainData& m_data;
    CHttpFolders m_folders;
    QThreadPool m_commitPool;
    QHash<quint64, CRequestSocket*> m_mapConnections;
    quint64 m_nNextKey = 0;
    QTimer m_idleTimer;
};
