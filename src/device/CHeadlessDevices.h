#pragma once

#include "device/SDevicePieces.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class CDeviceSearch;
class CDeviceSession;
class CDeviceSessionList;
class QTimer;

// The cameras of the headless mode: a search at start and every interval, every camera found
// connected and kept alive, one line per change of a session.
class CHeadlessDevices final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CHeadlessDevices)

public:
    using LineWriter = std::function<void(const QString&)>;

    CHeadlessDevices(const SDevicePieces& pieces, int searchIntervalSeconds, LineWriter writer,
                     QObject* parent = nullptr);
    ~CHeadlessDevices() override;

    void Start();
    void SearchNow();
    // For tests that search on a port of their own.
    void SetSearchPort(int port) { m_nSearchPort = port; }
    CDeviceSessionList& Sessions() { return *m_sessions; }

Q_SIGNALS:
    void searchFinished();

private:
    void OnSearchFinished();
    void OnSessionChanged(CDeviceSession* session);

    LineWriter m_writer;
    CDeviceSessionList* m_sessions = nullptr;
    CDeviceSearch* m_search = nullptr;
    QTimer* m_timer = nullptr;
    QHash<const CDeviceSession*, QString> m_lastLine;
    int m_nSearchPort = 0;
};
