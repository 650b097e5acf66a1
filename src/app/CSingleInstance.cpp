/*
 * Lets one copy of the program own a data folder. Start takes a lock file in the folder. The
 * winner listens on a local server named from the folder, and a loser connects to it and asks the
 * running copy to come forward. The exchange is one line each way: "activate" is answered with
 * raised, headless or none, and the answer comes from the activation handler.
 */
#include "CSingleInstance.h"

#include "core/CDataFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace {
const char* const kInstanceName = "A729E939-E824-4a16-A3DC-59B6CED10130";
const int kAnswerTimeoutMs = 3000;
} // namespace

CSingleInstance::CSingleInstance(const QString& dataFolder, QObject* parent)
    : QObject(parent), m_strFolder(QDir(dataFolder).absolutePath())
{
}

CSingleInstance::~CSingleInstance()
{
    if (m_server)
        m_server->close();
}

QString CSingleInstance::ServerName(const QString& dataFolder)
{
    // The first 16 hex digits of a SHA-1 of the absolute path give each folder its own name, and
    // different spellings of one folder the same name.
    const QByteArray hash =
        QCryptographicHash::hash(QDir(dataFolder).absolutePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QString::fromLatin1(kInstanceName) + QLatin1Char('-') + QString::fromLatin1(hash);
}

CSingleInstance::EResult CSingleInstance::Start()
{
    QDir().mkpath(m_strFolder);
    m_lock = std::make_unique<QLockFile>(CDataFolder(m_strFolder).LockFile());
    // With a stale time of zero the lock never expires by age, and tryLock(0) answers at once
    // instead of waiting.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        // A lock left by a crashed copy is removed by QLockFile itself; this one is alive.
        return AskRunningCopy();
    }
    const QString name = ServerName(m_strFolder);
    // After a crash the socket file stays behind and blocks listen(); we hold the lock, so it is stale.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A failed listen is only logged: this copy still runs, but a second start gets no answer.
    if (m_server->listen(name))
        connect(m_server, &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
    else
        qWarning("Cannot listen for a second start: %s", qUtf8Printable(m_server->errorString()));
    return Primary;
}

CSingleInstance::EResult CSingleInstance::AskRunningCopy()
{
    QLocalSocket socket;
    socket.connectToServer(ServerName(m_strFolder));
    // No connection, or no full line within 3 s, counts as a running copy without a window, and so
    // does any unknown answer.
    if (!socket.waitForConnected(kAnswerTimeoutMs))
        return OtherNoWindow;
    socket.write("activate\n");
    socket.flush();
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kAnswerTimeoutMs))
            return OtherNoWindow;
    }
    const QByteArray answer = socket.readLine().trimmed();
    if (answer == "raised")
        return ActivatedOther;
    if (answer == "headless")
        return OtherIsHeadless;
    return OtherNoWindow;
}

void CSingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            // Anything other than the activate line is dropped unanswered.
            if (socket->readLine().trimmed() != "activate") {
                socket->disconnectFromServer();
                return;
            }
            const EAnswer answer = m_handler ? m_handler() : NoWindow;
            socket->write(answer == Raised ? "raised\n" : (answer == Headless ? "headless\n" : "none\n"));
            socket->flush();
            socket->disconnectFromServer();
        });
    }
}
