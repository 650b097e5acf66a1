#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A private PostgreSQL server for a test: a cluster in a temporary folder, its socket in that
// folder and a free loopback port, superuser "quillmark" with trust authentication. As root the
// server runs as the "postgres" user, which owns the folder. The server dies with the test process
// (it is told so at start) and the folder is removed when the object goes.
class CPgServer
{
public:
    CPgServer();
    ~CPgServer();
    CPgServer(const CPgServer&) = delete;
    CPgServer& operator=(const CPgServer&) = delete;

    // Makes the cluster (once) and starts the server; false with the reason in `why`.
    bool Start(QString& why);
    // Stops the server and keeps its data, so Start brings the same databases back (on a new port
    // when the old one was taken meanwhile).
    void Stop();
    bool IsRunning() const;
    int Port() const { return m_nPort; }

    // A libpq URI for `database` on this server.
    QString Uri(const QString& database) const;
    // Makes an empty database of that name when there is none.
    bool CreateDatabase(const QString& database, QString& why);

    // One server for the whole test process, started on first use and stopped when the application
    // object goes; null with the reason in `why` when it cannot start.
    static CPgServer* Shared(QString& why);
    // A database name unique to `place` (a test's temporary folder), made on first call.
    static QString DatabaseFor(const QString& place);

private:
    bool MakeCluster(QString& why);
    bool RunAsServerUser(QProcess& process, const QString& program, const QStringList& args, int timeoutMs);
    QString Bin(const QString& tool) const;
    QString LogPath() const;

    QTemporaryDir m_dir;
    QString m_strBin;
    QString m_strData;
    int m_nPort = 0;
    bool m_bCluster = false;
    std::unique_ptr<QProcess> m_pServer;
};
