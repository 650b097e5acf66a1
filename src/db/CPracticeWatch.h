#pragma once

#include <QObject>
#include <QString>

class CADODatabase;
class QTcpSocket;
class QTimer;

// Keeps an eye on a shared database's connection: a cheap query every second tells whether the
// server answers. When it does not, the connection is closed and tried again every two seconds,
// first with a plain connect to the server's port (so a server gone from the network never holds
// the window), then by opening the database. On this PC's own file it is always online.
class CPracticeWatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPracticeWatch)

public:
    explicit CPracticeWatch(CADODatabase& db, QObject* parent = nullptr);
    ~CPracticeWatch() override;

    // Starts watching (on a shared database only).
    void Start();
    bool IsOnline() const { return m_bOnline; }
    // Asks the server now; false (and offline from then on) when it does not answer.
    bool CheckNow();
    // Tries to open the database again now; true when it is back.
    bool TryReconnect();

Q_SIGNALS:
    void onlineChanged(bool online);

private:
    void SetOnline(bool online);
    void OnTick();

    CADODatabase& m_db;
    QTimer* m_pTimer = nullptr;
    QTcpSocket* m_pProbe = nullptr;
    bool m_bOnline = true;
};
