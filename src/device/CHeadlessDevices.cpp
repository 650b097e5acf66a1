#include "CHeadlessDevices.h"

#include "device/CDeviceSearch.h"
#include "device/CDeviceSession.h"
#include "device/CDeviceSessionList.h"

#include <QTimer>

CHeadlessDevices::CHeadlessDevices(const SDevicePieces& pieces, int searchIntervalSeconds, LineWriter writer,
                                   QObject* parent)
    : QObject(parent), m_writer(std::move(writer))
{
    m_sessions = new CDeviceSessionList(pieces, this);
    m_sessions->SetConnectEveryCamera(true);
    connect(m_sessions, &CDeviceSessionList::sessionChanged, this, &CHeadlessDevices::OnSessionChanged);
    connect(m_sessions, &CDeviceSessionList::sessionAboutToBeRemoved, this, [this](int index) {
        const CDeviceSession* session = m_sessions->At(index);
        if (!session)
            return;
        // A camera that left the list while its session stood ends as disconnected.
        if (session->IsConnected() || session->State() == CDeviceSession::EState::Connecting)
            m_writer(session->Code() + QLatin1Char(' ') +
                     CDeviceSession::StatusText(CDeviceSession::StatusDisconnected));
        m_lastLine.remove(session);
    });
    // A camera that is never connected says why once; the others report as their session moves.
    connect(m_sessions, &CDeviceSessionList::sessionAdded, this, [this](int index) {
        CDeviceSession* session = m_sessions->At(index);
        if (session && !session->IsUsable())
            OnSessionChanged(session);
    });
    m_timer = new QTimer(this);
    m_timer->setInterval(qMax(1, searchIntervalSeconds) * 1000);
    connect(m_timer, &QTimer::timeout, this, &CHeadlessDevices::SearchNow);
}

CHeadlessDevices::~CHeadlessDevices() = default;

void CHeadlessDevices::Start()
{
    SearchNow();
    m_timer->start();
}

void CHeadlessDevices::SearchNow()
{
    // One search at a time; a slow one simply delays the next.
    if (m_search)
        return;
    m_search = new CDeviceSearch(this);
    if (m_nSearchPort > 0)
        m_search->m_nPort = m_nSearchPort;
    connect(m_search, &CDeviceSearch::finished, this, &CHeadlessDevices::OnSearchFinished);
    m_search->Start();
}

void CHeadlessDevices::OnSearchFinished()
{
    CDeviceSearch* search = m_search;
    m_search = nullptr;
    m_sessions->MergeSearchResults(search->m_mapResults, search->m_mapOthers);
    search->deleteLater();
    Q_EMIT searchFinished();
}

void CHeadlessDevices::OnSessionChanged(CDeviceSession* session)
{
    const QString line = session->LogText();
    // Waiting for the camera's answer looks like connecting: one line for both.
    if (m_lastLine.value(session) == line)
        return;
    m_lastLine.insert(session, line);
    m_writer(line);
}
