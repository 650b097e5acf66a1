/*
 * Runs a throwaway PostgreSQL server for tests, using the newest version found under
 * /usr/lib/postgresql. Start makes the cluster with initdb once, launches postgres on a probed
 * loopback port and polls postmaster.pid until it reports ready. When the log shows a bind clash,
 * it retries with a new port. Every child goes through RunAsServerUser, which drops to the
 * postgres user under root. Shared keeps one process-wide instance, which a post routine deletes.
 */
#include "CPgServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QThread>
#include <QUuid>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {
// How long each start attempt waits for readiness. It appears as 60 s in the timeout message.
constexpr int kReadyMs = 60000;

// With switchUser false the children keep the test's own ids, and uid and gid are not used.
struct SServerUser
{
    bool switchUser = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

// PostgreSQL refuses to run as root: then the server and initdb run as "postgres".
SServerUser ServerUser()
{
    SServerUser user;
    // Under root without a postgres account, the user stays unswitched and the children run as
    // root.
    if (geteuid() != 0)
        return user;
    if (const passwd* pw = getpwnam("postgres")) {
        user.switchUser = true;
        user.uid = pw->pw_uid;
        user.gid = pw->pw_gid;
    }
    return user;
}

bool ChownTree(const QString& path, const SServerUser& user)
{
    if (!user.switchUser)
        return true;
    // Numeric ids are passed as uid:gid. Success means exit code 0. Without a switch nothing is
    // changed and the result is true.
    return QProcess::execute(QStringLiteral("chown"),
                             {QStringLiteral("-R"), QStringLiteral("%1:%2").arg(user.uid).arg(user.gid), path}) == 0;
}

int FreeLoopbackPort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The probe closes on return, so another process may
    // take the port first, which Start's retry handles. A failed listen gives 0.
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// Created by Shared and deleted by StopShared.
CPgServer* g_shared = nullptr;

void StopShared()
{
    delete g_shared;
    g_shared = nullptr;
}
} // namespace

CPgServer::CPgServer() : m_dir(QDir::tempPath() + QStringLiteral("/qm-pg-XXXXXX"))
{
    // The newest installed server.
    QDir lib(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorts numerically and newest first, so "16" comes before "9" where a string sort would not.
    // Names that are not numbers count as 0 and go last.
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : std::as_const(versions)) {
        if (QFile::exists(lib.filePath(v + QStringLiteral("/bin/initdb")))) {
            m_strBin = lib.filePath(v + QStringLiteral("/bin"));
            break;
        }
    }
    // The data folder does not exist yet; initdb creates it.
    m_strData = m_dir.filePath(QStringLiteral("data"));
}

CPgServer::~CPgServer()
{
    Stop();
}

QString CPgServer::LogPath() const
{
    return m_dir.filePath(QStringLiteral("server.log"));
}

QString CPgServer::Bin(const QString& tool) const
{
    return m_strBin + QLatin1Char('/') + tool;
}

bool CPgServer::RunAsServerUser(QProcess& process, const QString& program, const QStringList& args, int timeoutMs)
{
    // Worked out in the parent and captured by value, because the modifier runs in the child after
    // the fork.
    const SServerUser user = ServerUser();
    process.setProgram(program);
    process.setArguments(args);
    process.setWorkingDirectory(m_dir.path());
    process.setChildProcessModifier([user] {
        if (user.switchUser) {
            // Groups and gid must change before setuid, since after it the process can no longer
            // change them. _exit skips the parent's exit handlers, and the parent then sees exit
            // code 127.
            if (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0)
                _exit(127);
        }
        // Set after the change of user (which clears it): the server ends with the test, also when
        // the test crashes.
        prctl(PR_SET_PDEATHSIG, SIGQUIT);
    });
    process.start();
    if (!process.waitForStarted(30000))
        return false;
    // No bound: the process goes on running (the server).
    return timeoutMs <= 0 || process.waitForFinished(timeoutMs);
}

bool CPgServer::MakeCluster(QString& why)
{
    // m_bCluster is set only after a successful initdb, so a failed attempt is retried on the next
    // Start.
    if (m_bCluster)
        return true;
    if (!m_dir.isValid() || m_strBin.isEmpty()) {
        why = m_strBin.isEmpty() ? QStringLiteral("PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb)")
                                 : QStringLiteral("no temporary folder");
        return false;
    }
    // The postgres user must be able to write the data, the socket and the log in this folder.
    if (!ChownTree(m_dir.path(), ServerUser())) {
        why = QStringLiteral("cannot hand %1 to the postgres user").arg(m_dir.path());
        return false;
    }
    QProcess initdb;
    initdb.setProcessChannelMode(QProcess::MergedChannels);
    // The superuser is "quillmark" with trust authentication, so connections need no password. On
    // failure, the merged output becomes the reason.
    if (!RunAsServerUser(initdb, Bin(QStringLiteral("initdb")),
                         {QStringLiteral("-D"), m_strData, QStringLiteral("-U"), QStringLiteral("quillmark"),
                          QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                          QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync"),
                          QStringLiteral("--no-instructions")},
                         120000) ||
        initdb.exitStatus() != QProcess::NormalExit || initdb.exitCode() != 0) {
        why = QStringLiteral("initdb failed: %1").arg(QString::fromLocal8Bit(initdb.readAll()));
        return false;
    }
    m_bCluster = true;
    return true;
}

