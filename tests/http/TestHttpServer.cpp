#include "HttpTestClient.h"

#include "CTempDataFolder.h"
#include "app/CMainData.h"
#include "base/CClock.h"
#include "core/IPeerPolicy.h"
#include "db/CTablePatient.h"
#include "http/CHttpDate.h"
#include "http/CListenSocket.h"
#include "http/CRequestHandler.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QNetworkInterface>
#include <QProcess>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTest>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace HttpTestClient;

namespace {
// Tests that add addresses to loopback run only in a private namespace, where nothing else is up.
bool OnlyLoopbackIsUp()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        const auto flags = iface.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && !flags.testFlag(QNetworkInterface::IsLoopBack))
            return false;
    }
    return true;
}

const QDateTime kNow(QDate(2024, 1, 31), QTime(9, 30, 15));
// The last header of every answer and the empty line after it.
const QByteArray kEnd = "Connection: close\r\n\r\n";

struct SNotice
{
    QString text;
    EPhotoChange code;
    bool operator==(const SNotice& o) const { return text == o.text && code == o.code; }
};

// The program's peer rule unless a test sets its own.
class CTestPeers final : public IPeerPolicy
{
public:
    explicit CTestPeers(const IPeerPolicy& program) : m_program(program) {}
    EPeer Classify(const QHostAddress& peer) const override
    {
        if (!m_rule)
            return m_program.Classify(peer);
        if (!m_rule(peer))
            return EPeer::Refused;
        return peer.isLoopback() ? EPeer::ThisPc : EPeer::Other;
    }
    std::function<bool(const QHostAddress&)> m_rule;

private:
    const IPeerPolicy& m_program;
};

// The service's own handler, with a hook on the worker thread just before an upload is committed.
class CTestHandler final : public CRequestHandler
{
public:
    using CRequestHandler::CRequestHandler;
    bool CommitUpload(CUploadFile& file) override
    {
        if (m_beforeCommit)
            m_beforeCommit();
        return CRequestHandler::CommitUpload(file);
    }
    void StartResponse(const CRequest& request, CResponse& response) override
    {
        CRequestHandler::StartResponse(request, response);
        if (m_afterHead)
            m_afterHead();
    }
    std::function<void()> m_beforeCommit;
    // Runs once an answer's head is written, before anything of it is sent.
    std::function<void()> m_afterHead;
};

class HttpServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CClock::SetNowOverride([] { return kNow; });
        QDir app(m_temp.Path());
        app.mkpath(QStringLiteral("Images/cam"));
        app.mkpath(QStringLiteral("Tmp"));
        m_handler = std::make_unique<CTestHandler>(Data().PhotoRoad(), Data().Photos(), Data().Cameras(),
                                                   Data().TrashRecords());
        m_handler->Folders().Configure(Path(QStringLiteral("Patient")), Path(QStringLiteral("Images")),
                                       Path(QStringLiteral("Tmp")));
        m_handler->Folders().m_strServerName = QStringLiteral("testhost");
        m_listen = std::make_unique<CListenSocket>(*m_handler, m_peers);
        QObject::connect(&Data().Photos(), &CPhotoNotifier::cameraPhotoChanged, &m_deviceWnd,
                         [this](const QString& path, EPhotoChange change) {
                             m_device.append({path, change});
                         });
        QObject::connect(&Data().Photos(), &CPhotoNotifier::patientPhotoChanged, &m_patientWnd,
                         [this](const QString& path, const QString& id, EPhotoChange change) {
                             m_patient.append({path + QLatin1Char('|') + id, change});
                         });
        Restart();
    }
    void TearDown() override
    {
        m_listen.reset();
        CClock::Reset();
    }
    // Listens again on a free port, with the limits of m_limits.
    void Restart()
    {
        m_listen->SetLimits(m_limits);
        m_listen->m_nPort = 0;
        ASSERT_TRUE(m_listen->Start());
        m_port = m_listen->serverPort();
    }
    CMainData& Data() { return m_temp.Data(); }
    QString Path(const QString& relative) const { return m_temp.Path() + QLatin1Char('/') + relative; }
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    SReply Send(const QByteArray& request) { return Exchange(m_port, {request}); }
    SReply Get(const QByteArray& url) { return Send("GET " + url + " HTTP/1.1\r\nHost: pc\r\n\r\n"); }
    SReply Put(const QByteArray& url, const QByteArray& body)
    {
        return Send("PUT " + url + " HTTP/1.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
                    body);
    }
    SReply Delete(const QByteArray& url) { return Send("DELETE " + url + " HTTP/1.1\r\n\r\n"); }
    QString Url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }
    // The head every answer starts with.
    static QByteArray Head(const char* status)
    {
        return QByteArray("HTTP/1.1 ") + status +
               "\r\nServer: MS-MFC-HttpSvr/1.1\r\nDate: " + CHttpDate::Format(kNow).toLatin1() + "\r\n";
    }
    void BindPatient(const QString& name, const QString& device = QStringLiteral("cam"))
    {
        CTablePatient patient(Data().Database());
        patient.m_strID = QStringLiteral("20240131001");
        patient.m_strName = name;
        patient.m_strBindDevice = device;
        ASSERT_TRUE(patient.Add());
    }
    CTablePatient LoadPatient()
    {
        CTablePatient patient(Data().Database());
        EXPECT_TRUE(patient.Load(QStringLiteral("20240131001")));
        return patient;
    }

    // Holds every upload's commit on its worker thread until the test lets it go; `entered`
    // counts the commits waiting there, each with its whole body in.
    void HoldCommits()
    {
        m_handler->m_beforeCommit = [this] {
            m_entered.release();
            m_release.acquire();
        };
    }
    // A client that keeps its connection while the test looks at the server.
    struct SClient
    {
        QTcpSocket socket;
        QByteArray received;
    };
    std::unique_ptr<SClient> Open(const QByteArray& request, const QHostAddress& from = QHostAddress::LocalHost)
    {
        auto client = std::make_unique<SClient>();
        SClient* raw = client.get();
        QObject::connect(&raw->socket, &QTcpSocket::readyRead, [raw] { raw->received += raw->socket.readAll(); });
        if (from != QHostAddress::LocalHost) {
            EXPECT_TRUE(raw->socket.bind(from));
        }
        raw->socket.connectToHost(QHostAddress::LocalHost, m_port);
        EXPECT_TRUE(QTest::qWaitFor([raw] { return raw->socket.state() == QAbstractSocket::ConnectedState; }, 5000));
        raw->socket.write(request);
        return client;
    }
    static bool WaitClosed(SClient& client, int timeoutMs = 15000)
    {
        const bool closed =
            QTest::qWaitFor([&] { return client.socket.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
        client.received += client.socket.readAll();
        return closed;
    }
    static QByteArray PutRequest(const QByteArray& url, const QByteArray& body)
    {
        return "PUT " + url + " HTTP/1.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }
    QStringList CameraFiles() const
    {
        return QDir(Path(QStringLiteral("Images/cam"))).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    CTempDataFolder m_temp;
    std::unique_ptr<CTestHandler> m_handler;
    // Who may connect; the program's own rule unless m_peers.m_rule is set.
    CTestPeers m_peers{Data().Peers()};
    std::unique_ptr<CListenSocket> m_listen;
    CListenSocket::SLimits m_limits;
    QSemaphore m_entered;
    QSemaphore m_release;
    quint16 m_port = 0;
    QObject m_deviceWnd;
    QObject m_patientWnd;
    QList<SNotice> m_device;
    QList<SNotice> m_patient;
};
} // namespace

TEST_F(HttpServer, RequestSplitOverSegmentsAndEscapedNames)
{
    Write(Path(QStringLiteral("Images/cam/a b.jpg")), "space");
    Write(Path(QStringLiteral("Images/cam/x.jpg")), "slash");
    Write(Path(QStringLiteral("Images/cam/\u00e4.jpg")), "byte e4");
    struct SCase
    {
        QList<QByteArray> pieces;
        QByteArray body;
    };
    const QList<SCase> cases = {
        {{"GE", "T /cam/a%2", "0b.jpg HTT", "P/1.1\r", "\nHost: pc\r\n", "\r", "\n"}, "space"},
        {{"GET /cam%2Fx.jpg HTTP/1.1\r\n\r\n"}, "slash"},
        {{"GET /cam/%e4.jpg HTTP/1.1\r\n", "\r\n"}, "byte e4"},
        {{"GET /cam/%C3%A4.jpg HTTP/1.1\r\n\r\n"}, "byte e4"},
    };
    for (const SCase& c : cases) {
        const SReply reply = Exchange(m_port, c.pieces);
        EXPECT_EQ(reply.statusLine, "HTTP/1.1 200 OK") << c.pieces.join().constData();
        EXPECT_EQ(reply.body, c.body) << c.pieces.join().constData();
        EXPECT_TRUE(reply.closedByServer);
    }
}

TEST_F(HttpServer, FileAnswerHeadersInOrder)
{
    Write(Path(QStringLiteral("Images/cam/20240131093015.jpg")), "jpeg bytes");
    Write(Path(QStringLiteral("Images/cam/notes.qmunknownext")), "x");
    // Keep-alive is asked for, but every connection carries one request.
    const SReply reply = Send("GET /cam/20240131093015.jpg HTTP/1.1\r\nConnection: keep-alive\r\n\r\n");
    const QString modified =
        CHttpDate::Format(QFileInfo(Path(QStringLiteral("Images/cam/20240131093015.jpg"))).lastModified());
    EXPECT_EQ(reply.raw, Head("200 OK") + "Content-type: image/jpeg\r\nContent-length: 10\r\nLast-Modified: " +
                             modified.toLatin1() + "\r\n" + kEnd + "jpeg bytes");
    EXPECT_TRUE(reply.closedByServer);
    EXPECT_EQ(Get("/cam/notes.qmunknownext").HeaderNames(),
              QList<QByteArray>({"Server", "Date", "Content-length", "Last-Modified", "Connection"}));
}

TEST_F(HttpServer, ErrorsAnswerWithoutBody)
{
    Write(Path(QStringLiteral("Images/cam/.hidden.jpg")), "secret");
    Write(Path(QStringLiteral("Images/cam/a.jpg")), "a");
    QDir(Path(QStringLiteral("Images"))).mkdir(QStringLiteral(".private"));
    struct SCase
    {
        QByteArray request;
        const char* status;
    };
    const SCase cases[] = {
        {"GET /cam/.hidden.jpg HTTP/1.1\r\n\r\n", "403 Forbidden"},
        {"HEAD /cam/.hidden.jpg HTTP/1.1\r\n\r\n", "403 Forbidden"},
        {"GET /.private/ HTTP/1.1\r\n\r\n", "403 Forbidden"},
        {"GET /cam/missing.jpg HTTP/1.1\r\n\r\n", "404 Not Found"},
        // The path runs through a missing folder: its nearest existing ancestor is a folder.
        {"GET /nocam/x/y.jpg HTTP/1.1\r\n\r\n", "404 Not Found"},
        {"GET /cam/a%zz.jpg HTTP/1.1\r\n\r\n", "400 Bad Request"},
        {"GET /cam/a.jpg HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", "501 Not Implemented"},
        {"DELETE /cam/a.jpg HTTP/1.1\r\nContent-Length: 1\r\n\r\nx", "501 Not Implemented"},
        {"PUT /cam/b.jpg HTTP/1.1\r\n\r\n", "501 Not Implemented"},
        {"POST /cam/ HTTP/1.1\r\n\r\n", "501 Not Implemented"},
        {"OPTIONS /cam/ HTTP/1.1\r\n\r\n", "501 Not Implemented"},
        {"POST /cam/a.jpg HTTP/1.1\r\nContent-Length: 2\r\n\r\nxx", "400 Bad Request"},
        {"POST /nocam/x/ HTTP/1.1\r\nContent-Length: 2\r\n\r\nxx", "404 Not Found"},
        {"PUT /nocam/20240131093015.jpg HTTP/1.1\r\nContent-Length: 2\r\n\r\nxx", "404 Not Save"},
    };
    for (const SCase& c : cases) {
        const SReply reply = Send(c.request);
        EXPECT_EQ(reply.raw, Head(c.status) + kEnd) << c.request.constData();
    }
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Images/nocam"))));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Images/cam/b.jpg"))));
    EXPECT_TRUE(m_device.isEmpty());
}

