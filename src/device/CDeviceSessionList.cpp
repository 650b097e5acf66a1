/*
 * Keeps the list of camera sessions in step with each discovery search. MergeSearchResults matches
 * the search results to the existing sessions by lower-cased code, then moves or flags each
 * session's address and starts connections where needed. It removes sessions whose camera did not
 * answer, unless they are established, and appends sessions for new cameras. UpdatePeers then
 * passes the usable addresses to the peer policy. RemoveAt emits its two signals around the erase
 * so a view can follow the indexes. The push helpers find a session by row or code and hand the
 * JPEG to its PushPicture.
 */
#include "CDeviceSessionList.h"

#include "core/CPeerPolicy.h"
#include "device/CDeviceSession.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHostAddress>

CDeviceSessionList::CDeviceSessionList(const SDevicePieces& pieces, QObject* parent) : QObject(parent), m_pieces(pieces)
{
}

// Signals from this list are cut first so that Close cannot reach the sessionChanged lambda during
// teardown; clearing the discovered addresses afterwards leaves the HTTP service with no camera to
// answer.
CDeviceSessionList::~CDeviceSessionList()
{
    for (CDeviceSession* session : m_sessions) {
        session->disconnect(this);
        session->Close();
        delete session;
    }
    m_pieces.peers.SetDiscovered({});
}

CDeviceSession* CDeviceSessionList::At(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_sessions[static_cast<size_t>(index)];
}

void CDeviceSessionList::ReloadNames()
{
    for (CDeviceSession* session : m_sessions)
        session->ReloadName();
}

CDeviceSession* CDeviceSessionList::Find(const QString& code) const
{
    for (CDeviceSession* session : m_sessions) {
        if (session->Code().compare(code, Qt::CaseInsensitive) == 0)
            return session;
    }
    return nullptr;
}

namespace {
// The value of a result is the code, a line feed and the address; an address holds no line feed.
qsizetype FeedOf(const QString& value)
{
    return value.lastIndexOf(QLatin1Char('\n'));
}
} // namespace

void CDeviceSessionList::MergeSearchResults(const QMap<QString, QString>& results,
                                            const QMap<QString, QStringList>& others)
{
    // Each matched key is removed from this copy, so whatever is left after the loop is a camera
    // without a session.
    QMap<QString, QString> left = results;
    // The loop runs backwards so that RemoveAt(i) only shifts sessions that have already been
    // visited.
    for (int i = Count() - 1; i >= 0; --i) {
        CDeviceSession* session = m_sessions[static_cast<size_t>(i)];
        const QString key = session->Code().toLower();
        const auto it = left.constFind(key);
        if (it != left.constEnd()) {
            const QString value = it.value();
            left.remove(key);
            const qsizetype feed = FeedOf(value);
            // The result's own address is put in front of the other addresses, so it is the one
            // UpdateAddress follows and the first one reported as a conflict.
            QStringList addresses = others.value(key);
            if (feed > 0)
                addresses.prepend(value.mid(feed + 1));
            if (session->IsConnected()) {
                // The live session's address is the camera; whoever else answers with its code is not.
                addresses.removeAll(session->Ip());
                // value(0) is empty when no other address answered, which clears an earlier
                // conflict.
                session->SetConflict(addresses.value(0));
            } else {
                session->SetConflict(QString());
                // The session moves only when its current address is no longer among the answers;
                // if it still answers, the address stays even when others answer too.
                if (!addresses.isEmpty() && !addresses.contains(session->Ip()))
                    session->UpdateAddress(addresses.first());
            }
            // A row that failed (or never connected) is tried again when its flag asks for it.
            if (!session->IsConnected() && session->State() != CDeviceSession::EState::Connecting) {
                if (m_bConnectEvery)
                    session->ToggleConnection();
                else
                    session->StartAutoConnect();
            }
            continue;
        }
        // One lost broadcast answer is common on Wi-Fi: a session whose keep-alives are answered stays.
        if (session->State() == CDeviceSession::EState::Established)
            continue;
        RemoveAt(i);
    }
    for (auto it = left.constBegin(); it != left.constEnd(); ++it) {
        const QString& value = it.value();
        const qsizetype feed = FeedOf(value);
        if (feed <= 0)
            continue;
        // The list is the Qt parent, but the vector decides the order and RemoveAt decides the
        // lifetime.
        auto* session = new CDeviceSession(m_pieces, value.left(feed), value.mid(feed + 1), this);
        // This lambda captures the raw pointer; RemoveAt disconnects it before deleteLater, so it
        // never fires for a removed session.
        connect(session, &CDeviceSession::changed, this, [this, session] { Q_EMIT sessionChanged(session); });
        m_sessions.push_back(session);
        Q_EMIT sessionAdded(Count() - 1);
        if (m_bConnectEvery)
            session->ToggleConnection();
        else
            session->StartAutoConnect();
    }
    // This runs after every merge, even when nothing changed, so the allowed addresses always
    // match the current rows.
    UpdatePeers();
}

void CDeviceSessionList::RemoveAt(int index)
{
    CDeviceSession* session = m_sessions[static_cast<size_t>(index)];
    // The signal is emitted while the session is still at this index, so receivers can read it
    // through At.
    Q_EMIT sessionAboutToBeRemoved(index);
    session->disconnect(this);
    session->Close();
    m_sessions.erase(m_sessions.begin() + index);
    // It may be in the middle of one of its own signals.
    session->deleteLater();
    Q_EMIT sessionRemoved(index);
}

void CDeviceSessionList::UpdatePeers()
{
    // The HTTP service answers a camera only while a usable row lists its address.
    QList<QHostAddress> addresses;
    for (const CDeviceSession* session : m_sessions) {
        if (session->IsUsable())
            addresses.append(QHostAddress(session->Ip()));
    }
    m_pieces.peers.SetDiscovered(addresses);
}

bool CDeviceSessionList::ShareScreenToDevice(int row, const QString& capturedJpeg)
{
    // An unconnected row says so itself.
    CDeviceSession* session = At(row);
    // An out-of-range row short-circuits to false; true asks for the patient copy as well.
    return session && session->PushPicture(capturedJpeg, true);
}

CDeviceSessionList::EPushCheck CDeviceSessionList::CheckPushTarget(const QString& code, const QString& imagePath) const
{
    const CDeviceSession* session = Find(code);
    // Find returns the first case-insensitive match, so a second session with the same code in
    // different letter case is never checked.
    if (!session || !session->IsConnected())
        return PushNotConnected;
    if (!QFileInfo::exists(imagePath))
        return PushNoFile;
    return PushOk;
}

QString CDeviceSessionList::PushCheckText(EPushCheck check)
{
    switch (check) {
    case PushNotConnected:
        return tr("The device is not connected!");
    case PushNoFile:
        return tr("The image file does not exist or has been deleted");
    // PushOk falls through to here and yields an empty text.
    default:
        return QString();
    }
}

bool CDeviceSessionList::PushImageToDevice(const QString& code, const QString& capturedJpeg)
{
    CDeviceSession* session = Find(code);
    if (!session || !session->IsConnected())
        return false;
    // false: the annotated photo gets no patient copy.
    return session->PushPicture(capturedJpeg, false);
}