bool CPgServer::Start(QString& why)
{
    if (IsRunning())
        return true;
    if (!MakeCluster(why))
        return false;
    // A port free a moment ago may be taken by another test before the server binds it: try again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        m_nPort = FreeLoopbackPort();
        // The readiness loop below reads this file, so one left from an earlier run must not pass
        // for the new server's.
        QFile::remove(m_strData + QStringLiteral("/postmaster.pid"));
        m_pServer = std::make_unique<QProcess>();
        // The server's log goes to a file: a pipe nobody reads while the test waits on the server
        // would fill and stop the server in the middle of a statement.
        m_pServer->setProcessChannelMode(QProcess::MergedChannels);
        m_pServer->setStandardOutputFile(LogPath());
        // -k puts the Unix socket in the temporary folder, and TCP listens only on 127.0.0.1.
        const QStringList args{QStringLiteral("-D"), m_strData,
                               QStringLiteral("-p"), QString::number(m_nPort),
                               QStringLiteral("-k"), m_dir.path(),
                               QStringLiteral("-c"), QStringLiteral("listen_addresses=127.0.0.1"),
                               QStringLiteral("-c"), QStringLiteral("fsync=off"),
                               QStringLiteral("-c"), QStringLiteral("full_page_writes=off"),
                               QStringLiteral("-c"), QStringLiteral("autovacuum=off"),
                               QStringLiteral("-c"), QStringLiteral("shared_buffers=16MB"),
                               QStringLiteral("-c"), QStringLiteral("max_connections=50")};
        if (!RunAsServerUser(*m_pServer, Bin(QStringLiteral("postgres")), args, 0)) {
            why = QStringLiteral("the server did not start: %1").arg(m_pServer->errorString());
            m_pServer.reset();
            return false;
        }
        // Ready when the server says so in its pid file, as pg_ctl waits for it.
        const QDeadlineTimer deadline(kReadyMs);
        bool ready = false;
        // Also stops when the server exits. waitForFinished(20) acts as a 20 ms pause that returns
        // early on exit.
        while (!deadline.hasExpired() && m_pServer->state() == QProcess::Running) {
            QFile pid(m_strData + QStringLiteral("/postmaster.pid"));
            if (pid.open(QIODevice::ReadOnly)) {
                const QList<QByteArray> lines = pid.readAll().split('\n');
                // The eighth line (index 7) holds the server's status, which reads "ready" once it
                // accepts connections.
                if (lines.size() > 7 && lines.at(7).trimmed() == "ready") {
                    ready = true;
                    break;
                }
            }
            m_pServer->waitForFinished(20);
        }
        if (ready)
            return true;
        // Read before Stop to decide whether the failure was a port clash worth another attempt.
        QFile logFile(LogPath());
        const QString log = logFile.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(logFile.readAll()) : QString();
        Stop();
        // Only a bind clash loops to a new port. If all eight attempts clash, the reason is "no
        // free port".
        if (!log.contains(QLatin1String("could not bind")) && !log.contains(QLatin1String("already in use"))) {
            why = deadline.hasExpired() ? QStringLiteral("the server was not ready within %1 s").arg(kReadyMs / 1000)
                                        : QStringLiteral("the server stopped: %1").arg(log);
            return false;
        }
    }
    why = QStringLiteral("no free port for the server");
    return false;
}

void CPgServer::Stop()
{
    if (!m_pServer)
        return;
    if (m_pServer->state() != QProcess::NotRunning) {
        // Fast shutdown: clients are cut off and the data is written out for the next start.
        ::kill(static_cast<pid_t>(m_pServer->processId()), SIGINT);
        // If there is no answer within 30 s, the process is killed outright.
        if (!m_pServer->waitForFinished(30000)) {
            m_pServer->kill();
            m_pServer->waitForFinished(5000);
        }
    }
    // m_nPort and the cluster stay, so a later Start reuses the data.
    m_pServer.reset();
}

bool CPgServer::IsRunning() const
{
    return m_pServer && m_pServer->state() == QProcess::Running;
}

QString CPgServer::Uri(const QString& database) const
{
    return QStringLiteral("postgresql://quillmark@127.0.0.1:%1/%2").arg(m_nPort).arg(database);
}

bool CPgServer::CreateDatabase(const QString& database, QString& why)
{
    // A fresh connection name keeps this admin connection from replacing one of the same name that
    // is still in use.
    const QString name = QStringLiteral("qm_pg_admin_%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(m_nPort);
        db.setUserName(QStringLiteral("quillmark"));
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open()) {
            why = db.lastError().text();
        } else {
            QSqlQuery q(db);
            // A returned row means the database exists and ok is already true. CREATE runs only
            // when the query fails or finds nothing.
            ok = q.exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(database)) && q.next();
            if (!ok) {
                ok = q.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(database));
                if (!ok)
                    why = q.lastError().text();
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

CPgServer* CPgServer::Shared(QString& why)
{
    // A stopped instance is restarted below over its existing cluster.
    if (g_shared && g_shared->IsRunning())
        return g_shared;
    if (!g_shared) {
        g_shared = new CPgServer;
        // Registered once, on creation. StopShared runs when the application object is destroyed.
        qAddPostRoutine(StopShared);
    }
    // On failure g_shared is kept, so the next call retries Start.
    return g_shared->Start(why) ? g_shared : nullptr;
}

QString CPgServer::DatabaseFor(const QString& place)
{
    // "t_" plus the first 20 hex digits of the SHA-1 of `place` gives 22 characters, and the same
    // place always yields the same name.
    return QStringLiteral("t_") +
           QString::fromLatin1(QCryptographicHash::hash(place.toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
}