TEST_F(HttpServer, UrlsNeverLeaveTheirRoots)
{
    const QString outside = Path(QStringLiteral("a.txt"));
    Write(outside, "outside");
    Write(Path(QStringLiteral("Images/a.txt")), "inside");
    const QByteArray urls[] = {"/../a.txt",          "/Tmp/../../a.txt",   "/%2e%2e/a.txt",  "/cam/..%2F..%2fa.txt",
                               "/cam/..\\..\\a.txt", "/a/TMP/../../a.txt", "/%2E%2E%2Fa.txt"};
    for (const QByteArray& url : urls) {
        for (const QByteArray& method : {QByteArray("GET"), QByteArray("HEAD"), QByteArray("DELETE")})
            EXPECT_EQ(Send(method + " " + url + " HTTP/1.1\r\n\r\n").statusLine, "HTTP/1.1 400 Bad Request")
                << method.constData() << " " << url.constData();
        EXPECT_EQ(Put(url, "overwritten").statusLine, "HTTP/1.1 400 Bad Request") << url.constData();
        EXPECT_EQ(Send("POST " + url + " HTTP/1.1\r\nContent-Length: 1\r\n\r\nx").statusLine,
                  "HTTP/1.1 400 Bad Request");
    }
    EXPECT_EQ(Read(outside), "outside");
    EXPECT_EQ(Get("/cam/../a.txt").body, "inside");
}

