#pragma once

#include "http/CSplicePipe.h"

#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QThreadPool>
#include <QTimer>

#include <functional>

class CRequestSocket;
class IPeerPolicy;
class IRequestHandler;
class QSocketNotifier;

// The photo service's listening socket: accepts connections, owns them by key, and closes the ones
// that stay silent, trickle their request, or outlive what their peer may hold. What a request
// means is the handler's business, who may connect the peer policy's; both are given to it.
class CListenSocket final : public QTcpServer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CListenSocket)

public:
    // What one client may cost the service.
    struct SLimits
    {
        // A larger body is refused before it is read.
        qint64 maxBodyBytes = 512LL * 1024 * 1024;
        // A connection that moves no byte for this long is closed.
        qint64 idleMs = 30 * 1000;
        // The whole request head must arrive within this time; the body then gets this much again
        // plus a second for every `minBodyRate` bytes it has brought (0: no rate asked).
        qint64 headMs = 20 * 1000;
        qint64 minBodyRate = 500;
        // Open connections in all; from one peer other than this PC; and how many of all are kept
        // for this PC alone, so the window and a local client always get in.
        int maxConnections = 256;
        int maxPerPeer = 32;
        int localReserve = 16;
    };

    // `policy` says whether a peer may use the service at all (it is answered 403 otherwise); both it
    // and the handler outlive the listener.
    CListenSocket(IRequestHandler& handler, const IPeerPolicy& policy, QObject* parent = nullptr);
    ~CListenSocket() override;

    // Taken at the next Start. The connection caps are lowered to what the process's descriptor
    // limit leaves room for.
    void SetLimits(const SLimits& limits) { m_limits = limits; }
    const SLimits& Limits() const { return m_active; }
    // Stops, then listens on m_nPort on every local address; false (silently) when that fails.
    bool Start();
    // Closes the listening socket and every connection.
    void Stop();
    // Takes no new connection; the open ones go on to their end (the program is closing).
    void StopListening();
    bool RemoveConnection(quint64 key);
    int ConnectionCount() const { return int(m_mapConnections.size()); }

    IRequestHandler& Handler() { return m_handler; }
    bool IsPeerAllowed(const QHostAddress& address) const;
    // The threads that put complete uploads on disk while the event loop goes on.
    QThreadPool& CommitPool() { return m_commitPool; }
    // Large read buffers for upload bodies, handed on from connection to connection: fresh memory
    // costs a page fault for every page on its first use, which measured as a good part of an
    // upload's time. A few are kept; the rest are freed.
    QByteArray TakeBuffer(qsizetype size);
    void GiveBackBuffer(QByteArray&& buffer);
    // The one pipe through which upload bodies go from their sockets into their files; the event
    // thread fills and empties it in one go, so all connections share it. Null where that does
    // not work, or once a socket has refused it.
    CSplicePipe* SplicePipe();
    void StopSplicing() { m_bSpliceRefused = true; }

    int m_nPort = 80;
    bool m_bListening = false;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    // Accepts one waiting connection; the notifier reports the next one.
    void OnAcceptable();
    // Takes an accepted, non-blocking socket: a connection, or a refusal when over a cap.
    void Take(qintptr descriptor, const QHostAddress& peer);
    bool Admit(const QHostAddress& peer, bool local) const;
    void Refuse(qintptr descriptor);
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
    QHash<quint64, CRequestSocket*> m_mapConnections;
    QList<QByteArray> m_spareBuffers;
    CSplicePipe m_splicePipe;
    bool m_bSpliceRefused = false;
    QList<CRequestSocket*> m_graveyard;
    // Open connections of peers other than this PC, in all and by address.
    QHash<QHostAddress, int> m_mapPeerCount;
    int m_nRemoteCount = 0;
    quint64 m_nNextKey = 0;
    QTimer m_idleTimer;
    QTimer m_resumeTimer;
    // Watches the listening socket in place of QTcpServer's own accept loop.
    QSocketNotifier* m_pAcceptNotifier = nullptr;
    qintptr m_nReserveFd = -1;
};
