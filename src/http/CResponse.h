#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

// The response of one request: the head (status line and headers) and at most one body source,
// a generated text (the listing) or an open file that the connection sends block by block.
class CResponse
{
public:
    // "HTTP/1.1 <status>", then Server and Date; the first status written is the one recorded.
    void StuffStatus(const QString& status);
    // StuffStatus and the empty line: an error answer without body.
    void StuffError(const QString& status);
    void StuffHeader(const QString& name, const QString& value);
    void StuffHeader(const QString& name, qint64 value);
    // Every connection carries one request, so every head says so last (HTTP/1.1 clients would
    // otherwise expect the connection to stay open), then the empty line.
    void EndHead() { m_head += "Connection: close\r\n\r\n"; }

    QByteArray m_head;
    // A body sent from memory: the listing, or a small file read whole.
    QByteArray m_listing;
    std::unique_ptr<QFile> m_file;
    // The size announced for m_file.
    qint64 m_cbFile = 0;
    int m_nStatus = 0;
};
