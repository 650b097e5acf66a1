#include "CDeviceSessionList.h"

#include "core/CMainData.h"
#include "device/CDeviceSession.h"

#include <QCoreApplication>
#include <QFileInfo>

CDeviceSessionList::CDeviceSessionList(CMainData& data, QObject* parent) : QObject(parent), m_data(data) {}

CDeviceSessionList::~CDeviceSessionList()
{
    for (CDeviceSession* session : m_sessions) {
        session->disconnect(this);
        session->Close();
        delete session;
    }
}

CDeviceSession* CDeviceSessionList::At(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_sessions[static_cast<size_t>(index)];
}

CDeviceSession* CDeviceSessionList::Find(const QString& code) const
{
    for (CDeviceSession* session : m_sessions) {
        if (session->Code().compare(code, Qt::CaseInsensitive) == 0)
            return session;
    }
    return nullptr;
}

void CDeviceSessionList::MergeSearchResults(const QMap<QString, QString>& results)
{
    QMap<QString, QString> left = results;
    for (int i = Count() - 1; i >= 0; --i) {
        CDeviceSession* session = m_sessions[static_cast<size_t>(i)];
        const QString key = session->Code().toLower();
        const auto it = left.constFind(key);
        if (it != left.constEnd()) {
            const QString value = it.value();
            left.remove(key);
            const qsizetype feed = value.indexOf(QLatin1Char('\n'));
            if (feed > 0)
                session->UpdateAddress(value.mid(feed + 1));
            if (m_bConnectEvery && !session->IsConnected() && session->State() != CDeviceSession::EState::Connecting)
                session->ToggleConnection();
            continue;
        }
        Q_EMIT sessionAboutToBeRemoved(i);
        session->disconnect(this);
        session->Close();
        m_sessions.erase(m_sessions.begin() + i);
        // It may be in the middle of one of its own signals.
        session->deleteLater();
        Q_EMIT sessionRemoved(i);
    }
    for (auto it = left.constBegin(); it != left.constEnd(); ++it) {
        const QString& value = it.value();
        const qsizetype feed = value.indexOf(QLatin1Char('\n'));
        if (feed <= 0)
            continue;
        auto* session = new CDeviceSession(m_data, value.left(feed), value.mid(feed + 1), this);
        connect(session, &CDeviceSession::changed, this, [this, session] { Q_EMIT sessionChanged(session); });
        m_sessions.push_back(session);
        Q_EMIT sessionAdded(Count() - 1);
        if (m_bConnectEvery)
            session->ToggleConnection();
        else
            session->StartAutoConnect();
    }
}

bool CDeviceSessionList::ShareScreenToDevice(int row, const QString& capturedJpeg)
{
    CDeviceSession* session = At(row);
    if (!session || !session->IsConnected())
        return false;
    return session->PushPicture(capturedJpeg, true);
}

CDeviceSessionList::EPushCheck CDeviceSessionList::CheckPushTarget(const QString& code, const QString& imagePath) const
{
    const CDeviceSession* session = Find(code);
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
    default:
        return QString();
    }
}

bool CDeviceSessionList::PushImageToDevice(const QString& code, const QString& capturedJpeg)
{
    CDeviceSession* session = Find(code);
    if (!session || !session->IsConnected())
        return false;
    return session->PushPicture(capturedJpeg, false);
}
