/*
 * Test-side HTTP clients. Exchange opens a raw TCP connection, sends the request in pieces and
 * gathers everything the server sends until it closes. Parse then splits that into head, body and
 * status line, and SReply's header lookups read the head. Curl runs the curl program as a child
 * process. Both wait with QTest::qWaitFor, which keeps processing events, so a server in the same
 * thread goes on working.
 */
#include "HttpTestClient.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTcpSocket>
#include <QTest>

namespace HttpTestClient {

QByteArray SReply::Header(const QByteArray& name) const
{
    // Lines split on '\n' keep their '\r', which trimmed() removes from the value. The status line
    // has no colon and is skipped. The first name that matches without regard to case wins, and a
    // missing header gives an empty array.
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

QList<QByteArray> SReply::HeaderNames() const
{
    QList<QByteArray> names;
    const QList<QByteArray> lines = head.split('\n');
    // Starts at 1 to skip the status line; names keep their original case.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            names.append(lines[i].left(colon));
    }
    return names;
}

SReply Parse(const QByteArray& raw)
{
    SReply reply;
    reply.raw = raw;
    const qsizetype end = raw.indexOf("\r\n\r\n");
    // Without an empty line the whole input becomes the body, and head and statusLine stay empty.
    if (end < 0) {
        reply.body = raw;
        return reply;
    }
    reply.head = raw.left(end);
    reply.body = raw.mid(end + 4);
    // The status line runs up to the first CRLF, or is the whole head when it has a single line.
    reply.statusLine = reply.head.left(reply.head.indexOf("\r\n") < 0 ? reply.head.size() : reply.head.indexOf("\r\n"));
    return reply;
}

SReply Exchange(quint16 port, const QList<QByteArray>& pieces, const QHostAddress& from, int timeoutMs)
{
    QTcpSocket socket;
    if (from != QHostAddress::LocalHost)
        socket.bind(from);
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket.connectToHost(QHostAddress::LocalHost, port);
    QByteArray received;
    // Data only arrives while qWaitFor processes events, so connecting here, before any wait,
    // catches all of it.
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
    if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, timeoutMs))
        return {};
    for (const QByteArray& piece : pieces) {
        if (socket.state() != QAbstractSocket::ConnectedState)
            break;
        socket.write(piece);
        // Sending stops if a piece is not flushed within the timeout.
        if (!QTest::qWaitFor([&] { return socket.bytesToWrite() == 0; }, timeoutMs))
            break;
        // Let the server read this piece on its own before the next one goes out.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    SReply reply;
    reply.closedByServer =
        QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
    received += socket.readAll();
    const bool closed = reply.closedByServer;
    // Parse builds a new SReply, so the close flag is saved before and restored after.
    reply = Parse(received);
    reply.closedByServer = closed;
    return reply;
}

SCurl Curl(const QStringList& args, int timeoutMs)
{
    QProcess process;
    // --max-time takes whole seconds: 60000 gives 60, and anything under 1000 gives 0.
    process.start(QStringLiteral("curl"),
                  QStringList{QStringLiteral("-s"), QStringLiteral("--max-time"), QString::number(timeoutMs / 1000)} +
                      args);
    SCurl result;
    if (!process.waitForStarted(5000))
        return result;
    // Allows 5 seconds more than curl's own limit before killing it.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs + 5000)) {
        process.kill();
        process.waitForFinished(5000);
        return result;
    }
    // -1 marks a crash, and stays the value when curl did not start or was killed.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace HttpTestClient
