#include "CDeviceSession.h"

#include "base/CClock.h"
#include "base/CFolderName.h"
#include "base/CFolders.h"
#include "core/CConnectedCameras.h"
#include "core/CHttpState.h"
#include "core/CPhotoRoad.h"
#include "db/CDeviceNames.h"
#include "device/CDeviceSearch.h"
#include "device/CSocketTCPClientAsy.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

CDeviceSession::CDeviceSession(const SDevicePieces& pieces, const QString& code, const QString& ip, QObject* parent)
    : QObject(parent), m_pieces(pieces), m_strCode(code), m_strName(code), m_strIp(ip)
{
    m_client = new CSocketTCPClientAsy(this);
    connect(m_client, &CSocketTCPClientAsy::connectFinished, this, &CDeviceSession::OnConnectFinished);
    connect(m_client, &CSocketTCPClientAsy::messageReceived, this, &CDeviceSession::OnDeviceMessage);
    m_keepAlive = new QTimer(this);
    m_keepAlive->setInterval(kKeepAliveMs);
    connect(m_keepAlive, &QTimer::timeout, this, &CDeviceSession::KeepAliveTick);
    m_waitTimer = new QTimer(this);
    m_waitTimer->setInterval(kWaitCheckMs);
    connect(m_waitTimer, &QTimer::timeout, this, &CDeviceSession::WaitTick);
    connect(m_client, &CSocketTCPClientAsy::connectionLost, this, &CDeviceSession::OnConnectionLost);

    m_bUsable = IsUsableCode(code);
    if (!m_bUsable) {
        // Shown with its reason; its DeviceInfo row is neither read nor written.
        m_nInfo = code.compare(QStringLiteral("Tmp"), Qt::CaseInsensitive) == 0 ? InfoReservedCode : InfoUnusableCode;
        return;
    }
    // A photo that gets no patient copy says why on the row until one gets it again.
    connect(&m_pieces.road, &CPhotoRoad::cameraFiled, this, [this](const QString& camera, const QString& problem) {
        if (camera.compare(m_strCode, Qt::CaseInsensitive) != 0 || problem == m_strUnfiled)
            return;
        m_strUnfiled = problem;
        Q_EMIT changed();
    });
    QString name;
    bool autoConnect = false;
    if (m_pieces.names.Get(code, name, autoConnect)) {
        name = name.trimmed();
        if (!name.isEmpty())
            m_strName = QLatin1Char(' ') + name + QLatin1Char(' ');
        m_bAutoConnect = autoConnect;
    }
}

bool CDeviceSession::IsUsableCode(const QString& code)
{
    // The camera names its folder in its URLs, which the service percent-decodes: "%2e%2e" would
    // reach "..", never its own folder.
    return CFolderName::IsSafe(code, CDeviceSearch::kMaxCodeLength) && !code.contains(QLatin1Char('%')) &&
           code.compare(QStringLiteral("Tmp"), Qt::CaseInsensitive) != 0;
}

CDeviceSession::~CDeviceSession()
{
    m_keepAlive->stop();
    m_waitTimer->stop();
    m_client->disconnect(this);
    m_client->Disconnect();
}

bool CDeviceSession::IsConnected() const
{
    return m_client->IsConnected();
}

bool CDeviceSession::IsKeepAliveRunning() const
{
    return m_keepAlive->isActive();
}

QString CDeviceSession::StatusText(int status)
{
    switch (status) {
    case StatusConnected:
        return tr("Connected");
    case StatusBusy:
        return tr("Busy");
    default:
        return tr("Disconnected");
    }
}

QString CDeviceSession::InfoText(int info)
{
    switch (info) {
    case InfoConnecting:
        return tr("Connecting...");
    case InfoConnectionFail:
        return tr("Connection Fail");
    case InfoDeviceBusy:
        return tr("Device Busy");
    case InfoUnusableCode:
        return tr("Not used: its code cannot name a folder");
    case InfoReservedCode:
        return tr("Not used: its photos would go to the folder of screen pushes, which is emptied at every start");
    case InfoPushSent:
        return tr("Picture sent");
    case InfoPushNotConnected:
        return tr("Picture not sent: the camera is not connected");
    case InfoPushLost:
        return tr("Picture not sent: the connection to the camera ended");
    default:
        return QString();
    }
}

