/*
 * Reads one HTTP request from bytes that arrive in pieces of any size. A state machine collects
 * the request line and headers byte by byte in a line buffer, and on the blank line StartBody
 * decides from Content-Length and Transfer-Encoding whether a plain or chunked body follows. Body
 * bytes go to a sink as they come and are never gathered here, and the body ends at the
 * Content-Length count even when it is chunked. Feed reports how many bytes it used, so the caller
 * can act on HeadersDone and then feed the rest. SkipPlainBody counts a plain body as read without
 * passing it to a sink.
 */
#include "CRequestParser.h"

#include <QStringDecoder>

namespace {
// Only space and tab count as blanks; line ends are handled by the callers.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray TrimLeft(const QByteArray& text)
{
    qsizetype i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return text.mid(i);
}

QByteArray TrimRight(const QByteArray& text)
{
    qsizetype n = text.size();
    while (n > 0 && IsBlank(text[n - 1]))
        --n;
    return text.left(n);
}

// Returns -1 for any character that is not a hex digit, which callers treat as a failure.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// As atoi reads a number: leading blanks, a sign, then the leading digits. Saturates instead of
// overflowing; a negative length counts as none.
qint64 ReadLength(const QByteArray& text)
{
    qsizetype i = 0;
    while (i < text.size() && (IsBlank(text[i]) || text[i] == '\n' || text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    qint64 value = 0;
    constexpr qint64 limit = qint64(1) << 60;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Past limit/10 the next multiplication could exceed 2^60, so the value jumps to the limit
        // and stays there; twenty nines give 2^60, not an overflow.
        value = value > limit / 10 ? limit : qMin(limit, value * 10 + (text[i] - '0'));
    }
    // "-5" gives 0, and "12abc" gives 12.
    return negative ? 0 : value;
}
} // namespace

bool CRequestParser::PercentDecode(const QByteArray& in, QByteArray& out)
{
    // On failure `out` holds whatever was decoded so far.
    out.clear();
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c != '%') {
            out.append(c);
            continue;
        }
        // "%%" becomes a single '%' rather than being read as an escape.
        if (i + 1 < in.size() && in[i + 1] == '%') {
            out.append('%');
            ++i;
            continue;
        }
        // A '%' needs two characters after it: "a%2" fails because i+2 equals the size.
        if (i + 2 >= in.size())
            return false;
        const int hi = HexValue(in[i + 1]);
        const int lo = HexValue(in[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out.append(char(hi * 16 + lo));
        i += 2;
    }
    return true;
}

QString CRequestParser::UrlBytesToText(const QByteArray& bytes)
{
    // A stateless decoder checks the whole byte string at once, so any invalid UTF-8 sequence
    // sends all of it to Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Cameras send single-byte names (%e4 is the byte 0xE4): read those as Latin-1.
    return QString::fromLatin1(bytes);
}

bool CRequestParser::ProcessRequestLine(const QByteArray& line)
{
    // The method ends at the first space; the URL runs to the next space, and everything after
    // that, minus leading blanks, is the version.
    const qsizetype space = line.indexOf(' ');
    if (space < 0)
        return true; // method, URL and version stay empty; the dispatch answers 501
    m_request.m_strMethod = QString::fromLatin1(line.left(space));
    const QByteArray rest = TrimLeft(line.mid(space + 1));
    QByteArray url;
    const qsizetype second = rest.indexOf(' ');
    if (second >= 0) {
        url = rest.left(second);
        m_request.m_strVersion = QString::fromLatin1(TrimLeft(rest.mid(second + 1)));
    } else {
        url = TrimRight(rest);
    }
    // The query is split off before decoding, so an encoded "%3F" stays part of the path. The
    // arguments are kept undecoded.
    const qsizetype query = url.indexOf('?');
    if (query >= 0) {
        m_request.m_strArgs = QString::fromLatin1(url.mid(query + 1));
        url.truncate(query);
    }
    QByteArray decoded;
    // A malformed escape makes Feed answer BadRequest.
    if (!PercentDecode(url, decoded))
        return false;
    m_request.m_strURL = UrlBytesToText(decoded);
    return true;
}

bool CRequestParser::ProcessHeaderLine(const QByteArray& line)
{
    const qsizetype colon = line.indexOf(':');
    // A line without a colon is skipped.
    if (colon < 0)
        return true;
    // The name is lower-cased but not trimmed, so a blank before the colon stays part of the name.
    const QString name = QString::fromLatin1(line.left(colon)).toLower();
    const QString value = QString::fromLatin1(TrimLeft(line.mid(colon + 1)));
    // Two lengths that disagree leave the body's end open to guesswork: refused, not guessed.
    if (name == QLatin1String("content-length")) {
        const auto earlier = m_request.m_mapHeaders.constFind(name);
        // The comparison ignores surrounding blanks, so "5" and "5 " agree, and repeating the same
        // length is accepted.
        if (earlier != m_request.m_mapHeaders.constEnd() && earlier->trimmed() != value.trimmed())
            return false;
    }
    m_request.m_mapHeaders.insert(name, value);
    return true;
}

bool CRequestParser::StartBody()
{
    const auto length = m_request.m_mapHeaders.constFind(QStringLiteral("content-length"));
    const auto coding = m_request.m_mapHeaders.constFind(QStringLiteral("transfer-encoding"));
    const bool hasCoding = coding != m_request.m_mapHeaders.constEnd();
    // Only the single coding "chunked", compared without case, counts as chunked.
    m_request.m_bChunked = hasCoding && coding->trimmed().compare(QLatin1String("chunked"), Qt::CaseInsensitive) == 0;
    // Without Content-Length no body is read, whatever the transfer coding.
    m_request.m_bBodyExpected = length != m_request.m_mapHeaders.constEnd() && !length->isEmpty();
    // A value that ReadLength cannot read, such as "abc" or "-3", gives 0, and the request then
    // ends at its headers.
    m_request.m_cbBody = m_request.m_bBodyExpected ? ReadLength(length->toLatin1()) : 0;
    // A length together with any coding but plain chunked ("chunked, identity", "gzip", ...) would
    // store the coded bytes as the photo.
    if (m_request.m_bBodyExpected && hasCoding && !m_request.m_bChunked) {
        m_eState = StateError;
        return false;
    }
    // Chunked decoding starts only when there is also a positive length, because the length
    // decides where the body ends.
    if (m_request.m_cbBody <= 0)
        m_eState = StateDone;
    else
        m_eState = m_request.m_bChunked ? StateChunkSize : StateBody;
    return true;
}

bool CRequestParser::AddBody(const char* data, qsizetype size, const BodySink& sink)
{
    // Clamped to the bytes still owed, so the sink never receives bytes past Content-Length.
    const qint64 take = qMin<qint64>(size, m_request.m_cbBody - m_nBodyReceived);
    if (take > 0)
        sink(data, qsizetype(take));
    m_nBodyReceived += take;
    return m_nBodyReceived >= m_request.m_cbBody;
}

bool CRequestParser::SkipPlainBody(qint64 size)
{
    // Only a plain body can be skipped; a chunked one still has to be parsed for its framing.
    if (m_eState != StateBody)
        return false;
    m_nBodyReceived += qMin(size, m_request.m_cbBody - m_nBodyReceived);
    if (m_nBodyReceived < m_request.m_cbBody)
        return false;
    m_eState = StateDone;
    return true;
}

CRequestParser::EResult CRequestParser::Feed(const char* data, qsizetype size, qsizetype& consumed, QByteArray& body)
{
    // Collects the body in `body`, for callers that want it in memory.
    return Feed(data, size, consumed, [&body](const char* piece, qsizetype n) { body.append(piece, n); });
}

CRequestParser::EResult CRequestParser::Feed(const char* data, qsizetype size, qsizetype& consumed,
                                             const BodySink& sink)
{
    consumed = 0;
    qsizetype i = 0;
    // Records how far the input was read, up to and including the offending byte.
    auto fail = [&] {
        m_eState = StateError;
        consumed = i;
        return BadRequest;
    };
    while (i < size) {
        switch (m_eState) {
        case StateRequestLine:
        case StateHeader: {
            const char c = data[i++];
            // The cap covers the whole head across all its lines, CRs and line ends included.
            if (++m_nHeaderBytes > MaxHeaderBytes)
                return fail();
            // CRs are dropped wherever they appear, so a bare LF also ends a line.
            if (c == '\r')
                break;
            if (c != '\n') {
                if (m_line.size() >= MaxLine)
                    return fail();
                m_line.append(c);
                break;
            }
            // A blank first line also ends the head; the method stays empty and the dispatch
            // answers 501.
            if (m_line.isEmpty()) {
                if (!StartBody())
                    return fail();
                // The parser stops at the end of the head so the caller can choose where the body
                // goes before any body byte is read.
                consumed = i;
                return HeadersDone;
            }
            if (m_eState == StateRequestLine) {
                if (!ProcessRequestLine(m_line))
                    return fail();
                m_eState = StateHeader;
            } else if (!ProcessHeaderLine(m_line)) {
                return fail();
            }
            m_line.clear();
            break;
        }
        case StateBody: {
            // Bytes beyond the length are left unconsumed in the caller's buffer.
            const qsizetype take = qsizetype(qMin<qint64>(size - i, m_request.m_cbBody - m_nBodyReceived));
            const bool complete = AddBody(data + i, take, sink);
            i += take;
            if (complete) {
                m_eState = StateDone;
                consumed = i;
                return Done;
            }
            break;
        }
        case StateChunkSize:
        case StateChunkDataEnd:
        case StateTrailer: {
            const char c = data[i++];
            if (c == '\r')
                break;
            if (c != '\n') {
                // The CR LF after a chunk's data carries nothing else.
                if (m_line.size() >= MaxLine || m_eState == StateChunkDataEnd)
                    return fail();
                m_line.append(c);
                break;
            }
            if (m_eState == StateChunkDataEnd) {
                m_eState = StateChunkSize;
            } else if (m_eState == StateChunkSize) {
                // Chunk extensions after ';' are dropped: "1a;x=y" gives 26.
                QByteArray digits = m_line;
                const qsizetype ext = digits.indexOf(';');
                if (ext >= 0)
                    digits.truncate(ext);
                digits = TrimRight(TrimLeft(digits));
                // At most 15 hex digits, which is below 2^60 and cannot overflow qint64.
                if (digits.isEmpty() || digits.size() > 15)
                    return fail();
                qint64 chunk = 0;
                for (const char d : std::as_const(digits)) {
                    const int v = HexValue(d);
                    if (v < 0)
                        return fail();
                    chunk = chunk * 16 + v;
                }
                // Chunked and with a length, the two must tell the same end: a chunk that runs
                // past the length would be cut and stored short.
                if (chunk > m_request.m_cbBody - m_nBodyReceived)
                    return fail();
                m_nChunkLeft = chunk;
                // A zero chunk can only arrive while bytes are still owed; the trailer's closing
                // blank line then fails.
                m_eState = chunk == 0 ? StateTrailer : StateChunkData;
            } else if (m_line.isEmpty()) {
                // The last chunk came before Content-Length bytes did: the two framings disagree.
                return fail();
            }
            // Trailer lines that are not blank are read and thrown away.
            m_line.clear();
            break;
        }
        case StateChunkData: {
            const qsizetype take = qsizetype(qMin<qint64>(size - i, m_nChunkLeft));
            const bool complete = AddBody(data + i, take, sink);
            i += take;
            m_nChunkLeft -= take;
            if (complete) {
                // The body ends at the content length; what follows is not read.
                m_eState = StateDone;
                consumed = i;
                return Done;
            }
            // Each chunk's data must be followed by its own line end before the next size line.
            if (m_nChunkLeft == 0)
                m_eState = StateChunkDataEnd;
            break;
        }
        case StateDone:
            // Once a request is done, further bytes are left to the caller.
            consumed = i;
            return Done;
        case StateError:
            consumed = i;
            return BadRequest;
        }
    }
    // The input ran out mid-request; a partial line stays in m_line until the next call.
    consumed = i;
    if (m_eState == StateDone)
        return Done;
    return m_eState == StateError ? BadRequest : Incomplete;
}
