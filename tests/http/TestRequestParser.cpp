/*
 * Tests the incremental HTTP request parser. Bytes go in through Feed, which reports how many it
 * used, appends decoded body bytes to the caller's buffer and returns Incomplete, HeadersDone,
 * Done or BadRequest. The Parse helper feeds a request in pieces, as a socket would, so the same
 * input can be checked at every cut. The cases cover the request line, percent decoding of the
 * path, duplicate headers, Content-Length read as atoi reads it, chunked bodies that must agree
 * with Content-Length, a plain body the caller moves past the parser, and size limits.
 */
#include "http/CRequestParser.h"

#include <gtest/gtest.h>

namespace {
// The outcome of one parse: the last result, the parsed request and all body bytes Feed handed
// out.
struct SParsed
{
    // Starts as Incomplete, which is also what an empty input leaves, because no Feed call
    // happens.
    CRequestParser::EResult result = CRequestParser::Incomplete;
    CRequest request;
    QByteArray body;
};

// Feeds `bytes` in pieces cut at `cuts` (ascending offsets), as the socket would hand them over.
SParsed Parse(const QByteArray& bytes, const QList<qsizetype>& cuts = {})
{
    CRequestParser parser;
    SParsed out;
    QList<qsizetype> bounds = cuts;
    // The end of the input is the last bound, so with no cuts the whole request is one piece.
    bounds.append(bytes.size());
    qsizetype start = 0;
    for (const qsizetype end : bounds) {
        qsizetype pos = start;
        // Feed can stop before the end of a piece, for instance at the end of the headers, so the
        // rest of the piece is fed again.
        while (pos < end) {
            qsizetype used = 0;
            out.result = parser.Feed(bytes.constData() + pos, end - pos, used, out.body);
            pos += used;
            // HeadersDone on a request with nothing left to read is a finished request; when a
            // body is still expected the loop keeps feeding.
            if (out.result == CRequestParser::HeadersDone && parser.IsDone())
                out.result = CRequestParser::Done;
            if (out.result == CRequestParser::Done || out.result == CRequestParser::BadRequest)
                break;
            // Incomplete moves on to the next piece, starting at the current piece's end, so the
            // helper relies on Feed having taken every byte of the piece whenever it asks for
            // more.
            if (out.result == CRequestParser::Incomplete)
                break;
        }
        // A final result stops the outer loop too; otherwise the next piece would go to a parser
        // that has already finished.
        if (out.result == CRequestParser::Done || out.result == CRequestParser::BadRequest)
            break;
        start = end;
    }
    out.request = parser.Request();
    return out;
}
} // namespace

TEST(RequestParser, SameResultWhereverTheBytesAreCut)
{
    // The chunked body, 4 + 7 = 11 bytes, agrees with Content-Length 11; ChunkedBodies shows that
    // a mismatch is refused.
    const QByteArray request = "PUT /cam/a%20b.jpg?x=1 HTTP/1.1\r\nHost: pc\r\nContent-Length: 11\r\n"
                               "Transfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n7\r\nefghijk\r\n0\r\n\r\n";
    const SParsed whole = Parse(request);
    ASSERT_EQ(whole.result, CRequestParser::Done);
    EXPECT_EQ(whole.body, "abcdefghijk");
    // The query is split off and the path is percent-decoded, so %20 becomes a space.
    EXPECT_EQ(whole.request.m_strURL, "/cam/a b.jpg");
    for (qsizetype a = 1; a < request.size(); ++a) {
        // b steps by 7 to keep the run short; b may equal a, which makes the middle piece empty.
        for (qsizetype b = a; b < request.size(); b += 7) {
            const SParsed cut = Parse(request, {a, b});
            ASSERT_EQ(cut.result, CRequestParser::Done) << a << " " << b;
            ASSERT_EQ(cut.body, whole.body) << a << " " << b;
            ASSERT_EQ(cut.request.m_strURL, whole.request.m_strURL);
            // The headers must not depend on where the lines were cut either.
            ASSERT_EQ(cut.request.m_mapHeaders, whole.request.m_mapHeaders);
        }
    }
}

