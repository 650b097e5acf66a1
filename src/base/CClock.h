#pragma once

#include <QDateTime>

#include <functional>

// The one source of "now" for the program, so tests can set the wall clock and the tick count.
class CClock
{
public:
    static QDateTime Now();
    // Now() in UTC; without an override it skips the local time zone altogether.
    static QDateTime NowUtc();
    // Milliseconds on a monotonic clock, for timeouts that must not jump with the wall clock.
    static qint64 Ticks();

    static void SetNowOverride(std::function<QDateTime()> now);
    static void SetTicksOverride(std::function<qint64()> ticks);
    static void Reset();
};
