#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QStringList>

// Real clients for the service under test, run from the test's own event loop so the server
// (in the same thread) keeps working while they wait.
namespace HttpTestClient {
struct SReply
{
    QByteArray raw;
    QByteArray head; // up to and without the empty line
    QByteArray body;
    QByteArray statusLine;
    bool closedByServer = false;

    QByteArray Header(const QByteArray& name) const;
    // Header names in the order they came.
    QList<QByteArray> HeaderNames() const;
};

// Connects from `from`, writes the pieces one after another (each one sent and the server given
// time to read it before the next), then reads until the server closes.
SReply Exchange(quint16 port, const QList<QByteArray>& pieces, const QHostAddress& from = QHostAddress::LocalHost,
                int timeoutMs = 15000);
SReply Parse(const QByteArray& raw);

struct SCurl
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
// Runs curl (always against 127.0.0.1) and waits for it while serving events.
SCurl Curl(const QStringList& args, int timeoutMs = 60000);
} // namespace HttpTestClient
