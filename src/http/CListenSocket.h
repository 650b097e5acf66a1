#pragma once

#include "core/IPeerPolicy.h"
#include "http/CUploadBuffers.h"
#include "http/IConnectionHost.h"
#include "http/SHttpLimits.h"

#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QThreadPool>
#include <QTimer>

class CRequestSocket;
class IRequestHandler;
class QSocketNotifier;

// The photo service's listening socket: accepts connections, turns away the peers the policy
// refuses before they count, owns the others by key, and closes the ones that stay silent, trickle
// their request, take their answer too slowly, or outlive what their peer may hold. What a request
// means is the handler's business, who may connect the peer policy's; both are given to it.
class CListenSocket final : public QTcpServer, private IConnectionHost
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CListenSocket)

public:
    using SLimits = SHttpLimits;

    // `policy` says whether a peer may use the service at all (it is answered 403 otherwise) and as
    // what; both it and the handler outlive the listener.
    CListenSocket(IRequestHandler& handler, const IPeerPolicy& policy, QObject* parent = nullptr);
    ~CListenSocket() override;

    // Taken at the next Start. The connection caps are lowered to what the process's descriptor
    // limit leaves room for.
    void SetLimits(const SLimits& limits) { m_limits = limits; }
    const SLimits& Limits() const override { return m_active; }
    // Stops, then listens on m_nPort on every local address; false (silently) when that fails.
    bool Start();
    // Closes the listening socket and every connection.
    void Stop();
    // Takes no new connection; the open ones go on to their end (the program is closing).
    void StopListening();
    int ConnectionCount() const { return int(m_mapConnections.size()); }

    int m_nPort = 80;
    bool m_bListening = false;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    using EPeer = IPeerPolicy::EPeer;
    struct SConnection
    {
        CRequestSocket* socket = nullptr;
        EPeer kind = EPeer::ThisPc;
        QHostAddress peer;
    };

    IRequestHandler& Handler() override { return m_handler; }
    QThreadPool& CommitPool() override { return m_commitPool; }
    CUploadBuffers& Buffers() override { return m_buffers; }
    void ConnectionEnded(quint64 key) override;

    // Accepts one waiting connection; the notifier reports the next one.
    void OnAcceptable();
    // Takes an accepted, non-blocking socket: a connection, or a refusal of a peer the policy
    // refuses or one over a cap.
    void Take(qintptr descriptor, const QHostAddress& peer);
    bool Admit(EPeer kind, const QHostAddress& peer) const;
    void Refuse(qintptr descriptor, const QByteArray& answer);
    // Out of descriptors: lets the waiting peers go and pauses accepting for a moment.
    void Shed();
    void CheckIdle();
    // Deletes the connections that have ended since the last call.
    void Bury();

    IRequestHandler& m_handler;
    const IPeerPolicy& m_policy;
    SLimits m_limits;
    SLimits m_active;
    QThreadPool m_commitPool;
    CUploadBuffers m_buffers;
    QHash<quint64, SConnection> m_mapConnections;
    QList<CRequestSocket*> m_graveyard;
    // Open connections of peers other than this PC by address, and of each kind of peer.
    QHash<QHostAddress, int> m_mapPeerCount;
    int m_nCameras = 0;
    int m_nLocal = 0;
    int m_nOthers = 0;
    quint64 m_nNextKey = 0;
    QTimer m_idleTimer;
    QTimer m_resumeTimer;
    // Watches the listening socket in place of QTcpServer's own accept loop.
    QSocketNotifier* m_pAcceptNotifier = nullptr;
    qintptr m_nReserveFd = -1;
};
