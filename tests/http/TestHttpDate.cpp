/*
 * Tests CHttpDate's formatting of times as HTTP dates in UTC, and its parsing of If-Modified-Since
 * values in three date forms.
 */
#include "http/CHttpDate.h"

#include <QLocale>

#include <gtest/gtest.h>

TEST(HttpDate, FormatIsUtcWithEnglishNames)
{
    const QDateTime utc(QDate(2024, 1, 31), QTime(9, 30, 15), Qt::UTC);
    EXPECT_EQ(CHttpDate::Format(utc), "Wed, 31 Jan 2024 09:30:15 GMT");
    // 10:30 at one hour east of UTC is 09:30 UTC, so the text matches the first case.
    EXPECT_EQ(CHttpDate::Format(QDateTime(QDate(2024, 1, 31), QTime(10, 30, 15), Qt::OffsetFromUTC, 3600)),
              "Wed, 31 Jan 2024 09:30:15 GMT");
}

// Every weekday and month name, one-digit days and hours, years of fewer than four digits, and the
// fallback for what has no such form: the same text as the locale's pattern gives.
TEST(HttpDate, FormatMatchesTheLocalePattern)
{
    const auto pattern = [](const QDateTime& t) {
        // The C locale gives English day and month names whatever the system locale is.
        return QLocale::c().toString(t.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    };
    QList<QDateTime> times;
    for (int month = 1; month <= 12; ++month)
        times.append(QDateTime(QDate(2023, month, month), QTime(month % 10, 5, 7), Qt::UTC));
    times.append(QDateTime(QDate(999, 12, 31), QTime(23, 59, 59), Qt::UTC));
    times.append(QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC));
    times.append(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC));
    times.append(QDateTime(QDate(2024, 2, 29), QTime(0, 30), Qt::OffsetFromUTC, 3600));
    // An invalid time must give whatever the locale pattern gives for it.
    times.append(QDateTime());
    for (const QDateTime& t : times)
        EXPECT_EQ(CHttpDate::Format(t), pattern(t)) << pattern(t).toStdString();
}

TEST(HttpDate, IfModifiedSinceForms)
{
    const QDateTime nov6(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC);
    struct SCase
    {
        const char* text;
        bool ok;
        QDateTime time;
    };
    // The accepted forms use a comma with a four-digit year, the asctime layout with a
    // space-padded day, or a full weekday with a two-digit year, and names match without regard to
    // case. Two-digit years 10 and 50 land in the 2000s, and 51 in the 1900s.
    const SCase cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", true, nov6},
        {"Sun Nov  6 08:49:37 1994", true, nov6},
        {"Sunday, 06-Nov-94 08:49:37 GMT", true, nov6},
        {"sun, 06 NOV 1994 08:49:37 GMT", true, nov6},
        {"Saturday, 06-Nov-10 08:49:37 GMT", true, QDateTime(QDate(2010, 11, 6), QTime(8, 49, 37), Qt::UTC)},
        {"Sunday, 06-Nov-50 08:49:37 GMT", true, QDateTime(QDate(2050, 11, 6), QTime(8, 49, 37), Qt::UTC)},
        {"Sunday, 06-Nov-51 08:49:37 GMT", true, QDateTime(QDate(1951, 11, 6), QTime(8, 49, 37), Qt::UTC)},
        // A month name not in the list counts as 13: January of the next year.
        {"Sun, 06 Foo 1994 08:49:37 GMT", true, QDateTime(QDate(1995, 1, 6), QTime(8, 49, 37), Qt::UTC)},
        {"Su", false, {}},
        {"Sun", false, {}},
        {"Sunday 06-Nov-94 08:49:37 GMT", false, {}},
        {"Sun, 06 Nov 0000 08:49:37 GMT", false, {}},
        {"Sun, 06 Nov 1994 08:61:37 GMT", false, {}},
        {"Sun, 06 Nov 1994 08:49:75 GMT", false, {}},
    };
    for (const SCase& c : cases) {
        QDateTime parsed;
        const bool ok = CHttpDate::ParseIfModifiedSince(QString::fromLatin1(c.text), parsed);
        EXPECT_EQ(ok, c.ok) << c.text;
        // The parsed time is compared only when parsing succeeded and success was expected.
        if (ok && c.ok) {
            EXPECT_EQ(parsed, c.time) << c.text;
        }
    }
}