TEST(RequestParser, RequestLineForms)
{
    struct SCase
    {
        const char* line;
        const char* method;
        const char* url;
        const char* version;
        const char* args;
    };
    // Runs of spaces separate the fields, a missing version stays empty, the method keeps its
    // case, and only the first '?' splits the path from the arguments. A line of one word still
    // completes, with every field empty. %3F decoded in the path does not split it, because the
    // split comes before decoding.
    const SCase cases[] = {
        {"GET /a.jpg HTTP/1.1", "GET", "/a.jpg", "HTTP/1.1", ""},
        {"GET    /a.jpg    HTTP/1.0", "GET", "/a.jpg", "HTTP/1.0", ""},
        {"GET /a.jpg  ", "GET", "/a.jpg", "", ""},
        {"get /x?y=1?z HTTP/1.1", "get", "/x", "HTTP/1.1", "y=1?z"},
        {"GARBAGE", "", "", "", ""},
        {"GET /a%3Fb.jpg HTTP/1.1", "GET", "/a?b.jpg", "HTTP/1.1", ""},
    };
    for (const SCase& c : cases) {
        // A blank line follows the request line, so each case finishes without a body.
        const SParsed p = Parse(QByteArray(c.line) + "\r\n\r\n");
        ASSERT_EQ(p.result, CRequestParser::Done) << c.line;
        EXPECT_EQ(p.request.m_strMethod, QLatin1String(c.method)) << c.line;
        EXPECT_EQ(p.request.m_strURL, QLatin1String(c.url)) << c.line;
        EXPECT_EQ(p.request.m_strVersion, QLatin1String(c.version)) << c.line;
        EXPECT_EQ(p.request.m_strArgs, QLatin1String(c.args)) << c.line;
    }
}

TEST(RequestParser, PercentDecoding)
{
    struct SCase
    {
        QByteArray url;
        bool ok;
        QString decoded;
    };
    // Valid escapes decode, %% stands for one percent sign, and dots decoded from %2e are not
    // collapsed. A % without two hex digits after it makes the request bad.
    const SCase cases[] = {
        {"/a%20b.jpg", true, QStringLiteral("/a b.jpg")},
        {"/cam%2Fx.jpg", true, QStringLiteral("/cam/x.jpg")},
        // The byte 0xE4 alone is not UTF-8: read as Latin-1.
        {"/%e4.jpg", true, QStringLiteral("/\u00e4.jpg")},
        {"/%C3%A4.jpg", true, QStringLiteral("/\u00e4.jpg")},
        {"/100%%.jpg", true, QStringLiteral("/100%.jpg")},
        {"/%2e%2e/a.txt", true, QStringLiteral("/../a.txt")},
        {"/a%", false, {}},
        {"/a%4", false, {}},
        {"/a%zz.jpg", false, {}},
        {"/a%4g.jpg", false, {}},
    };
    for (const SCase& c : cases) {
        const SParsed p = Parse("GET " + c.url + " HTTP/1.1\r\n\r\n");
        if (!c.ok) {
            EXPECT_EQ(p.result, CRequestParser::BadRequest) << c.url.constData();
            continue;
        }
        ASSERT_EQ(p.result, CRequestParser::Done) << c.url.constData();
        EXPECT_EQ(p.request.m_strURL, c.decoded) << c.url.constData();
    }
}

TEST(RequestParser, HeadersAreCaseInsensitiveAndTheLaterOneWins)
{
    // Header names match whatever their case, the later X-A value replaces the earlier one, and
    // the line without a colon is dropped, which leaves two headers.
    const SParsed p = Parse("PUT /a HTTP/1.1\r\nCONTENT-LENGTH: 3\r\nX-A:  one \r\nx-a: two\r\nno colon here\r\n"
                            "\r\nabcdef");
    ASSERT_EQ(p.result, CRequestParser::Done);
    // Content-Length 3 ends the body after three bytes, and the three bytes after them are left
    // unread.
    EXPECT_EQ(p.request.m_cbBody, 3);
    EXPECT_EQ(p.body, "abc"); // cut at Content-Length, the rest ignored
    // The lookup uses a lowercase name and still finds the header sent as X-A, with the later
    // value.
    EXPECT_EQ(p.request.Header(QStringLiteral("x-a")), "two");
    EXPECT_EQ(p.request.m_mapHeaders.size(), 2);
}

