#pragma once

#include "CRequest.h"

#include <QByteArray>

#include <functional>

// Reads one HTTP request from bytes as they arrive, without any socket: request line, header lines
// (CR dropped, LF ends a line, a partial line waits for the next bytes), then the body by
// Content-Length, decoded from the chunked coding when the request says so. Body bytes are handed
// out as they are decoded, so the caller decides where they go.
class CRequestParser
{
public:
    enum EResult
    {
        Incomplete,  // more bytes needed
        HeadersDone, // the header block has just ended; Request() is complete but the body
        Done,        // the whole request (body included) has been read
        BadRequest,  // malformed: bad %-escape, a line or header block too long, bad chunk framing
    };

    // Longest request or header line, and most bytes of all header lines together.
    static constexpr qsizetype MaxLine = 16 * 1024;
    static constexpr qsizetype MaxHeaderBytes = 64 * 1024;

    // Consumes bytes from `data` and stops after the header block (HeadersDone), at the end of the
    // request (Done) or on an error. `consumed` tells how many bytes were used; decoded body bytes
    // are appended to `body`. Once Done or BadRequest, further calls consume nothing.
    EResult Feed(const char* data, qsizetype size, qsizetype& consumed, QByteArray& body);
    // The same, with decoded body bytes handed to `sink` as pieces of `data`, never copied.
    using BodySink = std::function<void(const char* data, qsizetype size)>;
    EResult Feed(const char* data, qsizetype size, qsizetype& consumed, const BodySink& sink);

    const CRequest& Request() const { return m_request; }
    CRequest& Request() { return m_request; }
    bool IsDone() const { return m_eState == StateDone; }
    bool HeadersComplete() const { return m_eState >= StateBody; }
    // Bytes of a plain (not chunked) body still to come; -1 outside such a body.
    qint64 PlainBodyLeft() const { return m_eState == StateBody ? m_request.m_cbBody - m_nBodyReceived : -1; }
    // Counts `size` (at most PlainBodyLeft) bytes of a plain body that the caller moved past the
    // parser itself; true when that completes the request.
    bool SkipPlainBody(qint64 size);
    // Body bytes decoded so far.
    qint64 BodyReceived() const { return m_nBodyReceived; }

    // "%%" gives "%", "%" and two hexadecimal digits the byte; any other "%" is malformed.
    static bool PercentDecode(const QByteArray& in, QByteArray& out);
    // The decoded URL bytes as text: UTF-8 when they are valid UTF-8, else one character per byte.
    static QString UrlBytesToText(const QByteArray& bytes);

private:
    enum EState
    {
        StateRequestLine,
        StateHeader,
        StateBody,
        StateChunkSize,
        StateChunkData,
        StateChunkDataEnd,
        StateTrailer,
        StateDone,
        StateError,
    };

    bool ProcessRequestLine(const QByteArray& line);
    // False for a Content-Length that contradicts an earlier one.
    bool ProcessHeaderLine(const QByteArray& line);
    // Decides after the header block whether a body follows; false when its framing is ambiguous.
    bool StartBody();
    // Appends to the body, cut at the content length; true when the body is complete.
    bool AddBody(const char* data, qsizetype size, const BodySink& sink);

    CRequest m_request;
    EState m_eState = StateRequestLine;
    QByteArray m_line;
    qsizetype m_nHeaderBytes = 0;
    qint64 m_nBodyReceived = 0;
    qint64 m_nChunkLeft = 0;
};