QString CDeviceSession::StatusText() const
{
    return StatusText(m_nStatus);
}

QString CDeviceSession::InfoText() const
{
    if (!m_strConflict.isEmpty())
        return tr("%1 also answers with this code: ignored").arg(m_strConflict);
    // A sent picture whose patient copy failed says the failure: that is what staff must act on.
    if ((m_nInfo == InfoNone || m_nInfo == InfoPushSent) && !m_strUnfiled.isEmpty())
        return tr("No patient copy: %1").arg(m_strUnfiled);
    return InfoText(m_nInfo);
}

QString CDeviceSession::ConnectCaption() const
{
    return m_state == EState::Established ? tr("Disconnect") : tr("Connect");
}

QString CDeviceSession::LogText() const
{
    // The status cell's word, or the information cell's while connecting or after a failure.
    const QString info = InfoText();
    const bool useInfo = !info.isEmpty() && m_state != EState::Busy;
    // A code that cannot be used may hold control characters: shown, never obeyed by the terminal.
    QString code;
    for (const QChar c : m_strCode) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            code += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            code += c;
    }
    return code + QLatin1Char(' ') + (useInfo ? info : StatusText());
}

void CDeviceSession::SetState(EState state, int status, int info)
{
    m_state = state;
    m_nStatus = status;
    m_nInfo = info;
    Q_EMIT changed();
}

void CDeviceSession::SetInfo(int info)
{
    m_nInfo = info;
    Q_EMIT changed();
}

void CDeviceSession::ToggleConnection()
{
    if (m_client->IsConnected())
        Disconnect();
    else if (!m_client->IsConnecting())
        Connect();
}

void CDeviceSession::StartAutoConnect()
{
    if (m_bUsable && m_bAutoConnect && !m_client->IsConnected() && !m_client->IsConnecting())
        Connect();
}

void CDeviceSession::Connect()
{
    if (!m_bUsable)
        return;
    // The status cell keeps what it showed (Disconnected or Busy) until the camera answers.
    SetState(EState::Connecting, m_nStatus, InfoConnecting);
    if (!m_client->ConnectTo(m_strIp))
        OnConnectFinished(false);
}

void CDeviceSession::OnConnectFinished(bool connected)
{
    if (connected) {
        // With the HTTP service down (port 0) nothing is sent; the waiting deadline ends the session.
        m_client->SendSetInfo(m_pieces.http.Port());
        m_waitStartTicks = CClock::Ticks();
        m_waitTimer->start();
        SetState(EState::Waiting, m_nStatus, InfoConnecting);
        return;
    }
    if (m_client->IsBusy()) {
        SetState(EState::Busy, StatusBusy, InfoDeviceBusy);
        return;
    }
    RemoveFromConnected();
    SetState(EState::Idle, StatusDisconnected, InfoConnectionFail);
}

void CDeviceSession::Disconnect()
{
    DropConnection();
    SetState(EState::Idle, StatusDisconnected, InfoNone);
}

void CDeviceSession::DropConnection()
{
    m_keepAlive->stop();
    m_waitTimer->stop();
    m_client->Disconnect();
    RemoveFromConnected();
}

void CDeviceSession::Close()
{
    m_client->disconnect(this);
    DropConnection();
}

void CDeviceSession::RemoveFromConnected()
{
    m_pieces.cameras.SetDisconnected(m_strCode);
}

void CDeviceSession::OnDeviceMessage(const S_DEVICE_MSG& msg)
{
    switch (msg.msgId) {
    case MSG_CONNECT_BUSY:
        if (!m_client->IsConnected())
            return;
        DropConnection();
        SetState(EState::Busy, StatusBusy, InfoDeviceBusy);
        break;
    case MSG_INFO_RESP:
        if (!m_client->IsConnected())
            return;
        m_waitTimer->stop();
        // The folder comes with an established session only: a mere answer to a search makes none.
        if (!m_pieces.http.Root().isEmpty())
            EnsureCameraFolder();
        if (!m_pieces.cameras.Contains(m_strCode))
            m_pieces.cameras.SetConnected(m_strCode, m_strName);
        m_client->m_lastResponseTicks = CClock::Ticks();
        m_keepAlive->start();
        SetState(EState::Established, StatusConnected, InfoNone);
        break;
    case MSG_KEEP_ALIVE_RESP:
        m_client->m_lastResponseTicks = CClock::Ticks();
        break;
    default:
        break;
    }
}

