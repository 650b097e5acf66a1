#include "CDeviceSession.h"

#include "app/CClock.h"
#include "app/CFolderName.h"
#include "app/CMainData.h"
#include "db/CTablePatient.h"
#include "device/CDeviceSearch.h"
#include "device/CSocketTCPClientAsy.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

namespace {

// Replaces the target only once the whole copy is written, so a failed copy never leaves half a photo.
bool CopyReplacing(const QString& source, const QString& target)
{
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return true;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 16);
        if (block.isEmpty() || out.write(block) != block.size()) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}
} // namespace

CDeviceSession::CDeviceSession(CMainData& data, const QString& code, const QString& ip, QObject* parent)
    : QObject(parent), m_data(data), m_strCode(code), m_strName(code), m_strIp(ip)
{
    m_client = new CSocketTCPClientAsy(this);
    connect(m_client, &CSocketTCPClientAsy::connectFinished, this, &CDeviceSession::OnConnectFinished);
    connect(m_client, &CSocketTCPClientAsy::messageReceived, this, &CDeviceSession::OnDeviceMessage);
    m_keepAlive = new QTimer(this);
    m_keepAlive->setInterval(kKeepAliveMs);
    connect(m_keepAlive, &QTimer::timeout, this, &CDeviceSession::KeepAliveTick);

    QString name;
    bool autoConnect = false;
    if (m_data.GetDeviceInfo(code, name, autoConnect)) {
        name = name.trimmed();
        if (!name.isEmpty())
            m_strName = QLatin1Char(' ') + name + QLatin1Char(' ');
        m_bAutoConnect = autoConnect;
    }
}

CDeviceSession::~CDeviceSession()
{
    m_keepAlive->stop();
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
    return m_strCode + QLatin1Char(' ') + (useInfo ? info : StatusText());
}

void CDeviceSession::SetState(EState state, int status, int info)
{
    m_state = state;
    m_nStatus = status;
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
    if (m_bAutoConnect && !m_client->IsConnected() && !m_client->IsConnecting())
        Connect();
}

void CDeviceSession::Connect()
{
    // The status cell keeps what it showed (Disconnected or Busy) until the camera answers.
    SetState(EState::Connecting, m_nStatus, InfoConnecting);
    if (!m_client->ConnectTo(m_strIp))
        OnConnectFinished(false);
}

void CDeviceSession::OnConnectFinished(bool connected)
{
    if (connected) {
        const QString root = m_data.GetHttpRoot();
        if (!root.isEmpty() && CFolderName::IsSafe(m_strCode, CDeviceSearch::kMaxCodeLength))
            CMainData::EnsureFolder(m_data.GetDeviceFolder(m_strCode));
        // With the HTTP service down (port 0) nothing is sent and the session stays waiting.
        m_client->SendSetInfo(m_data.m_nHttpPort);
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
    if (m_data.m_mapConnectedDevices.remove(m_strCode) > 0)
        Q_EMIT m_data.connectedDevicesChanged();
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
        if (!m_data.m_mapConnectedDevices.contains(m_strCode)) {
            m_data.m_mapConnectedDevices.insert(m_strCode, m_strName);
            Q_EMIT m_data.connectedDevicesChanged();
        }
        m_client->m_dwLastResponse = CClock::Ticks();
        m_keepAlive->start();
        SetState(EState::Established, StatusConnected, InfoNone);
        break;
    case MSG_KEEP_ALIVE_RESP:
        m_client->m_dwLastResponse = CClock::Ticks();
        break;
    default:
        break;
    }
}

void CDeviceSession::KeepAliveTick()
{
    // The rule runs only once the camera has answered MSG_SET_INFO: a waiting session has no timer.
    if (!m_client->IsConnected() || m_state != EState::Established)
        return;
    const qint64 now = CClock::Ticks();
    if (now - m_client->m_dwLastResponse <= kKeepAliveLimitMs) {
        m_client->SendKeepAlive();
        m_client->m_dwLastSend = now;
        return;
    }
    // The camera has gone quiet: drop the session and try once more at the same address.
    m_keepAlive->stop();
    Disconnect();
    Connect();
}

void CDeviceSession::ApplySettings(const QString& name, bool autoConnect)
{
    m_strName = QLatin1Char(' ') + name + QLatin1Char(' ');
    if (autoConnect != m_bAutoConnect) {
        m_bAutoConnect = autoConnect;
        if (m_bAutoConnect && !m_client->IsConnected())
            ToggleConnection();
    }
    Q_EMIT changed();
}

void CDeviceSession::SetAutoConnectFlag(bool on)
{
    m_bAutoConnect = on;
    m_data.SetDeviceInfo(m_strCode, std::nullopt, on);
    Q_EMIT changed();
}

void CDeviceSession::UpdateAddress(const QString& ip)
{
    if (ip == m_strIp)
        return;
    m_strIp = ip;
    if (m_client->IsConnected()) {
        Disconnect();
        Connect();
    }
}

bool CDeviceSession::PushPicture(const QString& jpegPath, bool copyToPatient)
{
    if (!m_client->IsConnected())
        return false;
    const QFileInfo info(jpegPath);
    if (!info.isFile())
        return false;
    const QString fileName = info.fileName();
    const QString root = m_data.GetHttpRoot();
    if (!root.isEmpty() && CFolderName::IsSafe(m_strCode, CDeviceSearch::kMaxCodeLength)) {
        const QString folder = m_data.GetDeviceFolder(m_strCode);
        if (CMainData::EnsureFolder(folder))
            CopyReplacing(jpegPath, folder + QLatin1Char('/') + fileName);
    }
    if (copyToPatient)
        CopyToPatient(jpegPath, fileName);
    return m_client->SendPicturePath(QStringLiteral("Tmp/") + fileName);
}

bool CDeviceSession::CopyToPatient(const QString& jpegPath, const QString& fileName)
{
    CTablePatient patient;
    if (!patient.LoadLatestByDevice(CTablePatient::BindByDeviceCode, m_strCode))
        return false;
    // A name written to the database by other means that cannot be a folder binds nothing.
    const QString folder = patient.GetFolder(m_data.GetPatientFolder());
    if (folder.isEmpty())
        return false;
    CMainData::EnsureFolder(m_data.GetPatientFolder());
    if (!CMainData::EnsureFolder(folder) || !CopyReplacing(jpegPath, folder + QLatin1Char('/') + fileName))
        return false;
    patient.m_strMedicalImage += fileName + QLatin1Char(',');
    return patient.Modify();
}