#ifdef Q_OS_UNIX
TEST_F(HttpServer, LinksInsideARootNeverLeadOutOfIt)
{
    Write(Path(QStringLiteral("secret.txt")), "secret");
    Write(Path(QStringLiteral("outside/keep.jpg")), "keep");
    Write(Path(QStringLiteral("Images/cam/a.jpg")), "a");
    const auto link = [this](const QString& target, const QString& name) {
        ASSERT_TRUE(QFile::link(target, Path(name))) << qPrintable(name);
    };
    link(Path(QStringLiteral("secret.txt")), QStringLiteral("Images/cam/20240131000001.jpg"));
    link(Path(QStringLiteral("outside")), QStringLiteral("Images/cam/out"));
    link(Path(QStringLiteral("outside")), QStringLiteral("Images/away"));
    link(Path(QStringLiteral("Images/cam/a.jpg")), QStringLiteral("Images/cam/alias.jpg"));
    // Relative links as well: the ones that climb out, and one that stays beside its file.
    link(QStringLiteral("../../secret.txt"), QStringLiteral("Images/cam/20240131000002.jpg"));
    link(QStringLiteral("../../outside"), QStringLiteral("Images/cam/up"));
    link(QStringLiteral("a.jpg"), QStringLiteral("Images/cam/near.jpg"));
    const QByteArray refused[] = {
        "GET /cam/20240131000001.jpg HTTP/1.1\r\n\r\n",
        "GET /cam/20240131000002.jpg HTTP/1.1\r\n\r\n",
        "GET /cam/up/keep.jpg HTTP/1.1\r\n\r\n",
        "HEAD /cam/20240131000001.jpg HTTP/1.1\r\n\r\n",
        "GET /cam/out/keep.jpg HTTP/1.1\r\n\r\n",
        "GET /cam/out/ HTTP/1.1\r\n\r\n",
        "GET /away HTTP/1.1\r\n\r\n",
        "PUT /cam/out/new.jpg HTTP/1.1\r\nContent-Length: 3\r\n\r\nnew",
        "PUT /away/keep.jpg HTTP/1.1\r\nContent-Length: 3\r\n\r\nnew",
        "DELETE /cam/out/keep.jpg HTTP/1.1\r\n\r\n",
        "DELETE /away HTTP/1.1\r\n\r\n",
        "POST /cam/out/ HTTP/1.1\r\nContent-Length: 1\r\n\r\nx",
    };
    for (const QByteArray& request : refused)
        EXPECT_EQ(Send(request).raw, Head("400 Bad Request") + kEnd) << request.constData();
    EXPECT_EQ(Read(Path(QStringLiteral("outside/keep.jpg"))), "keep");
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("outside/new.jpg"))));
    EXPECT_EQ(QDir(Path(QStringLiteral("outside"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("keep.jpg")});
    // A link that stays inside its root is served like the file it names.
    EXPECT_EQ(Get("/cam/alias.jpg").body, "a");
    EXPECT_EQ(Get("/cam/near.jpg").body, "a");
    // Deleting a folder that holds a link removes the link, not what it points at.
    EXPECT_EQ(Delete("/cam").statusLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(Read(Path(QStringLiteral("outside/keep.jpg"))), "keep");
    EXPECT_EQ(Read(Path(QStringLiteral("secret.txt"))), "secret");
}

TEST_F(HttpServer, OnlyRegularFilesAreServed)
{
    const QString fifo = Path(QStringLiteral("Images/cam/20240131093015.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Should the server wait on the FIFO, a writer lets it go after a while, so the test ends.
    std::atomic<bool> answered = false;
    std::thread unblock([&] {
        for (int i = 0; i < 50 && !answered; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!answered) {
            // Open for reading and writing: never waits, and counts as the writer the reader waits for.
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    });
    const SReply get = Get("/cam/20240131093015.jpg");
    const SReply head = Send("HEAD /cam/20240131093015.jpg HTTP/1.1\r\n\r\n");
    answered = true;
    unblock.join();
    EXPECT_EQ(get.raw, Head("403 Forbidden") + kEnd);
    EXPECT_EQ(head.raw, Head("403 Forbidden") + kEnd);
}
#endif

TEST_F(HttpServer, TmpSegmentAnywhereServesTheTmpFolder)
{
    Write(Path(QStringLiteral("Tmp/x.jpg")), "pushed");
    for (const QByteArray url : {"/Tmp/x.jpg", "/a/tmp/x.jpg", "/cam/TMP/x.jpg", "/A/b/tMp/x.jpg"}) {
        const SReply reply = Get(url);
        EXPECT_EQ(reply.statusLine, "HTTP/1.1 200 OK") << url.constData();
        EXPECT_EQ(reply.body, "pushed") << url.constData();
    }
}

// The Tmp folder is emptied at every start: the service hands out what the program put there, and
// takes nothing into it, as it takes nothing anywhere it does not serve.
TEST_F(HttpServer, UploadsIntoTheTmpFolderAreRefused)
{
    Write(Path(QStringLiteral("Tmp/x.jpg")), "pushed");
    for (const QByteArray url : {"/Tmp/x.jpg", "/tmp/new.jpg", "/TMP/new.jpg", "/CAM9/Tmp/new.jpg", "/cam/tMp/x.jpg"}) {
        EXPECT_EQ(Put(url, "camera photo").raw, Head("400 Bad Request") + kEnd) << url.constData();
    }
    EXPECT_EQ(Read(Path(QStringLiteral("Tmp/x.jpg"))), "pushed");
    EXPECT_EQ(QDir(Path(QStringLiteral("Tmp"))).entryList(QDir::Files | QDir::Hidden), QStringList{"x.jpg"});
    EXPECT_TRUE(m_device.isEmpty());
}

// A database or a backup that lies below a root (a photo root set to a folder that holds the data
// folder or a backup folder) is never handed out, taken in or deleted.
TEST_F(HttpServer, TheDatabaseAndBackupsAreNeverServed)
{
    const QStringList files = {
        QStringLiteral("Images/cam/appinfo.adb"),
        QStringLiteral("Images/data/APPINFO.ADB-wal"),
        QStringLiteral("Images/backups/quillmark-20240131-093015/appinfo.adb"),
        QStringLiteral("Images/backups/quillmark-20240131-093015/MANIFEST"),
        QStringLiteral("Images/backups/quillmark-20240131-093015/Images/cam/20240131093015.jpg"),
        QStringLiteral("Images/backups/.partial-quillmark-20240131-093016/Patient/Ann/a.jpg"),
    };
    for (const QString& file : files)
        Write(Path(file), "private");
    const QList<QByteArray> requests = {
        "GET /cam/appinfo.adb HTTP/1.1\r\n\r\n",
        "HEAD /cam/appinfo.adb HTTP/1.1\r\n\r\n",
        "GET /data/appinfo.adb-WAL HTTP/1.1\r\n\r\n",
        "GET /backups/quillmark-20240131-093015/appinfo.adb HTTP/1.1\r\n\r\n",
        "GET /backups/quillmark-20240131-093015/MANIFEST HTTP/1.1\r\n\r\n",
        "GET /backups/Quillmark-20240131-093015/Images/cam/20240131093015.jpg HTTP/1.1\r\n\r\n",
        "GET /backups/.partial-quillmark-20240131-093016/Patient/Ann/a.jpg HTTP/1.1\r\n\r\n",
        "GET /backups/quillmark-20240131-093015/ HTTP/1.1\r\n\r\n",
        "POST /backups/quillmark-20240131-093015/ HTTP/1.1\r\nContent-Length: 1\r\n\r\nx",
        "PUT /cam/appinfo.adb HTTP/1.1\r\nContent-Length: 3\r\n\r\nnew",
        "PUT /backups/quillmark-20240131-093015/appinfo.adb HTTP/1.1\r\nContent-Length: 3\r\n\r\nnew",
        "DELETE /cam/appinfo.adb HTTP/1.1\r\n\r\n",
        "DELETE /backups/quillmark-20240131-093015 HTTP/1.1\r\n\r\n",
    };
    for (const QByteArray& request : requests)
        EXPECT_EQ(Send(request).raw, Head("403 Forbidden") + kEnd) << request.constData();
    for (const QString& file : files)
        EXPECT_EQ(Read(Path(file)), "private") << qPrintable(file);
    EXPECT_TRUE(m_device.isEmpty());
}

// A photo root set to the data folder itself holds the program's own files beside the camera
// folders: none of them is handed out, taken in or deleted, in any letter case or through a link,
// while the camera folders are served as usual.
TEST_F(HttpServer, WithTheDataFolderAsPhotoRootItsOwnFilesAreNeverServed)
{
    CHttpFolders& folders = m_handler->Folders();
    folders.Configure(Path(QStringLiteral("Patient")), m_temp.Path(), Path(QStringLiteral("Tmp")));
    folders.SetOwnEntries(Data().Folders().OwnEntries());
    Write(Path(QStringLiteral("cam/a.jpg")), "photo");
    for (const char* file : {"Trash/index.json", "Trash/Images/cam/old.jpg", "Thumbnails/ab/cd.png", "Backlog.tsv",
                             "quillmark.lock", "practice.ini"})
        Write(Path(QString::fromLatin1(file)), "own");
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("Trash")), Path(QStringLiteral("cam/bin"))));
    // Whatever else a used data folder holds must be known as the program's own.
    for (const QString& name : QDir(m_temp.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (name == QLatin1String("cam") || name == QLatin1String("Images") || name == QLatin1String("Patient") ||
            name == QLatin1String("Tmp"))
            continue;
        EXPECT_TRUE(folders.IsOwn(Path(name)) || CHttpFolders::IsPrivate(QLatin1Char('/') + name)) << qPrintable(name);
    }
    QMap<QString, QByteArray> before;
    const QStringList kept = {QStringLiteral("Trash/index.json"),     QStringLiteral("Trash/Images/cam/old.jpg"),
                              QStringLiteral("Thumbnails/ab/cd.png"), QStringLiteral("Backlog.tsv"),
                              QStringLiteral("quillmark.lock"),       QStringLiteral("practice.ini")};
    for (const QString& file : kept)
        before[file] = Read(Path(file));
    for (const QByteArray url :
         {"/Trash/index.json", "/trash/Images/cam/old.jpg", "/TRASH/", "/cam/../Trash/index.json",
          "/cam/bin/index.json", "/cam/bin/Images/cam/old.jpg", "/thumbnails/ab/cd.png", "/Backlog.tsv", "/backlog.TSV",
          "/quillmark.lock", "/practice.ini", "/appinfo.audit-head"}) {
        EXPECT_EQ(Get(url).statusLine, "HTTP/1.1 400 Bad Request") << url.constData();
        EXPECT_EQ(Put(url, "camera photo").statusLine, "HTTP/1.1 400 Bad Request") << url.constData();
        EXPECT_EQ(Delete(url).statusLine, "HTTP/1.1 400 Bad Request") << url.constData();
    }
    EXPECT_EQ(Delete("/Trash").statusLine, "HTTP/1.1 400 Bad Request");
    for (const QString& file : kept)
        EXPECT_EQ(Read(Path(file)), before[file]) << qPrintable(file);
    EXPECT_EQ(Get("/cam/a.jpg").body, "photo");
}

#ifdef Q_OS_UNIX
// A peer the policy refuses is answered and closed as it is accepted: it never takes one of the
// connections the allowed peers need, however many of them keep their sockets open.
TEST_F(HttpServer, RefusedPeersAreClosedAtOnceAndHoldNoConnection)
{
    const QHostAddress foreign(QStringLiteral("127.0.0.2"));
    m_peers.m_rule = [foreign](const QHostAddress& peer) {
        return !peer.isEqual(foreign, QHostAddress::TolerantConversion);
    };
    Write(Path(QStringLiteral("Images/cam/a.jpg")), "a");
    m_limits.maxConnections = 3;
    Restart();
    // Time stands still: nothing the refused peers hold would ever run out.
    CClock::SetTicksOverride([] { return qint64(1000000); });
    std::vector<std::unique_ptr<SClient>> refused;
    for (int i = 0; i < 6; ++i) {
        refused.push_back(Open("GET /cam/a.jpg HTTP/1.1\r\n\r\n", foreign));
        EXPECT_TRUE(QTest::qWaitFor([&] { return refused.back()->received.endsWith(kEnd); }, 5000));
        EXPECT_EQ(refused.back()->received, Head("403 Forbidden") + kEnd);
        EXPECT_EQ(m_listen->ConnectionCount(), 0);
    }
    EXPECT_EQ(Get("/cam/a.jpg").body, "a");
}

// A reader that takes a little now and then is never idle, but one that takes its file slower than
// the least rate, once the grace is over, is cut off.
TEST_F(HttpServer, AReaderBelowTheLeastRateIsCutOff)
{
    Write(Path(QStringLiteral("Images/cam/big.jpg")), QByteArray(8 * 1024 * 1024, 'b'));
    // Whether a trickle keeps the idle rule from ever meeting such a reader depends on how the
    // kernel's buffers drain: the rule is put out of the way here.
    m_limits.idleMs = 3600 * 1000;
    Restart();
    qint64 ticks = 1000000;
    CClock::SetTicksOverride([&ticks] { return ticks; });
    // A small window, so the file waits on the server's side.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    const int window = 4096;
    ASSERT_EQ(::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window), 0);
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(m_port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::atomic<bool> connected = false;
    std::thread connector([&] { connected = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return connected.load(); }, 5000));
    connector.join();
    const QByteArray request = "GET /cam/big.jpg HTTP/1.1\r\n\r\n";
    ASSERT_EQ(::send(fd, request.constData(), size_t(request.size()), 0), ssize_t(request.size()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_listen->ConnectionCount() == 1; }, 5000));
    // 16 kB every 20 s, far below the least rate; ten minutes at most.
    bool cut = false;
    qint64 received = 0;
    for (int step = 0; step < 30 && !cut; ++step) {
        QTest::qWait(300); // a sweep of the checks
        ticks += 20000;
        char buffer[16384];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        received += qMax<ssize_t>(0, n);
        cut = m_listen->ConnectionCount() == 0;
    }
    ::close(fd);
    EXPECT_TRUE(cut) << received << " bytes read";
    EXPECT_LT(received, 8 * 1024 * 1024);
}
#endif

// Slots that only discovered cameras may use: clients of this PC that take every connection they
// can still leave a camera room for its photos.
TEST_F(HttpServer, DiscoveredCamerasKeepConnectionsOfTheirOwn)
{
    const QHostAddress camera(QStringLiteral("127.0.0.3"));
    Data().Peers().AddDiscovered(camera);
    m_limits.maxConnections = 64;
    Restart();
    CClock::SetTicksOverride([] { return qint64(1000000); });
    std::vector<std::unique_ptr<SClient>> held;
    for (int i = 0; i < 64; ++i)
        held.push_back(Open(QByteArray()));
    // Each of them is held, or told at once that the service is busy.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            int refused = 0;
            for (const auto& client : held)
                refused += client->socket.state() == QAbstractSocket::UnconnectedState ? 1 : 0;
            return m_listen->ConnectionCount() + refused == 64;
        },
        10000));
    EXPECT_LT(m_listen->ConnectionCount(), 64);
    const SReply put = Exchange(m_port, {PutRequest("/cam/20240131093015.jpg", "photo")}, camera);
    EXPECT_EQ(put.statusLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(Read(Path(QStringLiteral("Images/cam/20240131093015.jpg"))), "photo");
}

