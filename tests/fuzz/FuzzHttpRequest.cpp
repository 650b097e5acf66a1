// Feeds arbitrary bytes to the HTTP request reader, cut into pieces the way TCP may deliver them,
// and checks what must hold whatever arrives.
#include "http/CHttpDate.h"
#include "http/CRequestParser.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks the piece size, so one input also tests one way of splitting it.
    const qsizetype piece = 1 + data[0] % 64;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const qsizetype total = qsizetype(size - 1);

    CRequestParser parser;
    QByteArray body;
    qsizetype pos = 0;
    CRequestParser::EResult result = CRequestParser::Incomplete;
    while (pos < total) {
        const qsizetype end = qMin(total, pos + piece);
        while (pos < end) {
            qsizetype used = 0;
            const qsizetype offered = end - pos;
            result = parser.Feed(bytes + pos, offered, used, body);
            if (used < 0 || used > offered)
                std::abort();
            // Incomplete means every byte offered was taken.
            if (result == CRequestParser::Incomplete && used != offered)
                std::abort();
            pos += used;
            if (result != CRequestParser::HeadersDone)
                break;
        }
        if (result == CRequestParser::Done || result == CRequestParser::BadRequest)
            break;
    }
    const CRequest& request = parser.Request();
    // The body never exceeds what Content-Length allows, and memory stays bounded by the input.
    if (body.size() > request.m_cbBody || body.size() > total)
        std::abort();
    if (result == CRequestParser::Done) {
        qsizetype used = 1;
        if (parser.Feed("x", 1, used, body) != CRequestParser::Done || used != 0)
            std::abort();
    }
    // The date reader on the same bytes and on every header value.
    QDateTime time;
    CHttpDate::ParseIfModifiedSince(QString::fromLatin1(bytes, qMin<qsizetype>(total, 64)), time);
    for (const QString& value : request.m_mapHeaders)
        CHttpDate::ParseIfModifiedSince(value, time);
    QByteArray decoded;
    CRequestParser::PercentDecode(QByteArray(bytes, qMin<qsizetype>(total, 256)), decoded);
    return 0;
}
