/*
 * Tests the HTTP photo service's startup. It binds the first free port of a sequence that steps by
 * two, publishes the port and the photo root in the shared data, reports each status change
 * through a signal, and clears upload leftovers before taking photos. Each test builds a temporary
 * data folder, may hold ports busy with plain listening servers, and calls Start on a fresh
 * service, sometimes twice on the same object. Limits are checked both as ReadLimits returns them
 * and as the listener receives them. A headless run of the built program is checked for its
 * printed status lines.
 */
#include "CTempDataFolder.h"
#include "http/CHttpService.h"
#include "http/CListenSocket.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
// An even port well above the ones the program tries by default, different for each run, and with
// its forty neighbours below the kernel's ephemeral range (32768 and up), where the outgoing
// connections of tests running alongside take their ports.
int FreeEvenBase()
{
    // bounded(6000) gives 0 to 5999, so the base runs from 20000 to 31998 in even steps, and base
    // + 40 reaches at most 32038.
    return 20000 + 2 * int(QRandomGenerator::global()->bounded(6000));
}

// Holds the port for as long as the returned server lives; dropping the pointer frees it again.
// EXPECT is used instead of ASSERT because gtest's fatal assertions only compile in functions that
// return void.
std::unique_ptr<QTcpServer> Occupy(int port)
{
    auto server = std::make_unique<QTcpServer>();
    EXPECT_TRUE(server->listen(QHostAddress::Any, quint16(port))) << port;
    return server;
}

// Turns the recorded statusChanged emissions into (status, port) pairs in emission order, so a
// whole sequence can be compared with one expectation.
QList<QPair<CHttpService::EStatus, int>> Changes(const QSignalSpy& spy)
{
    QList<QPair<CHttpService::EStatus, int>> list;
    for (const QList<QVariant>& args : spy)
        list.append({args[0].value<CHttpService::EStatus>(), args[1].toInt()});
    return list;
}
} // namespace

TEST(HttpService, TakesTheNextEvenPortWhenOneIsBusy)
{
    CTempDataFolder temp;
    const int base = FreeEvenBase();
    const auto busy = Occupy(base);
    CHttpService service(temp.Data().HttpPieces());
    QSignalSpy spy(&service, &CHttpService::statusChanged);
    // Start returns true once it listens; base is held by the test, so the service moves on to
    // base + 2.
    ASSERT_TRUE(service.Start(base));
    EXPECT_EQ(service.Status(), CHttpService::Started);
    EXPECT_EQ(service.Port(), base + 2);
    EXPECT_EQ(temp.Data().Http().Port(), base + 2);
    // With no path set, the root is the images folder, published in cleaned form and created by
    // Start.
    EXPECT_EQ(temp.Data().Http().Root(), QDir::cleanPath(temp.Data().Folders().Images()));
    EXPECT_TRUE(QFileInfo(temp.Data().Folders().Images()).isDir());
    // The port travels with the signal only once the service has started; the Starting emission
    // carries 0.
    EXPECT_EQ(Changes(spy), (QList<QPair<CHttpService::EStatus, int>>{{CHttpService::Starting, 0},
                                                                      {CHttpService::Started, base + 2}}));
}

TEST(HttpService, AllTwentyOneTriesBusyIsAStartupError)
{
    CTempDataFolder temp;
    const int base = FreeEvenBase();
    std::vector<std::unique_ptr<QTcpServer>> busy;
    // Occupies base, base + 2, up to base + 40: (40 / 2) + 1 = 21 ports, every port Start tries
    // from this base.
    for (int port = base; port <= base + 40; port += 2)
        busy.push_back(Occupy(port));
    CHttpService service(temp.Data().HttpPieces());
    EXPECT_FALSE(service.Start(base));
    EXPECT_EQ(service.Status(), CHttpService::StartupErrors);
    // A failed bind leaves the published port at 0, but the root was set before the ports were
    // tried, so it stays.
    EXPECT_EQ(temp.Data().Http().Port(), 0);
    EXPECT_FALSE(temp.Data().Http().Root().isEmpty());
    busy.pop_back(); // base + 40 free again: the last try
    // The same service can be started again after a failure; only the last port of the sequence is
    // free now, so that is the one it gets.
    EXPECT_TRUE(service.Start(base));
    EXPECT_EQ(service.Port(), base + 40);
}