TEST_F(HttpServer, ListingOfTodaysPhotos)
{
    Write(Path(QStringLiteral("Images/cam/20240130120000.jpg")), "yesterday");
    Write(Path(QStringLiteral("Images/cam/20240131093015.jpg")), "today");
    Write(Path(QStringLiteral("Images/20240131000000.jpg")), "root");
    const QByteArray listing = "<?xml version=\"1.0\" encoding=\"utf-8\"?><ListBucketResult><Name>/cam</Name>"
                               "<Prefix>Prefix</Prefix><Marker>Marker</Marker><MaxKeys>100</MaxKeys>"
                               "<Delimiter>Delimiter</Delimiter><IsTruncated>false</IsTruncated>"
                               "<Contents><Key>20240131093015.jpg</Key></Contents></ListBucketResult>";
    const QByteArray head = Head("200 OK") + "Content-type: application/octet-stream\r\nContent-length: " +
                            QByteArray::number(listing.size()) + "\r\n" + kEnd;
    EXPECT_EQ(Get("/cam/").raw, head + listing);
    EXPECT_EQ(Get("/cam").raw, head + listing);
    // HEAD: the listing's headers, with its length, and no body.
    EXPECT_EQ(Send("HEAD /cam/ HTTP/1.1\r\n\r\n").raw, head);
    // POST: the bare listing, without status line or headers.
    EXPECT_EQ(Send("POST /cam/ HTTP/1.1\r\nContent-Length: 4\r\n\r\nbody").raw, listing);
    const SReply root = Get("/");
    EXPECT_TRUE(root.body.contains("<Name>testhost</Name>"));
    EXPECT_TRUE(root.body.contains("<Key>20240131000000.jpg</Key>"));
    EXPECT_FALSE(root.body.contains("cam"));
}

TEST_F(HttpServer, IfModifiedSince)
{
    const QString path = Path(QStringLiteral("Images/cam/20240131093015.jpg"));
    Write(path, "photo");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime modified(QDate(2024, 1, 31), QTime(8, 0, 0), Qt::UTC);
    ASSERT_TRUE(file.setFileTime(modified.addMSecs(400), QFileDevice::FileModificationTime));
    file.close();
    struct SCase
    {
        QByteArray since;
        const char* status;
    };
    const SCase cases[] = {
        {"Wed, 31 Jan 2024 08:00:00 GMT", "304 Not Modified"}, // equal to Last-Modified
        {"Wed Jan 31 08:00:01 2024", "304 Not Modified"},
        {"Wednesday, 31-Jan-24 09:00:00 GMT", "304 Not Modified"},
        {"Wed, 31 Jan 2024 07:59:59 GMT", "200 OK"},
        {"garbage", "200 OK"},
    };
    for (const SCase& c : cases) {
        const SReply reply = Send("GET /cam/20240131093015.jpg HTTP/1.1\r\nIf-Modified-Since: " + c.since + "\r\n\r\n");
        EXPECT_EQ(reply.statusLine, QByteArray("HTTP/1.1 ") + c.status) << c.since.constData();
        if (QByteArray(c.status).startsWith("304")) {
            EXPECT_EQ(reply.raw, Head(c.status) + kEnd) << c.since.constData();
        }
    }
    // curl sends the Last-Modified it was given back as If-Modified-Since.
    const SCurl first = Curl({QStringLiteral("-i"), Url(QStringLiteral("/cam/20240131093015.jpg"))});
    const QByteArray lastModified = Parse(first.out).Header("Last-Modified");
    ASSERT_EQ(lastModified, "Wed, 31 Jan 2024 08:00:00 GMT");
    const SCurl again = Curl({QStringLiteral("-i"), QStringLiteral("-H"),
                              QStringLiteral("If-Modified-Since: ") + QString::fromLatin1(lastModified),
                              Url(QStringLiteral("/cam/20240131093015.jpg"))});
    EXPECT_EQ(Parse(again.out).statusLine, "HTTP/1.1 304 Not Modified");
    EXPECT_TRUE(Parse(again.out).body.isEmpty());
}

