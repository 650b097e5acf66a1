/*
 * Deletes trash entries older than the configured number of days. Start runs one pass at once and
 * then starts the timer, each timeout runs ExpireNow again, and every pass reports its count
 * through checked.
 */
#include "CTrashExpiry.h"

#include "core/CTrash.h"
#include "db/CSettings.h"

#include <QTimer>

CTrashExpiry::CTrashExpiry(CTrash& trash, const CSettings& settings, QObject* parent)
    : QObject(parent), m_trash(trash), m_settings(settings), m_timer(new QTimer(this))
{
    m_timer->setInterval(kIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &CTrashExpiry::ExpireNow);
}

int CTrashExpiry::KeptDays(const CSettings& settings)
{
    const int days = settings.GetInt(EParam::TrashDays, CTrash::kDefaultDays);
    // A missing, zero or negative setting falls back to kDefaultDays.
    return days > 0 ? days : CTrash::kDefaultDays;
}

void CTrashExpiry::Start()
{
    ExpireNow();
    if (!m_timer->isActive())
        m_timer->start();
}

int CTrashExpiry::ExpireNow()
{
    const int removed = m_trash.EmptyOlderThan(KeptDays(m_settings));
    Q_EMIT checked(removed);
    return removed;
}

void CTrashExpiry::SetInterval(int msecs)
{
    m_timer->setInterval(msecs);
}