TEST(HttpService, PhotoRootIsCreatedOneLevelDeepOnly)
{
    CTempDataFolder temp;
    CHttpService service(temp.Data().HttpPieces());
    const QString deep = temp.FilePath(QStringLiteral("missing/Photos"));
    // The parent folder 'missing' does not exist, and Start creates the root only when its parent
    // is already there.
    temp.Data().Settings().Set(EParam::HttpPath, deep);
    QSignalSpy spy(&service, &CHttpService::statusChanged);
    EXPECT_FALSE(service.Start(FreeEvenBase()));
    EXPECT_EQ(service.Status(), CHttpService::RootFailed);
    EXPECT_EQ(temp.Data().Http().Port(), 0);
    // After RootFailed nothing is published: the port stays 0 and the root is cleared.
    EXPECT_TRUE(temp.Data().Http().Root().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(deep));
    // RootFailed is the last emission, and it carries no port.
    EXPECT_EQ(Changes(spy).last(), qMakePair(CHttpService::RootFailed, 0));

    const QString shallow = temp.FilePath(QStringLiteral("Photos"));
    temp.Data().Settings().Set(EParam::HttpPath, shallow);
    // A root whose parent exists is created, and a second Start on the object that failed before
    // now succeeds.
    EXPECT_TRUE(service.Start(FreeEvenBase()));
    EXPECT_EQ(temp.Data().Http().Root(), shallow);
    EXPECT_TRUE(QFileInfo(shallow).isDir());
}

TEST(HttpService, DefaultSequenceStartsAt80ThenAt8080)
{
    CTempDataFolder temp;
    // Where this user may bind port 80 the service takes it; elsewhere it falls back to 8080.
    int expected = 8080;
    {
        // The probe closes at the end of this block, before Occupy takes the expected port, so the
        // two never compete for it.
        QTcpServer probe;
        if (probe.listen(QHostAddress::Any, 80))
            expected = 80;
    }
    // Whichever first port applies is held busy, so the default sequence has to step on by two, to
    // 82 or to 8082.
    std::unique_ptr<QTcpServer> busy = Occupy(expected);
    CHttpService service(temp.Data().HttpPieces());
    // Start with no argument uses the default sequence rather than a given base.
    ASSERT_TRUE(service.Start());
    EXPECT_EQ(service.Port(), expected + 2);
}

// Uploads and the patient copies of the photo road write beside their target under one kind of
// name; what a kill left of either is gone before the service takes a photo.
TEST(HttpService, LeftoversOfCutUploadsAndCopiesAreRemovedAtStart)
{
    CTempDataFolder temp;
    // Names made of .upload- and six letters or digits, at several depths and under different top
    // folders; all must be gone once Start returns.
    const QStringList ours = {
        QStringLiteral("Images/cam/.upload-Ab12Cd"), QStringLiteral("Images/.upload-zzzzzz"),
        QStringLiteral("Tmp/.upload-000000"),        QStringLiteral("Images/cam/day/.upload-q1W2e3"),
        QStringLiteral("Patient/.upload-Ab12Cd"),    QStringLiteral("Patient/Alice/.upload-SVYKlk")};
    // Near misses that must survive: a longer suffix after .upload-, the same prefix without its
    // dot, and an ordinary photo.
    const QStringList kept = {QStringLiteral("Images/cam/.upload-notes.txt"),
                              QStringLiteral("Images/cam/upload-Ab12Cd"), QStringLiteral("Patient/Alice/old0.jpg")};
    for (const QString& name : ours + kept) {
        // Parent folders are made first; opening for writing creates an empty file, which is
        // closed when the QFile leaves scope.
        QDir().mkpath(QFileInfo(temp.FilePath(name)).path());
        QFile file(temp.FilePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(name);
    }
    CHttpService service(temp.Data().HttpPieces());
    // The cleanup happens inside Start, so the files can be checked right after it returns.
    ASSERT_TRUE(service.Start(FreeEvenBase()));
    for (const QString& name : ours)
        EXPECT_FALSE(QFileInfo::exists(temp.FilePath(name))) << qPrintable(name);
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(temp.FilePath(name))) << qPrintable(name);
}

