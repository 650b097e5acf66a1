#pragma once

#include <QDateTime>
#include <QString>

// The dates of the Date, Last-Modified and If-Modified-Since headers.
class CHttpDate
{
public:
    // "%a, %d %b %Y %H:%M:%S GMT" in UTC with English names.
    static QString Format(const QDateTime& time);
    // The three forms cameras and browsers send, recognised by the character at index 3: "," for
    // RFC 1123, a space for asctime, anything else RFC 850. Fields are read at fixed positions, an
    // unknown month counts as 13 (and rolls into the next year); a time whose minute does not
    // survive that normalisation does not parse. Result in UTC.
    static bool ParseIfModifiedSince(const QString& text, QDateTime& time);
};
