#include "CHttpDate.h"

#include <QLocale>

namespace {
// Leading blanks skipped, then every character taken as a decimal digit; a field with other
// characters gives a value that the minute check below usually refuses.
int Number(const QString& text, qsizetype pos, qsizetype count)
{
    const QString field = text.mid(pos, count);
    qsizetype i = 0;
    while (i < field.size() && field[i].isSpace())
        ++i;
    int value = 0;
    for (; i < field.size(); ++i)
        value = value * 10 + (field[i].unicode() - '0');
    return value;
}

int Month(const QString& text, qsizetype pos)
{
    static const char* const names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString name = text.mid(pos, 3);
    for (int i = 0; i < 12; ++i) {
        if (name.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 13;
}
} // namespace

QString CHttpDate::Format(const QDateTime& time)
{
    const QDateTime utc = time.toUTC();
    const QDate day = utc.date();
    if (!utc.isValid() || day.year() < 1 || day.year() > 9999)
        return QLocale::c().toString(utc, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    // By hand, the same text: the pattern above costs more than all the rest of an answer's head.
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QTime clock = utc.time();
    return QString::asprintf("%s, %02d %s %04d %02d:%02d:%02d GMT", days[day.dayOfWeek() - 1], day.day(),
                             months[day.month() - 1], day.year(), clock.hour(), clock.minute(), clock.second());
}

bool CHttpDate::ParseIfModifiedSince(const QString& text, QDateTime& time)
{
    // Too short to hold the character at index 3 that tells the forms apart.
    if (text.size() < 4)
        return false;
    int day, month, year, hour, minute, second;
    if (text[3] == QLatin1Char(',')) {
        day = Number(text, 5, 2);
        month = Month(text, 8);
        year = Number(text, 12, 4);
        hour = Number(text, 17, 2);
        minute = Number(text, 20, 2);
        second = Number(text, 23, 2);
    } else if (text[3] == QLatin1Char(' ')) {
        day = Number(text, 8, 2);
        month = Month(text, 4);
        year = Number(text, 20, 4);
        hour = Number(text, 11, 2);
        minute = Number(text, 14, 2);
        second = Number(text, 17, 2);
    } else {
        const qsizetype h = text.indexOf(QLatin1String(", "));
        if (h < 0)
            return false;
        day = Number(text, h + 2, 2);
        month = Month(text, h + 5);
        year = Number(text, h + 9, 2);
        hour = Number(text, h + 12, 2);
        minute = Number(text, h + 15, 2);
        second = Number(text, h + 18, 2);
    }
    if (year == 0)
        return false;
    if (year < 51)
        year += 2000;
    else if (year < 100)
        year += 1900;
    // Normalise as mktime does: month 13 is January of the next year, day 32 the 1st of the next.
    const QDate first(year, 1, 1);
    if (!first.isValid())
        return false;
    const QDate date = first.addMonths(month - 1).addDays(day - 1);
    if (!date.isValid())
        return false;
    const QDateTime result =
        QDateTime(date, QTime(0, 0), Qt::UTC).addSecs(qint64(hour) * 3600 + qint64(minute) * 60 + second);
    if (!result.isValid() || result.time().minute() != minute)
        return false;
    time = result;
    return true;
}