TEST(HttpService, LimitsComeFromTheSettings)
{
    CTempDataFolder temp;
    const CListenSocket::SLimits defaults;
    // With nothing stored, the limits read equal the default-constructed ones in the fields
    // compared.
    const CListenSocket::SLimits unset = CHttpService::ReadLimits(temp.Data().Settings());
    EXPECT_EQ(unset.maxBodyBytes, defaults.maxBodyBytes);
    EXPECT_EQ(unset.maxConnections, defaults.maxConnections);
    CMainData& data = temp.Data();
    data.Settings().SetInt(EParam::HttpMaxBodyMB, 3);
    data.Settings().SetInt(EParam::HttpIdleSeconds, 7);
    // These keys are set by their string name rather than an EParam value, and ReadLimits picks
    // them up just the same.
    data.Settings().SetInt(QStringLiteral("HttpHeadSeconds"), 9);
    data.Settings().SetInt(QStringLiteral("HttpMinBodyRate"), 1000);
    data.Settings().SetInt(QStringLiteral("HttpMaxConnections"), 40);
    data.Settings().SetInt(QStringLiteral("HttpMaxConnectionsPerPeer"), -1); // not a limit: the default stays
    const CListenSocket::SLimits set = CHttpService::ReadLimits(data.Settings());
    // Megabytes become bytes, 3 * 1024 * 1024 = 3145728, and seconds become milliseconds, 7 to
    // 7000 and 9 to 9000; the rate and the connection count pass through unchanged.
    EXPECT_EQ(set.maxBodyBytes, 3 * 1024 * 1024);
    EXPECT_EQ(set.idleMs, 7000);
    EXPECT_EQ(set.headMs, 9000);
    EXPECT_EQ(set.minBodyRate, 1000);
    EXPECT_EQ(set.maxConnections, 40);
    EXPECT_EQ(set.maxPerPeer, defaults.maxPerPeer);
    // The service listens with them.
    CHttpService service(data.HttpPieces());
    ASSERT_TRUE(service.Start(FreeEvenBase()));
    // The listener the service creates carries the limits from the settings, not the defaults.
    EXPECT_EQ(service.Listener()->Limits().maxConnections, 40);
    EXPECT_EQ(service.Listener()->Limits().idleMs, 7000);
}

TEST(HttpService, StatusLines)
{
    // Only the Started line includes a port.
    EXPECT_EQ(CHttpService::StatusLine(CHttpService::Starting, 0), "Service Status: Starting up...");
    EXPECT_EQ(CHttpService::StatusLine(CHttpService::Started, 8080), "Service Status: Started Port: 8080");
    EXPECT_EQ(CHttpService::StatusLine(CHttpService::StartupErrors, 0), "Service Status: Startup errors");
    EXPECT_EQ(CHttpService::StatusLine(CHttpService::RootFailed, 0),
              "Service Status: Failed to create HTTP root directory");
}

TEST(HttpServiceHeadless, PrintsOneLinePerChange)
{
    // An empty home folder for the child process, removed when the test ends.
    QTemporaryDir home;
    const int base = FreeEvenBase();
    const auto busy = Occupy(base);
    QProcess process;
    // stdout and stderr arrive on one channel, so the status lines are found whichever stream
    // carries them.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The test holds base busy and passes base as the port, so the program must report base + 2.
    process.start(QStringLiteral(QM_BINARY_DIR "/src/quillmark"),
                  {QStringLiteral("--headless"), QStringLiteral("--lang"), QStringLiteral("en"),
                   QStringLiteral("--home"), home.path(), QStringLiteral("--http-port"), QString::number(base)});
    QByteArray out;
    const QByteArray started = "Service Status: Started Port: " + QByteArray::number(base + 2) + "\n";
    // The predicate keeps appending what the process wrote and gives up early once the process has
    // exited, so a crash fails at once instead of after 30 seconds; the output is printed on
    // failure.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            out += process.readAll();
            return out.contains(started) || process.state() == QProcess::NotRunning;
        },
        30000))
        << out.constData();
    process.terminate();
    EXPECT_TRUE(process.waitForFinished(10000));
    // Collects what arrived between the last poll and the exit.
    out += process.readAll();
    const qsizetype starting = out.indexOf("Service Status: Starting up...\n");
    EXPECT_GE(starting, 0) << out.constData();
    // indexOf returns -1 when a line is absent, so these two checks need both lines present and
    // the Starting line printed first.
    EXPECT_GT(out.indexOf(started), starting) << out.constData();
}