TEST_F(HttpServer, UploadStoresTheBodyAndNotifies)
{
    const QString path = Path(QStringLiteral("Images/cam/20240131093015.jpg"));
    // Header names in any case; bytes after Content-Length are ignored.
    const SReply reply = Send("PUT /cam/20240131093015.jpg HTTP/1.1\r\nCONTENT-length: 5\r\n\r\nhelloEXTRA");
    EXPECT_EQ(reply.raw, Head("200 OK") + kEnd);
    EXPECT_EQ(Read(path), "hello");
    EXPECT_EQ(m_device, QList<SNotice>({{path, EPhotoChange::Stored}}));
    EXPECT_TRUE(m_patient.isEmpty());
    // Replacing the photo leaves no temporary file behind.
    EXPECT_EQ(Put("/cam/20240131093015.jpg", "second").statusLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(Read(path), "second");
    EXPECT_EQ(QDir(Path(QStringLiteral("Images/cam"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(HttpServer, LargeUploadsInTurnStoreExactlyTheirOwnBodies)
{
    // Read buffers go from one upload to the next: a shorter body after a longer one must not pick
    // up what the buffer still holds of the earlier photo.
    const QString path = Path(QStringLiteral("Images/cam/20240131093015.jpg"));
    for (const QByteArray& body : {QByteArray(3 * 1024 * 1024 + 7, 'a'), QByteArray(1024 * 1024 + 3, 'b'),
                                   QByteArray(70 * 1000, 'c'), QByteArray(2 * 1024 * 1024, 'd')}) {
        EXPECT_EQ(Put("/cam/20240131093015.jpg", body).statusLine, "HTTP/1.1 200 OK");
        EXPECT_EQ(Read(path), body) << body.size();
    }
    // Bytes after the length the head announced stay out of the photo.
    const QByteArray body(1536 * 1024, 'e');
    const SReply reply =
        Send("PUT /cam/20240131093015.jpg HTTP/1.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
             body + "EXTRA");
    EXPECT_EQ(reply.statusLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(Read(path), body);
}

TEST_F(HttpServer, ALiveCameraWhoseFolderWasDeletedStillStores)
{
    Data().Cameras().SetConnected(QStringLiteral("CAMD"), QStringLiteral("Chair 4"));
    Write(Path(QStringLiteral("Images/CAMD/20240131080000.jpg")), "old");
    EXPECT_EQ(Delete("/CAMD").statusLine, "HTTP/1.1 200 OK");
    ASSERT_FALSE(QFileInfo::exists(Path(QStringLiteral("Images/CAMD"))));
    EXPECT_EQ(Put("/CAMD/20240131093015.jpg", "again").raw, Head("200 OK") + kEnd);
    EXPECT_EQ(Read(Path(QStringLiteral("Images/CAMD/20240131093015.jpg"))), "again");
    // Only its own folder, one level: deeper paths and cameras without a session still fail.
    EXPECT_EQ(Put("/CAMD/sub/20240131093015.jpg", "x").statusLine, "HTTP/1.1 404 Not Save");
    EXPECT_EQ(Put("/OTHER/20240131093015.jpg", "x").statusLine, "HTTP/1.1 404 Not Save");
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Images/CAMD/sub"))));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Images/OTHER"))));
}

TEST_F(HttpServer, ChunkedUploads)
{
    const QString path = Path(QStringLiteral("Images/cam/20240131093015.jpg"));
    // With a Content-Length of the decoded size: exactly the decoded bytes.
    const SReply raw = Send("PUT /cam/20240131093015.jpg HTTP/1.1\r\nTransfer-Encoding: chunked\r\n"
                            "Content-Length: 8\r\n\r\n3\r\nabc\r\n5\r\ndefgh\r\n0\r\n\r\n");
    EXPECT_EQ(raw.statusLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(Read(path), "abcdefgh");
    // curl's chunked upload carries no Content-Length: a request without body, so 501.
    QTemporaryFile body;
    ASSERT_TRUE(body.open());
    body.write("chunked by curl");
    body.flush();
    const SCurl curl =
        Curl({QStringLiteral("-i"), QStringLiteral("-T"), body.fileName(), QStringLiteral("-H"),
              QStringLiteral("Transfer-Encoding: chunked"), Url(QStringLiteral("/cam/20240131170000.jpg"))});
    EXPECT_EQ(curl.exitCode, 0) << curl.err.constData();
    EXPECT_EQ(Parse(curl.out).statusLine, "HTTP/1.1 501 Not Implemented");
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Images/cam/20240131170000.jpg"))));
    // Bad framing: 400, and the old photo stays.
    EXPECT_EQ(Send("PUT /cam/20240131093015.jpg HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 8\r\n\r\n"
                   "3\r\nabcX")
                  .statusLine,
              "HTTP/1.1 400 Bad Request");
    EXPECT_EQ(Read(path), "abcdefgh");
}

TEST_F(HttpServer, AmbiguousFramingStoresNothing)
{
    const QString path = Path(QStringLiteral("Images/cam/20240131093015.jpg"));
    Write(path, "old photo");
    const QByteArray requests[] = {
        "PUT /cam/20240131093015.jpg HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n"
        "5\r\nabcde\r\n0\r\n\r\n",
        "PUT /cam/20240131093015.jpg HTTP/1.1\r\nContent-Length: 12\r\nTransfer-Encoding: chunked, identity\r\n\r\n"
        "3\r\nabc\r\n0\r\n\r\n",
        "PUT /cam/20240131093015.jpg HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 5\r\n\r\nabcde",
    };
    for (const QByteArray& request : requests) {
        EXPECT_EQ(Send(request).raw, Head("400 Bad Request") + kEnd) << request.constData();
        EXPECT_EQ(Read(path), "old photo");
    }
    EXPECT_EQ(CameraFiles(), QStringList{QStringLiteral("20240131093015.jpg")});
    EXPECT_TRUE(m_device.isEmpty());
}

TEST_F(HttpServer, ExpectContinueIsAnsweredBeforeTheBody)
{
    const QString path = Path(QStringLiteral("Images/cam/20240131093015.jpg"));
    const auto client = Open("PUT /cam/20240131093015.jpg HTTP/1.1\r\nContent-Length: 5\r\n"
                             "Expect: 100-continue\r\n\r\n");
    const QByteArray interim = "HTTP/1.1 100 Continue\r\n\r\n";
    EXPECT_TRUE(QTest::qWaitFor([&] { return client->received == interim; }, 5000)) << client->received.constData();
    client->socket.write("hello");
    EXPECT_TRUE(WaitClosed(*client));
    EXPECT_EQ(client->received, interim + Head("200 OK") + kEnd);
    EXPECT_EQ(Read(path), "hello");
    // An answer known from the head alone comes instead of the leave to send.
    m_limits.maxBodyBytes = 1024 * 1024;
    Restart();
    const SReply refused = Send("PUT /cam/20240131093015.jpg HTTP/1.1\r\nContent-Length: 2000000\r\n"
                                "Expect: 100-continue\r\n\r\n");
    EXPECT_EQ(refused.raw, Head("413 Request Entity Too Large") + kEnd);
}

TEST_F(HttpServer, LargeFilesBothWaysThroughCurl)
{
    QByteArray data(3 * 1024 * 1024 + 123, Qt::Uninitialized);
    QRandomGenerator rng(42);
    rng.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
    QTemporaryFile source;
    ASSERT_TRUE(source.open());
    source.write(data);
    source.flush();
    const SCurl put =
        Curl({QStringLiteral("-T"), source.fileName(), QStringLiteral("-o"), QStringLiteral("/dev/null"),
              QStringLiteral("-w"), QStringLiteral("%{http_code}"), Url(QStringLiteral("/cam/20240131093015.jpg"))});
    EXPECT_EQ(put.out, "200");
    EXPECT_EQ(Read(Path(QStringLiteral("Images/cam/20240131093015.jpg"))), data);
    const SCurl get = Curl({Url(QStringLiteral("/cam/20240131093015.jpg"))});
    EXPECT_EQ(get.out.size(), data.size());
    EXPECT_TRUE(get.out == data);
    // A reader slower than the disk: the service waits for room in the socket again and again.
    const SCurl slow =
        Curl({QStringLiteral("--limit-rate"), QStringLiteral("24M"), Url(QStringLiteral("/cam/20240131093015.jpg"))});
    EXPECT_EQ(slow.out.size(), data.size());
    EXPECT_TRUE(slow.out == data);
    // HEAD through curl: the file's headers, no body.
    const SCurl head = Curl({QStringLiteral("-I"), Url(QStringLiteral("/cam/20240131093015.jpg"))});
    EXPECT_EQ(Parse(head.out).Header("Content-length"), QByteArray::number(data.size()));
    EXPECT_TRUE(Parse(head.out).body.isEmpty());
}

#ifdef Q_OS_LINUX
// A disk that takes no more in the middle of a body: "404 Not Save", the old photo kept, no
// upload file left, and the service goes on.
TEST_F(HttpServer, AWriteFailingMidBodyStoresNothing)
{
    Write(Path(QStringLiteral("Images/cam/20240131100000.jpg")), "old photo");
    // Files may not grow past 1 MiB in this process: the write past it fails as on a full disk.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 1024 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const SReply reply = Put("/cam/20240131100000.jpg", QByteArray(3 * 1024 * 1024, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(reply.statusLine, "HTTP/1.1 404 Not Save");
    EXPECT_EQ(Read(Path(QStringLiteral("Images/cam/20240131100000.jpg"))), "old photo");
    EXPECT_EQ(CameraFiles(), QStringList{QStringLiteral("20240131100000.jpg")});
    EXPECT_EQ(Put("/cam/20240131100001.jpg", "after").statusLine, "HTTP/1.1 200 OK");
}
#endif

TEST_F(HttpServer, AbortedUploadKeepsTheOldPhoto)
{
    const QString path = Path(QStringLiteral("Images/cam/20240131093015.jpg"));
    Write(path, "old photo");
    const SReply reply = [&] {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000));
        socket.write("PUT /cam/20240131093015.jpg HTTP/1.1\r\nContent-Length: 100000\r\n\r\n" + QByteArray(5000, 'n'));
        EXPECT_TRUE(QTest::qWaitFor([&] { return socket.bytesToWrite() == 0; }, 5000));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // More of the body after its head was read (it goes to the file by another road), then
        // the sender is gone.
        socket.write(QByteArray(60000, 'n'));
        EXPECT_TRUE(QTest::qWaitFor([&] { return socket.bytesToWrite() == 0; }, 5000));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        socket.abort();
        return SReply();
    }();
    Q_UNUSED(reply);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_listen->ConnectionCount() == 0; }, 5000));
    EXPECT_EQ(Read(path), "old photo");
    EXPECT_EQ(QDir(Path(QStringLiteral("Images/cam"))).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("20240131093015.jpg")});
    EXPECT_TRUE(m_device.isEmpty());
}

