/*
 * Polls a shared database on a one-second timer while online and retries every two seconds while
 * offline. On a database not shared by PCs, Start never starts the timer and CheckNow always
 * reports true. CheckNow runs SELECT 1 and, when there is no answer, closes the connection and
 * goes offline. While offline, each tick first makes a TCP connection to the server's host and
 * port, and TryReconnect opens the database only once that connects. onlineChanged fires only on a
 * real change of state.
 */
#include "CPracticeWatch.h"

#include "CADODatabase.h"
#include "CADOException.h"
#include "CPgUri.h"

#include <QSqlQuery>
#include <QTcpSocket>
#include <QTimer>

namespace {
constexpr int kCheckMs = 1000;
constexpr int kRetryMs = 2000;
} // namespace

CPracticeWatch::CPracticeWatch(CADODatabase& db, QObject* parent) : QObject(parent), m_db(db)
{
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &CPracticeWatch::OnTick);
}

CPracticeWatch::~CPracticeWatch() = default;

void CPracticeWatch::Start()
{
    if (!m_db.Backend().SharedByPCs())
        return;
    m_pTimer->start(kCheckMs);
}

void CPracticeWatch::SetOnline(bool online)
{
    if (online == m_bOnline)
        return;
    m_bOnline = online;
    // The interval follows the state, so one timer serves both the regular check and the retry.
    m_pTimer->setInterval(online ? kCheckMs : kRetryMs);
    Q_EMIT onlineChanged(online);
}

bool CPracticeWatch::CheckNow()
{
    if (!m_db.Backend().SharedByPCs())
        return true;
    if (!m_bOnline)
        return false;
    bool answered = false;
    if (m_db.IsOpen()) {
        QSqlQuery q(m_db.Connection());
        answered = q.exec(QStringLiteral("SELECT 1")) && q.next();
    }
    if (!answered) {
        // The connection is of no more use: the next attempt makes a new one.
        m_db.Close();
        SetOnline(false);
    }
    return answered;
}

bool CPracticeWatch::TryReconnect()
{
    if (m_bOnline)
        return true;
    try {
        if (m_db.Open()) {
            SetOnline(true);
            return true;
        }
    } catch (const CADOException&) {
    }
    return false;
}

void CPracticeWatch::OnTick()
{
    if (m_bOnline) {
        CheckNow();
        return;
    }
    if (m_pProbe)
        return; // the last attempt is still under way
    CPgUri uri;
    QString why;
    // A server on this PC's socket folder has no port to knock at: open at once.
    const QString location = CADODatabase::DataSourceOf(m_db.ConnectionString());
    // A location that cannot be parsed, or one without a host, is also opened directly, since
    // there is nothing to probe.
    if (!uri.Parse(location, why) || uri.Host().isEmpty() || uri.Host().startsWith(QLatin1Char('/'))) {
        TryReconnect();
        return;
    }
    auto* probe = new QTcpSocket(this);
    m_pProbe = probe;
    // Connected, error and timeout can each fire for one probe; the first clears m_pProbe, and the
    // check turns the later ones into no-ops.
    const auto done = [this, probe](bool reached) {
        if (m_pProbe != probe)
            return; // already answered
        m_pProbe = nullptr;
        probe->deleteLater();
        if (reached)
            TryReconnect();
    };
    connect(probe, &QTcpSocket::connected, this, [done] { done(true); });
    connect(probe, &QTcpSocket::errorOccurred, this, [done] { done(false); });
    // Using the probe as context makes this timeout lapse once the probe is deleted.
    QTimer::singleShot(kRetryMs, probe, [done] { done(false); });
    probe->connectToHost(uri.Host(), static_cast<quint16>(uri.Port()));
}