TEST(RequestParser, ContentLengthReadAsAtoiDoes)
{
    struct SCase
    {
        const char* value;
        qint64 length;
        bool expected;
    };
    // Leading spaces are skipped and reading stops at the first non-digit, so '  7abc' gives 7.
    // Text or a minus sign gives 0 but still counts as a body expected. Only an empty value means
    // no body, and a value too large is capped at 2^60.
    const SCase cases[] = {{"12", 12, true},
                           {"  7abc", 7, true},
                           {"abc", 0, true},
                           {"-5", 0, true},
                           {"+4", 4, true},
                           {"", 0, false},
                           {"99999999999999999999999", qint64(1) << 60, true}};
    for (const SCase& c : cases) {
        CRequestParser parser;
        QByteArray body;
        qsizetype used = 0;
        const QByteArray bytes = QByteArray("PUT /a HTTP/1.1\r\nContent-Length:") + c.value + "\r\n\r\n";
        // One Feed carries the whole head, and with no body bytes after it the result is
        // HeadersDone, not Done.
        EXPECT_EQ(parser.Feed(bytes.constData(), bytes.size(), used, body), CRequestParser::HeadersDone);
        EXPECT_EQ(parser.Request().m_cbBody, c.length) << c.value;
        EXPECT_EQ(parser.Request().m_bBodyExpected, c.expected) << c.value;
        // A request is finished at the headers exactly when its length is zero.
        EXPECT_EQ(parser.IsDone(), c.length == 0) << c.value;
    }
}

TEST(RequestParser, ChunkedBodies)
{
    // 70000 bytes, more than 65536; its chunk size below is written in hex as 11170, that is 65536
    // + 4096 + 256 + 112 = 70000.
    const QByteArray big(70000, 'x');
    struct SCase
    {
        const char* name;
        QByteArray headers;
        QByteArray body;
        CRequestParser::EResult result;
        QByteArray decoded;
    };
    // Only 'chunked' on its own together with a Content-Length is accepted. Another coding, a list
    // of codings, or two different lengths make the request bad, while repeating the same length
    // is fine. A chunk that runs past the length is refused before any of it is handed out. Data
    // already handed out stays in the body when a later check fails, as the last two cases show.
    const SCase cases[] = {
        {"exact", "Content-Length: 6\r\nTransfer-Encoding: Chunked\r\n", "3\r\nabc\r\n3;ext=1\r\ndef\r\n0\r\n\r\n",
         CRequestParser::Done, "abcdef"},
        // Data that looks like framing is data: only the chunk sizes count.
        {"lookalike", "Content-Length: 9\r\nTransfer-Encoding: chunked\r\n", "9\r\n\r\n4\r\nabcd\r\n0\r\n\r\n",
         CRequestParser::Done, "\r\n4\r\nabcd"},
        {"64 KiB and more", "Content-Length: 70000\r\nTransfer-Encoding: chunked\r\n",
         "11170\r\n" + big + "\r\n0\r\n\r\n", CRequestParser::Done, big},
        // Ambiguous framing is refused before a byte of the body is handed out.
        {"chunk past the length", "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n", "5\r\nabcde\r\n0\r\n\r\n",
         CRequestParser::BadRequest, ""},
        {"chunked, identity", "Content-Length: 8\r\nTransfer-Encoding: chunked, identity\r\n", "3\r\nabc\r\n0\r\n\r\n",
         CRequestParser::BadRequest, ""},
        {"other coding", "Content-Length: 5\r\nTransfer-Encoding: gzip\r\n", "abcde", CRequestParser::BadRequest, ""},
        {"two lengths", "Content-Length: 3\r\nContent-Length: 5\r\n", "abcde", CRequestParser::BadRequest, ""},
        {"one length twice", "Content-Length: 3\r\nContent-Length:  3\r\n", "abc", CRequestParser::Done, "abc"},
        {"trailer", "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n", "3\r\nabc\r\n0\r\nX-T: 1\r\n\r\n",
         CRequestParser::Done, "abc"},
        {"no content length: no body", "Transfer-Encoding: chunked\r\n", "3\r\nabc\r\n0\r\n\r\n", CRequestParser::Done,
         ""},
        {"bad size", "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n", "zz\r\nabc\r\n", CRequestParser::BadRequest,
         ""},
        {"no CR LF after data", "Content-Length: 6\r\nTransfer-Encoding: chunked\r\n", "3\r\nabcX\r\n",
         CRequestParser::BadRequest, "abc"},
        {"last chunk too early", "Content-Length: 9\r\nTransfer-Encoding: chunked\r\n", "3\r\nabc\r\n0\r\n\r\n",
         CRequestParser::BadRequest, "abc"},
    };
    for (const SCase& c : cases) {
        // Every case is one PUT whose extra headers come from the case, fed in a single piece.
        const SParsed p = Parse("PUT /a.jpg HTTP/1.1\r\n" + c.headers + "\r\n" + c.body);
        // The body is compared for bad requests too, because some bytes may already have left the
        // parser.
        EXPECT_EQ(p.result, c.result) << c.name;
        EXPECT_EQ(p.body, c.decoded) << c.name;
    }
}