TEST_F(HttpServer, BodyAboveTheLimitIsRefusedBeforeItIsRead)
{
    m_limits.maxBodyBytes = 1024 * 1024;
    Restart();
    // Only the headers are sent: the answer must come without the body.
    const SReply reply = Exchange(m_port, {"PUT /cam/20240131093015.jpg HTTP/1.1\r\nContent-Length: 1048577\r\n\r\n"});
    EXPECT_EQ(reply.raw, Head("413 Request Entity Too Large") + kEnd);
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Images/cam/20240131093015.jpg"))));
    EXPECT_EQ(Put("/cam/20240131093015.jpg", QByteArray(1048576, 'x')).statusLine, "HTTP/1.1 200 OK");
}

TEST_F(HttpServer, SilentConnectionsAreClosed)
{
    m_limits.idleMs = 5000;
    Restart();
    qint64 ticks = 1000000;
    CClock::SetTicksOverride([&ticks] { return ticks; });
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_port);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_listen->ConnectionCount() == 1; }, 5000));
    ticks += 4000;
    QTest::qWait(600); // two sweeps of the idle check: still open
    EXPECT_EQ(socket.state(), QAbstractSocket::ConnectedState);
    ticks += 1500;
    EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_EQ(m_listen->ConnectionCount(), 0);
}

TEST_F(HttpServer, ARequestHeadTrickledInIsCutAtItsDeadline)
{
    m_limits.idleMs = 5000;
    m_limits.headMs = 3000;
    Restart();
    qint64 ticks = 1000000;
    CClock::SetTicksOverride([&ticks] { return ticks; });
    // One byte a second keeps the connection from ever being idle.
    const auto client = Open("G");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_listen->ConnectionCount() == 1; }, 5000));
    for (const char* byte : {"E", "T"}) {
        ticks += 1000;
        client->socket.write(byte);
        QTest::qWait(300); // a sweep of the checks
        EXPECT_EQ(client->socket.state(), QAbstractSocket::ConnectedState);
    }
    ticks += 1000;
    client->socket.write(" ");
    EXPECT_TRUE(WaitClosed(*client, 3000));
    EXPECT_TRUE(client->received.isEmpty());
}

TEST_F(HttpServer, ABodyBelowTheLeastRateIsCutAndNotStored)
{
    m_limits.idleMs = 60000;
    m_limits.headMs = 2000;
    m_limits.minBodyRate = 1000;
    Restart();
    qint64 ticks = 1000000;
    CClock::SetTicksOverride([&ticks] { return ticks; });
    // 100 bytes in: 2 s of grace and 0.1 s for the bytes.
    const auto client =
        Open("PUT /cam/20240131093015.jpg HTTP/1.1\r\nContent-Length: 100000\r\n\r\n" + QByteArray(100, 'b'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_listen->ConnectionCount() == 1; }, 5000));
    QTest::qWait(300);
    ticks += 2000;
    QTest::qWait(300);
    EXPECT_EQ(client->socket.state(), QAbstractSocket::ConnectedState);
    ticks += 200;
    EXPECT_TRUE(WaitClosed(*client, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_listen->ConnectionCount() == 0; }, 3000));
    EXPECT_EQ(CameraFiles(), QStringList());
}

#ifdef Q_OS_LINUX
// Peers other than this PC need an address of their own; in the test's private namespace one can
// be added to loopback (never outside it).
static bool PeerAddress(const char* verb, const QString& address)
{
    QProcess ip;
    ip.start(QStringLiteral("ip"), {QStringLiteral("addr"), QString::fromLatin1(verb), address + QStringLiteral("/32"),
                                    QStringLiteral("dev"), QStringLiteral("lo")});
    return ip.waitForFinished(5000) && ip.exitStatus() == QProcess::NormalExit && ip.exitCode() == 0;
}
static bool AddPeerAddress(const QString& address)
{
    return PeerAddress("replace", address);
}
// Tests running beside this one share the namespace and list its addresses: they go again.
struct SPeerAddresses
{
    QStringList added;
    ~SPeerAddresses()
    {
        for (const QString& address : std::as_const(added))
            PeerAddress("del", address);
    }
};

TEST_F(HttpServer, ConnectionCapsLeaveThisPcItsShare)
{
    if (!OnlyLoopbackIsUp())
        GTEST_SKIP() << "a non-loopback interface is up: run inside scripts/netns.sh";
    const QHostAddress a(QStringLiteral("10.9.0.9")), b(QStringLiteral("10.9.0.10")), c(QStringLiteral("10.9.0.11"));
    SPeerAddresses addresses;
    for (const QHostAddress& peer : {a, b, c}) {
        if (!AddPeerAddress(peer.toString()))
            GTEST_SKIP() << "cannot add a peer address to loopback here";
        addresses.added.append(peer.toString());
    }
    Write(Path(QStringLiteral("Images/cam/a.jpg")), "a");
    m_peers.m_rule = [](const QHostAddress&) { return true; };
    m_limits.maxConnections = 6;
    m_limits.maxPerPeer = 2;
    m_limits.localReserve = 2;
    m_limits.cameraReserve = 0;
    Restart();
    const QByteArray busy = "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\n\r\n";
    std::vector<std::unique_ptr<SClient>> held;
    const auto hold = [&](const QHostAddress& peer) {
        held.push_back(Open(QByteArray(), peer));
        const int count = int(held.size());
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_listen->ConnectionCount() == count; }, 5000));
    };
    // One peer holds at most its share; the next of its connections is told at once.
    hold(a);
    hold(a);
    const auto refusedA = Open(QByteArray(), a);
    EXPECT_TRUE(WaitClosed(*refusedA, 3000));
    EXPECT_EQ(refusedA->received, busy);
    // Other peers together take no more than what is not kept for this PC.
    hold(b);
    hold(b);
    const auto refusedC = Open(QByteArray(), c);
    EXPECT_TRUE(WaitClosed(*refusedC, 3000));
    EXPECT_EQ(refusedC->received, busy);
    // This PC still gets in, and so do the others once a connection of theirs is gone.
    EXPECT_EQ(Get("/cam/a.jpg").body, "a");
    held.front()->socket.abort();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_listen->ConnectionCount() == 3; }, 5000));
    EXPECT_EQ(Exchange(m_port, {"GET /cam/a.jpg HTTP/1.1\r\n\r\n"}, c).body, "a");
}

