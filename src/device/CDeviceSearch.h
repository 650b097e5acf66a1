#pragma once

#include "device/CDeviceCodec.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class CSocketUDPClient;
class QTimer;

// One camera search: a MSG_FIND_DEVIC broadcast from every local IPv4 address, then the answers of
// about two seconds. Runs without any window; CDeviceSearchWnd shows it.
class CDeviceSearch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDeviceSearch)

public:
    static constexpr qint64 kCollectMs = 2000;
    static constexpr int kTickMs = 1000;
    // Codes name folders and DeviceInfo rows, whose Code column holds 50 characters.
    static constexpr int kMaxCodeLength = 50;
    // Rows one search may add: more answers than any practice has cameras are not cameras.
    static constexpr int kMaxResults = 64;
    // Other addresses kept per code.
    static constexpr int kMaxOthers = 4;

    // The camera list, not the search, decides which addresses the HTTP service allows.
    explicit CDeviceSearch(QObject* parent = nullptr);
    ~CDeviceSearch() override;

    // Broadcasts from these addresses (all local IPv4 addresses when empty). False when a search ran already.
    bool Start(const QStringList& localAddresses = {});
    // Ends at once and closes the sockets; finished() is not emitted.
    void Cancel();
    bool IsRunning() const { return m_bRunning; }
    // Seconds since the broadcast, whole.
    int ElapsedSeconds() const;
    int SocketCount() const { return static_cast<int>(m_sockets.size()); }

    // Takes one answer as it arrived; public for the window-free checks of the rule.
    void AddAnswer(const QString& rawCode, const QString& address);

    // Destination port of the broadcast.
    int m_nPort = CDeviceCodec::kDiscoveryPort;
    // Lower-cased code -> code as received, a line feed, the camera's dotted address. First answer wins.
    QMap<QString, QString> m_mapResults;
    // Lower-cased code -> the other addresses that answered with it (a few at most): another device
    // claims to be that camera, or the camera has moved.
    QMap<QString, QStringList> m_mapOthers;

Q_SIGNALS:
    // About every second while the answers are collected.
    void tick(int elapsedSeconds);
    void finished();

private:
    void OnReadyRead(CSocketUDPClient* socket);
    void OnTick();
    void CloseSockets();

    // Address -> the one code it answered with in this search.
    QHash<QString, QString> m_codeOfAddress;
    std::vector<CSocketUDPClient*> m_sockets;
    QTimer* m_timer = nullptr;
    qint64 m_startTicks = 0;
    bool m_bStarted = false;
    bool m_bRunning = false;
};
