/*
 * Reads the qm_change table of a shared database as a stream of changes made elsewhere. Start
 * subscribes to the backend's change channel and fixes the starting number. Each notification on
 * that channel runs CatchUp, which selects the rows after the last number read and emits changed
 * for each one whose origin is not this PC's. Publish inserts a row under this PC's origin, which
 * CatchUp then skips. m_nLast stays -1 until the first successful Start, and CatchUp does nothing
 * before then.
 */
#include "CPracticeFeed.h"

#include "CADODatabase.h"
#include "IDbBackend.h"

#include <QSqlDriver>
#include <QSqlQuery>

namespace {
// Changes are numbered when made but become visible when committed: one committed after a later
// number was read still falls in this window.
constexpr qint64 kLateWindow = 512;
} // namespace

CPracticeFeed::CPracticeFeed(CADODatabase& db, QObject* parent) : QObject(parent), m_db(db)
{
    qRegisterMetaType<SPracticeChange>();
}

CPracticeFeed::~CPracticeFeed() = default;

bool CPracticeFeed::IsShared() const
{
    return m_db.Backend().SharedByPCs() && !m_db.Backend().ChangeChannel().isEmpty();
}

bool CPracticeFeed::Start()
{
    if (!IsShared() || !m_db.IsOpen())
        return false;
    QSqlDriver* driver = m_db.Connection().driver();
    if (!driver)
        return false;
    m_own.insert(m_db.Backend().Origin());
    const QString channel = m_db.Backend().ChangeChannel();
    // The driver's notification is connected only once per feed, while the subscription below is
    // checked again on every Start.
    if (!m_bSubscribed) {
        connect(driver, &QSqlDriver::notification, this, [this, channel](const QString& name) {
            if (name == channel)
                CatchUp();
        });
        m_bSubscribed = true;
    }
    // A reopened connection has lost its subscription.
    if (!driver->subscribedToNotifications().contains(channel) && !driver->subscribeToNotification(channel))
        return false;
    // On the first start the feed begins at the newest number, and the same number becomes the
    // floor, so older changes are never emitted.
    if (m_nLast < 0) {
        QSqlQuery q(m_db.Connection());
        if (!q.exec(QStringLiteral("SELECT coalesce(max(seq), 0) FROM qm_change")) || !q.next())
            return false;
        m_nLast = m_nFloor = q.value(0).toLongLong();
        return true;
    }
    CatchUp();
    return true;
}

bool CPracticeFeed::Publish(const QString& kind, const QString& op, const QString& key, const QString& detail)
{
    if (!IsShared() || !m_db.IsOpen())
        return false;
    QSqlQuery q(m_db.Connection());
    q.prepare(QStringLiteral("INSERT INTO qm_change (origin, kind, op, key, detail) VALUES (?, ?, ?, ?, ?)"));
    for (const QString& value : {m_db.Backend().Origin(), kind, op, key, detail})
        q.addBindValue(value);
    return q.exec();
}

void CPracticeFeed::CatchUp()
{
    if (m_nLast < 0 || !m_db.IsOpen())
        return;
    QSqlQuery q(m_db.Connection());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT seq, origin, kind, op, key, detail, extra FROM qm_change WHERE seq > ? ORDER BY "
                             "seq"));
    // Rereading the whole window returns rows already handled; m_seen filters those out below.
    q.addBindValue(qMax(m_nFloor, m_nLast - kLateWindow));
    if (!q.exec())
        return;
    QList<SPracticeChange> fresh;
    while (q.next()) {
        const qint64 seq = q.value(0).toLongLong();
        // A number above m_nLast is new by definition; at or below it, only one not yet seen is a
        // late commit.
        if (seq <= m_nLast && m_seen.contains(seq))
            continue;
        m_seen.insert(seq);
        m_nLast = qMax(m_nLast, seq);
        // Own rows still advance m_nLast and enter m_seen, so they are never reconsidered.
        if (m_own.contains(q.value(1).toString()))
            continue;
        fresh.append({seq, q.value(2).toString(), q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                      q.value(6).toString()});
    }
    q.finish();
    // Numbers at or below the window's lower edge can no longer come back from the query, so they
    // are dropped to keep the set small.
    for (auto it = m_seen.begin(); it != m_seen.end();) {
        if (*it <= m_nLast - kLateWindow)
            it = m_seen.erase(it);
        else
            ++it;
    }
    // Signals go out only after the query is finished and m_seen is pruned, so slots run with the
    // result set already released.
    for (const SPracticeChange& change : std::as_const(fresh))
        Q_EMIT changed(change);
}
