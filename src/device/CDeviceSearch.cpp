/*
 * Runs one timed camera discovery. Start opens a broadcast UDP socket per local IPv4 address,
 * sends the search from each and starts a one-second timer. Answers are read as they arrive, and
 * AddAnswer files them by lower-cased code, keeping a few other addresses per code. Once
 * kCollectMs has passed, a tick stops the timer, closes the sockets and emits finished; Cancel
 * does the same without the signal.
 */
#include "CDeviceSearch.h"

#include "base/CClock.h"
#include "device/CDeviceCodec.h"
#include "device/CSocketUDPClient.h"
#include "device/GetLocalIPv4Addresses.h"

#include <QTimer>

CDeviceSearch::CDeviceSearch(QObject* parent) : QObject(parent)
{
    m_timer = new QTimer(this);
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &CDeviceSearch::OnTick);
}

CDeviceSearch::~CDeviceSearch()
{
    CloseSockets();
}

bool CDeviceSearch::Start(const QStringList& localAddresses)
{
    if (m_bStarted)
        return false;
    m_bStarted = true;
    m_bRunning = true;
    m_mapResults.clear();
    m_codeOfAddress.clear();

    QStringList addresses = localAddresses;
    if (addresses.isEmpty())
        GetLocalIPv4Addresses(addresses);
    m_startTicks = CClock::Ticks();
    for (const QString& address : addresses) {
        auto* socket = new CSocketUDPClient(this);
        socket->m_nPort = m_nPort;
        // An address whose socket cannot open, broadcast or bind is skipped, and the search still
        // runs, even with no socket left.
        if (!socket->Open() || !socket->EnableBroadcast() || !socket->Bind(address)) {
            delete socket;
            continue;
        }
        connect(socket, &CSocketUDPClient::readyRead, this, [this, socket] { OnReadyRead(socket); });
        m_sockets.push_back(socket);
        socket->SendSearch();
    }
    m_timer->start();
    return true;
}

void CDeviceSearch::Cancel()
{
    m_timer->stop();
    m_bRunning = false;
    CloseSockets();
}

int CDeviceSearch::ElapsedSeconds() const
{
    // Whole seconds by integer division: 1999 ms gives 0, 2000 ms gives 1.
    return m_bStarted ? static_cast<int>((CClock::Ticks() - m_startTicks) / 1000) : 0;
}

void CDeviceSearch::OnReadyRead(CSocketUDPClient* socket)
{
    // Bounded, so a socket that keeps reporting data it cannot hand over never stalls the loop.
    for (int i = 0; i < 256 && m_bRunning && socket->HasPendingDatagrams(); ++i) {
        S_DEVICE_MSG msg;
        // Empty reads and other message types are skipped without ending the loop.
        if (socket->ReceiveFrom(&msg) == 0 || msg.msgId != MSG_FIND_DEVIC_RESP)
            continue;
        AddAnswer(CDeviceCodec::DeviceCode(msg), msg.ip);
    }
}

void CDeviceSearch::AddAnswer(const QString& rawCode, const QString& address)
{
    const QString code = rawCode.trimmed();
    if (code.isEmpty())
        return;
    // A camera is one address: a second code from the same address in this search is not a camera.
    const QString key = code.toLower();
    const auto known = m_codeOfAddress.constFind(address);
    if (known != m_codeOfAddress.constEnd() && known.value() != key)
        return;
    const auto listed = m_mapResults.constFind(key);
    if (listed != m_mapResults.constEnd()) {
        QStringList& others = m_mapOthers[key];
        // An address that is already the code's own, or already among the others, is not added
        // again.
        if (!listed.value().endsWith(QLatin1Char('\n') + address) && !others.contains(address) &&
            others.size() < kMaxOthers)
            others.append(address);
        return;
    }
    // New codes beyond kMaxResults are dropped, but other addresses for codes already listed are
    // still kept above.
    if (m_mapResults.size() >= kMaxResults)
        return;
    m_codeOfAddress.insert(address, key);
    // A code that cannot name a folder is still listed, so the row can say why it is not used.
    m_mapResults.insert(key, code + QLatin1Char('\n') + address);
}

void CDeviceSearch::OnTick()
{
    // Up to kCollectMs after the broadcast, a tick only reports progress; the first tick after
    // that ends the search.
    if (CClock::Ticks() - m_startTicks <= kCollectMs) {
        Q_EMIT tick(ElapsedSeconds());
        return;
    }
    m_timer->stop();
    m_bRunning = false;
    CloseSockets();
    Q_EMIT finished();
}

void CDeviceSearch::CloseSockets()
{
    for (CSocketUDPClient* socket : m_sockets) {
        // Disconnected first, so no readyRead reaches OnReadyRead while the socket waits for
        // deleteLater.
        socket->disconnect(this);
        socket->Close();
        socket->deleteLater();
    }
    m_sockets.clear();
}
