/*
 * Builds a response head as raw bytes: StuffStatus opens it with the status line, Server and Date,
 * StuffHeader appends lines, and StuffError closes an error head without a body.
 */
#include "CResponse.h"

#include "base/CClock.h"
#include "http/CHttpDate.h"

void CResponse::StuffStatus(const QString& status)
{
    // Only the first status is recorded, taken as the number before the first space: "400 Bad
    // Request" gives 400.
    if (m_nStatus == 0)
        m_nStatus = status.section(QLatin1Char(' '), 0, 0).toInt();
    m_head += "HTTP/1.1 " + status.toLatin1() + "\r\n";
    StuffHeader(QStringLiteral("Server"), QStringLiteral("MS-MFC-HttpSvr/1.1"));
    StuffHeader(QStringLiteral("Date"), CHttpDate::Format(CClock::NowUtc()));
}

void CResponse::StuffError(const QString& status)
{
    StuffStatus(status);
    EndHead();
}

void CResponse::StuffHeader(const QString& name, const QString& value)
{
    m_head += name.toLatin1() + ": " + value.toUtf8() + "\r\n";
}

void CResponse::StuffHeader(const QString& name, qint64 value)
{
    StuffHeader(name, QString::number(value));
}
