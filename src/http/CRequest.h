#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// One request as read from a connection: everything the handler needs except the body, which
// never sits in memory whole (it streams to disk or is thrown away).
class CRequest
{
public:
    QString Header(const QString& lowerName) const { return m_mapHeaders.value(lowerName); }
    bool HasHeader(const QString& lowerName) const { return m_mapHeaders.contains(lowerName); }

    QString m_strMethod;
    // Percent-decoded, without the query; the handler later turns it into the target path.
    QString m_strURL;
    QString m_strVersion;
    QString m_strArgs;
    // Names lower-cased; a later header of the same name replaces the earlier one.
    QHash<QString, QString> m_mapHeaders;
    // Content-Length as atoi reads it; 0 without the header.
    qint64 m_cbBody = 0;
    bool m_bChunked = false;
    // True when a Content-Length header with a value was present: only then is a body read.
    bool m_bBodyExpected = false;
};
