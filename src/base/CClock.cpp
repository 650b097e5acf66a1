/*
 * Keeps two replaceable clock functions in function-local statics. Now, NowUtc and Ticks return a
 * set function's value instead of the system clock, and Reset clears both.
 */
#include "CClock.h"

#include <QElapsedTimer>

namespace {
std::function<QDateTime()>& NowOverride()
{
    static std::function<QDateTime()> f;
    return f;
}

std::function<qint64()>& TicksOverride()
{
    static std::function<qint64()> f;
    return f;
}
} // namespace

QDateTime CClock::Now()
{
    return NowOverride() ? NowOverride()() : QDateTime::currentDateTime();
}

QDateTime CClock::NowUtc()
{
    return NowOverride() ? NowOverride()().toUTC() : QDateTime::currentDateTimeUtc();
}

qint64 CClock::Ticks()
{
    if (TicksOverride())
        return TicksOverride()();
    // Started on the first Ticks call that has no override, so ticks count from that moment, not
    // from program start.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

void CClock::SetNowOverride(std::function<QDateTime()> now)
{
    NowOverride() = std::move(now);
}

void CClock::SetTicksOverride(std::function<qint64()> ticks)
{
    TicksOverride() = std::move(ticks);
}

void CClock::Reset()
{
    NowOverride() = nullptr;
    TicksOverride() = nullptr;
}