TEST_F(HttpServer, OutOfDescriptorsPeersAreTurnedAwayAndTheListenerRecovers)
{
    Write(Path(QStringLiteral("Images/cam/a.jpg")), "a");
    rlimit old = {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    int highest = 0;
    for (const QString& name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files))
        highest = qMax(highest, name.toInt());
    rlimit low = old;
    low.rlim_cur = rlim_t(highest + 64);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> fillers;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        fillers.push_back(fd);
    // One descriptor for the client's own socket: none is left for the server's accept.
    ::close(fillers.back());
    fillers.pop_back();
    const auto client = Open(QByteArray());
    const bool turnedAway = WaitClosed(*client, 3000);
    for (const int fd : fillers)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_TRUE(turnedAway);
    // Descriptors back: the listener serves again by itself.
    EXPECT_EQ(Exchange(m_port, {"GET /cam/a.jpg HTTP/1.1\r\n\r\n"}, QHostAddress::LocalHost, 5000).body, "a");
}
#endif

TEST_F(HttpServer, PeerNotAllowedGetsForbiddenAndTouchesNothing)
{
    const QHostAddress foreign(QStringLiteral("127.0.0.2"));
    m_peers.m_rule = [foreign](const QHostAddress& peer) {
        return !peer.isEqual(foreign, QHostAddress::TolerantConversion);
    };
    const QString photo = Path(QStringLiteral("Images/cam/20240131093015.jpg"));
    Write(photo, "photo");
    const QList<QByteArray> requests = {
        "GET /cam/20240131093015.jpg HTTP/1.1\r\n\r\n",
        "DELETE /cam/20240131093015.jpg HTTP/1.1\r\n\r\n",
        "PUT /cam/20240131093015.jpg HTTP/1.1\r\nContent-Length: 3\r\n\r\nnew",
        "PUT /cam/20240131170000.jpg HTTP/1.1\r\nContent-Length: 3\r\n\r\nnew",
    };
    for (const QByteArray& request : requests) {
        const SReply reply = Exchange(m_port, {request}, foreign);
        EXPECT_EQ(reply.raw, Head("403 Forbidden") + kEnd) << request.constData();
    }
    EXPECT_EQ(Read(photo), "photo");
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Images/cam/20240131170000.jpg"))));
    EXPECT_TRUE(m_device.isEmpty());
    // The same requests from the PC itself work.
    EXPECT_EQ(Get("/cam/20240131093015.jpg").body, "photo");
}

TEST_F(HttpServer, BoundCameraUploadIsCopiedToThePatient)
{
    BindPatient(QStringLiteral("Ann"));
    const QString stored = Path(QStringLiteral("Images/cam/20240131093015.jpg"));
    const QString copy = Path(QStringLiteral("Patient/Ann/20240131093015.jpg"));
    EXPECT_EQ(Put("/cam/20240131093015.jpg", "first").raw, Head("200 OK") + kEnd);
    EXPECT_EQ(Read(stored), "first");
    EXPECT_EQ(Read(copy), "first");
    EXPECT_EQ(LoadPatient().m_strMedicalImage, "20240131093015.jpg,");
    EXPECT_EQ(m_device, QList<SNotice>({{stored, EPhotoChange::Stored}}));
    EXPECT_EQ(m_patient, QList<SNotice>({{copy + QStringLiteral("|20240131001"), EPhotoChange::Stored}}));

    // A file of that name already in the patient's folder is replaced, as the camera's own copy
    // is, and the patient lists the name once.
    m_device.clear();
    m_patient.clear();
    EXPECT_EQ(Put("/cam/20240131093015.jpg", "second").statusLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(Read(stored), "second");
    EXPECT_EQ(Read(copy), "second");
    EXPECT_EQ(LoadPatient().m_strMedicalImage, "20240131093015.jpg,");
    EXPECT_EQ(m_patient.size(), 1);
    EXPECT_EQ(m_device.size(), 1);

    // Reads of the bound camera come from the patient's folder.
    EXPECT_EQ(Get("/cam/20240131093015.jpg").body, "second");
    const SReply listing = Get("/cam/");
    EXPECT_TRUE(listing.body.contains("<Name>\\Ann\\</Name>")) << listing.body.constData();
    EXPECT_TRUE(listing.body.contains("<Key>20240131093015.jpg</Key>"));
}

TEST_F(HttpServer, BoundCameraListsBeforeThePatientFolderExists)
{
    BindPatient(QStringLiteral("Bob"));
    const SReply reply = Get("/cam/");
    EXPECT_EQ(reply.statusLine, "HTTP/1.1 200 OK");
    EXPECT_TRUE(reply.body.endsWith("<IsTruncated>false</IsTruncated></ListBucketResult>"));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("Patient/Bob"))).isDir());
    EXPECT_EQ(Get("/cam/missing.jpg").statusLine, "HTTP/1.1 404 Not Found");
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Patient/Bob/missing.jpg"))));
}

TEST_F(HttpServer, DeleteOnBothSides)
{
    BindPatient(QStringLiteral("Ann"));
    const QString stored = Path(QStringLiteral("Images/cam/20240131093015.jpg"));
    const QString copy = Path(QStringLiteral("Patient/Ann/20240131093015.jpg"));
    Write(stored, "a");
    Write(copy, "a");
    EXPECT_EQ(Delete("/cam/20240131093015.jpg").raw, Head("200 OK") + kEnd);
    EXPECT_FALSE(QFileInfo::exists(stored));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(m_patient, QList<SNotice>({{copy + QStringLiteral("|20240131001"), EPhotoChange::Deleted}}));
    EXPECT_EQ(m_device, QList<SNotice>({{stored, EPhotoChange::Deleted}}));

    // Gone on the photo-root side: the first failure answers.
    EXPECT_EQ(Delete("/cam/20240131093015.jpg").statusLine, "HTTP/1.1 404 Not Save");

    // Three segments: the patient's folder is left alone.
    Write(Path(QStringLiteral("Images/cam/sub/x.jpg")), "x");
    Write(Path(QStringLiteral("Patient/Ann/keep.jpg")), "k");
    EXPECT_EQ(Delete("/cam/sub/x.jpg").statusLine, "HTTP/1.1 200 OK");
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("Patient/Ann/keep.jpg"))));

    // The camera's folder URL removes its whole folder, and the patient's.
    EXPECT_EQ(Delete("/cam").statusLine, "HTTP/1.1 200 OK");
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Images/cam"))));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Patient/Ann"))));
}

// Two patients of one name from an older database share one folder: the bound patient's camera
// neither sees nor deletes what the other one lists there.
TEST_F(HttpServer, TwinsOfOneFolderKeepEachOthersPhotos)
{
    BindPatient(QStringLiteral("Ann"));
    CTablePatient ann = LoadPatient();
    ann.m_strMedicalImage = QStringLiteral("20240131093015.jpg,");
    ASSERT_TRUE(ann.Modify());
    CTablePatient twin(Data().Database());
    twin.m_strID = QStringLiteral("20240131002");
    twin.m_strName = QStringLiteral("Ann");
    twin.m_strMedicalImage = QStringLiteral("20240131080000.jpg,");
    ASSERT_TRUE(twin.Add());
    const QString mine = Path(QStringLiteral("Patient/Ann/20240131093015.jpg"));
    const QString theirs = Path(QStringLiteral("Patient/Ann/20240131080000.jpg"));
    Write(mine, "mine");
    Write(theirs, "theirs");
    Write(Path(QStringLiteral("Images/cam/20240131080000.jpg")), "camera");

    const SReply listing = Get("/cam/");
    EXPECT_TRUE(listing.body.contains("<Key>20240131093015.jpg</Key>")) << listing.body.constData();
    EXPECT_FALSE(listing.body.contains("20240131080000")) << listing.body.constData();
    EXPECT_EQ(Get("/cam/20240131080000.jpg").statusLine, "HTTP/1.1 404 Not Found");
    EXPECT_EQ(Get("/cam/20240131093015.jpg").body, "mine");

    // The camera's own copy goes; the twin's photo stays.
    EXPECT_EQ(Delete("/cam/20240131080000.jpg").statusLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(Read(theirs), "theirs");
    // The folder URL takes only this patient's photos along.
    EXPECT_EQ(Delete("/cam").statusLine, "HTTP/1.1 200 OK");
    EXPECT_FALSE(QFileInfo::exists(mine));
    EXPECT_EQ(Read(theirs), "theirs");
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Images/cam"))));
}

TEST_F(HttpServer, RootsAreNeverDeleted)
{
    Write(Path(QStringLiteral("Images/cam/20240131093015.jpg")), "a");
    Write(Path(QStringLiteral("Tmp/x.jpg")), "t");
    for (const QByteArray url : {"/", "/Tmp/", "/cam/..", "/x/tmp/"})
        EXPECT_EQ(Delete(url).statusLine, "HTTP/1.1 404 Not Save") << url.constData();
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("Images/cam/20240131093015.jpg"))));
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("Tmp/x.jpg"))));
}