void CDeviceSession::EnsureCameraFolder()
{
    // An existing folder whose name differs only in letter case is the camera's folder: no second one.
    CFolders::Ensure(m_pieces.http.DeviceFolder(m_strCode));
}

void CDeviceSession::OnConnectionLost()
{
    // The camera closed the connection: the row fails; the next search or auto-connect tries again.
    DropConnection();
    SetState(EState::Idle, StatusDisconnected, InfoConnectionFail);
}

void CDeviceSession::WaitTick()
{
    if (m_state != EState::Waiting || !m_client->IsConnected()) {
        m_waitTimer->stop();
        return;
    }
    if (CClock::Ticks() - m_waitStartTicks <= kWaitInfoLimitMs)
        return;
    DropConnection();
    SetState(EState::Idle, StatusDisconnected, InfoConnectionFail);
}

void CDeviceSession::KeepAliveTick()
{
    // The rule runs only once the camera has answered MSG_SET_INFO: a waiting session has no timer.
    if (!m_client->IsConnected() || m_state != EState::Established)
        return;
    const qint64 now = CClock::Ticks();
    if (now - m_client->m_lastResponseTicks <= kKeepAliveLimitMs) {
        m_client->SendKeepAlive();
        m_client->m_lastSendTicks = now;
        return;
    }
    // The camera has gone quiet: drop the session and try once more at the same address.
    m_keepAlive->stop();
    Disconnect();
    Connect();
}

void CDeviceSession::ApplySettings(const QString& name, bool autoConnect)
{
    if (!m_bUsable)
        return;
    m_strName = QLatin1Char(' ') + name + QLatin1Char(' ');
    if (autoConnect != m_bAutoConnect) {
        m_bAutoConnect = autoConnect;
        if (m_bAutoConnect && !m_client->IsConnected())
            ToggleConnection();
    }
    Q_EMIT changed();
}

void CDeviceSession::ReloadName()
{
    if (!m_bUsable)
        return;
    const QString stored = m_pieces.names.Name(m_strCode).trimmed();
    const QString name = stored.isEmpty() ? m_strCode : QLatin1Char(' ') + stored + QLatin1Char(' ');
    if (name == m_strName)
        return;
    m_strName = name;
    if (m_pieces.cameras.Contains(m_strCode))
        m_pieces.cameras.SetConnected(m_strCode, m_strName);
    Q_EMIT changed();
}

void CDeviceSession::SetAutoConnectFlag(bool on)
{
    if (!m_bUsable)
        return;
    m_bAutoConnect = on;
    m_pieces.names.Set(m_strCode, std::nullopt, on);
    Q_EMIT changed();
}

void CDeviceSession::UpdateAddress(const QString& ip)
{
    // A connected session keeps its address: an answer from elsewhere may come from an impostor.
    if (ip == m_strIp || m_client->IsConnected())
        return;
    m_strIp = ip;
    Q_EMIT changed();
}

void CDeviceSession::SetConflict(const QString& ip)
{
    if (ip == m_strConflict)
        return;
    m_strConflict = ip;
    Q_EMIT changed();
}

bool CDeviceSession::PushPicture(const QString& jpegPath, bool copyToPatient)
{
    if (!m_client->IsConnected()) {
        SetInfo(InfoPushNotConnected);
        return false;
    }
    if (!QFileInfo(jpegPath).isFile())
        return false;
    const QString fileName = QFileInfo(jpegPath).fileName();
    const QString code = m_bUsable ? m_strCode : QString();
    // The copies run on the photo road's worker; the camera is told once they are on disk, if the
    // session is still connected then.
    m_pieces.road.Push(code, jpegPath, copyToPatient, this, [this, fileName](bool) {
        const bool sent = m_client->IsConnected() && m_client->SendPicturePath(QStringLiteral("Tmp/") + fileName);
        SetInfo(sent ? InfoPushSent : InfoPushLost);
    });
    return true;
}
