/*
 * Raises idle once no key, mouse, wheel, touch or tablet input has reached the application for the
 * limit. An application-wide event filter resets a stopwatch, and a timer compares the stopwatch
 * with the limit at each tick.
 */
#include "CIdleWatch.h"

#include <QCoreApplication>
#include <QEvent>

CIdleWatch::CIdleWatch(std::function<qint64()> limitMs, QObject* parent)
    : QObject(parent), m_limitMs(std::move(limitMs))
{
    connect(&m_check, &QTimer::timeout, this, &CIdleWatch::Check);
}

CIdleWatch::~CIdleWatch()
{
    Stop();
}

void CIdleWatch::Start(int checkMs)
{
    // The filter is installed only once, and only when an application exists.
    if (!m_bFiltering && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        m_bFiltering = true;
    }
    m_sinceInput.restart();
    m_check.start(checkMs);
}

void CIdleWatch::Stop()
{
    m_check.stop();
    if (m_bFiltering && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_bFiltering = false;
}

bool CIdleWatch::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        m_sinceInput.restart();
        break;
    default:
        break;
    }
    // Input is only noted, never consumed.
    return QObject::eventFilter(watched, event);
}

void CIdleWatch::Check()
{
    const qint64 limit = m_limitMs ? m_limitMs() : 0;
    if (limit <= 0 || m_sinceInput.elapsed() < limit)
        return;
    // Stopping before the signal makes idle fire once per stretch.
    Stop();
    Q_EMIT idle();
}