TEST_F(HttpServer, UploadIsAnsweredOnceStoredWhileOtherRequestsGoOn)
{
    Write(Path(QStringLiteral("Images/cam/other.jpg")), "other");
    const QString path = Path(QStringLiteral("Images/cam/20240131093015.jpg"));
    HoldCommits();
    enum EPeer
    {
        Waits,
        StopsSending, // half-closes after the body and still reads the answer
        GoesAway,
    };
    for (const EPeer peer : {Waits, StopsSending, GoesAway}) {
        SCOPED_TRACE(int(peer));
        QFile::remove(path);
        m_device.clear();
        const QByteArray body(300 * 1024, char('a' + peer));
        const auto client = Open(PutRequest("/cam/20240131093015.jpg", body));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_entered.tryAcquire(); }, 5000));
        if (peer == StopsSending)
            ::shutdown(int(client->socket.socketDescriptor()), SHUT_WR);
        else if (peer == GoesAway)
            client->socket.abort();
        // While the disk is busy with it: other requests are served, the upload is not answered,
        // not in place and not announced.
        EXPECT_EQ(Get("/cam/other.jpg").body, "other");
        EXPECT_TRUE(client->received.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_TRUE(m_device.isEmpty());
        m_release.release();
        if (peer != GoesAway) {
            EXPECT_TRUE(WaitClosed(*client));
            EXPECT_EQ(client->received, Head("200 OK") + kEnd);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_listen->ConnectionCount() == 0; }, 5000));
        // Stored and announced whatever the peer did once its body was in.
        EXPECT_EQ(Read(path), body);
        EXPECT_EQ(m_device, QList<SNotice>({{path, EPhotoChange::Stored}}));
        EXPECT_EQ(CameraFiles(), QStringList({QStringLiteral("20240131093015.jpg"), QStringLiteral("other.jpg")}));
    }
}

TEST_F(HttpServer, ConcurrentUploadsOfOneNameLeaveOneWholeBody)
{
    const QString path = Path(QStringLiteral("Images/cam/20240131093015.jpg"));
    Write(path, "old photo");
    HoldCommits();
    constexpr int kClients = 4;
    QList<QByteArray> bodies;
    std::vector<std::unique_ptr<SClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        bodies.append(QByteArray(200 * 1024 + i, char('k' + i)));
        clients.push_back(Open(PutRequest("/cam/20240131093015.jpg", bodies.last())));
    }
    // Every body is in and every commit under way before any of them goes on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_entered.available() == kClients; }, 10000));
    EXPECT_EQ(Read(path), "old photo");
    m_release.release(kClients);
    for (const auto& client : clients) {
        EXPECT_TRUE(WaitClosed(*client));
        EXPECT_EQ(client->received, Head("200 OK") + kEnd);
    }
    const QByteArray stored = Read(path);
    EXPECT_TRUE(bodies.contains(stored)) << stored.size();
    EXPECT_EQ(CameraFiles(), QStringList{QStringLiteral("20240131093015.jpg")});
    EXPECT_EQ(m_device.size(), kClients);
}

TEST_F(HttpServer, StoppingWhileAnUploadIsSyncedKeepsAndAnnouncesIt)
{
    const QString path = Path(QStringLiteral("Images/cam/20240131093015.jpg"));
    HoldCommits();
    const QByteArray body(1024 * 1024, 's');
    const auto client = Open(PutRequest("/cam/20240131093015.jpg", body));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_entered.tryAcquire(); }, 5000));
    m_release.release();
    // The listener goes while its worker may still be at the file.
    m_listen.reset();
    EXPECT_EQ(Read(path), body);
    // The announcement comes from the photo road, which outlives the listener.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_device.isEmpty(); }, 5000));
    EXPECT_EQ(m_device, QList<SNotice>({{path, EPhotoChange::Stored}}));
    EXPECT_EQ(CameraFiles(), QStringList{QStringLiteral("20240131093015.jpg")});
}

TEST_F(HttpServer, DownloadCutByThePeerEndsOnlyThatConnection)
{
    // Larger than the socket buffers on both sides hold, so the server is still sending.
    Write(Path(QStringLiteral("Images/cam/big.jpg")), QByteArray(24 * 1024 * 1024, 'b'));
    Write(Path(QStringLiteral("Images/cam/small.jpg")), "small");
    const auto client = Open("GET /cam/big.jpg HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->received.size() > 1024 * 1024; }, 10000));
    client->socket.abort();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_listen->ConnectionCount() == 0; }, 5000));
    EXPECT_EQ(Get("/cam/small.jpg").body, "small");
}

// A photo that changes on disk while it is sent: the body never runs past the length its head
// announced, and a file that shrank ends the connection, so the client can tell it is short.
TEST_F(HttpServer, AFileChangedWhileItIsSentKeepsToItsAnnouncedLength)
{
    // Several blocks of the send buffer, so the change lands while blocks are still to be read.
    const QByteArray photo = QByteArray(1000 * 1024, 'p') + "end";
    struct SCase
    {
        const char* name;
        qint64 resizeTo; // the file's size once the head is written
        qsizetype bodyBytes;
    };
    const SCase cases[] = {
        {"unchanged", photo.size(), photo.size()},
        {"grew", photo.size() + 300 * 1024, photo.size()},
        {"shrank", 600 * 1024, 600 * 1024},
    };
    const QString path = Path(QStringLiteral("Images/cam/changing.jpg"));
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Write(path, photo);
        m_handler->m_afterHead = [&path, &c] { ASSERT_TRUE(QFile::resize(path, c.resizeTo)); };
        const SReply reply = Get("/cam/changing.jpg");
        m_handler->m_afterHead = nullptr;
        EXPECT_EQ(reply.statusLine, "HTTP/1.1 200 OK");
        EXPECT_EQ(reply.Header("Content-length"), QByteArray::number(photo.size()));
        EXPECT_TRUE(reply.closedByServer);
        EXPECT_EQ(reply.body.size(), c.bodyBytes);
        EXPECT_EQ(reply.body, photo.left(c.bodyBytes));
    }
}

#ifdef Q_OS_UNIX
// A client may half-close once its request is sent: it is done talking, not listening.
TEST_F(HttpServer, DownloadToAPeerThatStoppedSendingIsWhole)
{
    // Larger than the socket buffers hold, so the server is still sending when it sees the end.
    const QByteArray photo(24 * 1024 * 1024, 'h');
    Write(Path(QStringLiteral("Images/cam/big.jpg")), photo);
    const auto client = Open("GET /cam/big.jpg HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(client->socket.waitForBytesWritten(5000) || client->socket.bytesToWrite() == 0);
    ::shutdown(int(client->socket.socketDescriptor()), SHUT_WR);
    EXPECT_TRUE(WaitClosed(*client));
    const qsizetype headEnd = client->received.indexOf("\r\n\r\n");
    ASSERT_GT(headEnd, 0);
    EXPECT_TRUE(client->received.startsWith(Head("200 OK")));
    EXPECT_EQ(client->received.size() - headEnd - 4, photo.size());
}
#endif

#ifdef Q_OS_LINUX
TEST_F(HttpServer, ReplacingPhotosLeavesNoDescriptorOpen)
{
    // The replaced photo is held open until its answer is out; then it must be let go, or its
    // space never comes back.
    const auto openFiles = [] { return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files).size(); };
    const QString path = Path(QStringLiteral("Images/cam/20240131093015.jpg"));
    Write(path, "first");
    ASSERT_EQ(Put("/cam/20240131093015.jpg", "warm-up").statusLine, "HTTP/1.1 200 OK");
    const qsizetype before = openFiles();
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(Put("/cam/20240131093015.jpg", QByteArray::number(i)).statusLine, "HTTP/1.1 200 OK");
    EXPECT_TRUE(QTest::qWaitFor([&] { return openFiles() <= before; }, 5000)) << openFiles() << " " << before;
    EXPECT_EQ(Read(path), "9");
}
#endif