TEST(RequestParser, IncompleteUntilTheBodyIsThere)
{
    // No blank line yet, so the headers are not finished.
    EXPECT_EQ(Parse("GET /a HTTP/1.1\r\nHost: x\r\n").result, CRequestParser::Incomplete);
    // Three of the five body bytes are present, so the parser is still waiting.
    EXPECT_EQ(Parse("PUT /a HTTP/1.1\r\nContent-Length: 5\r\n\r\nabc").result, CRequestParser::Incomplete);
    // An empty first line ends the header block: a request without method, answered 501 later.
    const SParsed empty = Parse("\r\n");
    EXPECT_EQ(empty.result, CRequestParser::Done);
    EXPECT_TRUE(empty.request.m_strMethod.isEmpty());
}

TEST(RequestParser, APlainBodyCanBeMovedPastTheParser)
{
    // The socket moves the body into the file itself and only tells the parser how much.
    CRequestParser parser;
    // The headers, then the first three of ten body bytes.
    const QByteArray head = "PUT /a HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc";
    qsizetype used = 0;
    QByteArray body;
    EXPECT_EQ(parser.PlainBodyLeft(), -1);
    // The first Feed stops at the end of the headers, and used tells where the body begins.
    ASSERT_EQ(parser.Feed(head.constData(), head.size(), used, body), CRequestParser::HeadersDone);
    // The parser takes the three body bytes, leaving 10 - 3 = 7 for the caller to move itself.
    ASSERT_EQ(parser.Feed(head.constData() + used, head.size() - used, used, body), CRequestParser::Incomplete);
    EXPECT_EQ(parser.PlainBodyLeft(), 7);
    // Skipping 4 of the 7 does not finish the body, so it returns false and 3 remain.
    EXPECT_FALSE(parser.SkipPlainBody(4));
    EXPECT_EQ(parser.PlainBodyLeft(), 3);
    // The skip that reaches the length returns true and completes the request.
    EXPECT_TRUE(parser.SkipPlainBody(3));
    EXPECT_TRUE(parser.IsDone());
    EXPECT_EQ(parser.BodyReceived(), 10);
    EXPECT_EQ(parser.PlainBodyLeft(), -1);
    // Once the request is done, further skips return false and add nothing to the count.
    EXPECT_FALSE(parser.SkipPlainBody(5));
    EXPECT_EQ(parser.BodyReceived(), 10);
    // A chunked body is decoded by the parser, never moved past it.
    CRequestParser chunked;
    const QByteArray chunkedHead = "PUT /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    ASSERT_EQ(chunked.Feed(chunkedHead.constData(), chunkedHead.size(), used, body), CRequestParser::HeadersDone);
    // -1 here means there is no plain body to move, even though the headers are complete.
    EXPECT_EQ(chunked.PlainBodyLeft(), -1);
}

TEST(RequestParser, OversizedLinesAreRefused)
{
    // MaxLine + 10 characters in the path alone make the request line longer than the limit.
    EXPECT_EQ(Parse("GET /" + QByteArray(CRequestParser::MaxLine + 10, 'a') + " HTTP/1.1\r\n\r\n").result,
              CRequestParser::BadRequest);
    QByteArray many = "GET / HTTP/1.1\r\n";
    // Each header line is short, about 30 bytes, so refusing 3000 of them shows a bound on the
    // header block as a whole rather than on single lines.
    for (int i = 0; i < 3000; ++i)
        many += "X-Header-" + QByteArray::number(i) + ": some value here\r\n";
    EXPECT_EQ(Parse(many + "\r\n").result, CRequestParser::BadRequest);
}
