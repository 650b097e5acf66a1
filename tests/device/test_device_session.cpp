/*
 * Tests CDeviceSession and CDeviceSessionList against simulated cameras (CSimCamera) and a
 * hand-written FakeCamera. Each test runs on loopback addresses of its own. The fixture gives each
 * test a temporary data folder, an image root served over HTTP, and a clock held in m_ticks.
 * Deadlines are reached by moving m_ticks and then calling KeepAliveTick or WaitTick directly, or
 * by polling with Reached. Session tests follow the states Idle, Connecting, Waiting, Established
 * and Busy, and the "Connection Fail" text. List tests check how each search result keeps, moves,
 * adds or removes rows, and how it updates the peer allow-list and the connected cameras.
 */
#include "DeviceTestSupport.h"

#include "CTempDataFolder.h"
#include "base/CClock.h"
#include "core/CPhotoNotifier.h"
#include "db/CTablePatient.h"
#include "device/CDeviceSession.h"
#include "device/CDeviceSessionList.h"
#include "device/CSocketTCPClientAsy.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {
using EState = CDeviceSession::EState;
using EBehaviour = CSimCamera::EBehaviour;

// Each test owns a few addresses of 127.0.4.0/24, since tests run side by side.
QString Address(int n)
{
    return QStringLiteral("127.0.4.%1").arg(n);
}

class SessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Sessions read their deadlines from CClock, so m_ticks is the only time they see.
        CClock::SetTicksOverride([this] { return m_ticks; });
        m_root = m_folder.FilePath(QStringLiteral("Images"));
        ASSERT_TRUE(QDir().mkpath(m_root));
        // The port and root set here are what an established session announces; the set-info the
        // camera receives carries this 8080.
        Data().Http().Set(8080, m_root);
    }
    void TearDown() override { CClock::Reset(); }

    CMainData& Data() { return m_folder.Data(); }

    // A failed start is only reported with EXPECT, because an ASSERT cannot return from a function
    // that returns a value. The camera is returned either way.
    std::unique_ptr<CSimCamera> Camera(const QByteArray& code, int n, EBehaviour behaviour = EBehaviour::Normal)
    {
        CSimCamera::SConfig config;
        config.code = code;
        config.address = Address(n);
        config.behaviour = behaviour;
        config.discoveryPort = 0;
        config.fetchPictures = false;
        auto camera = std::make_unique<CSimCamera>(config);
        QString error;
        EXPECT_TRUE(camera->Start(error)) << qPrintable(error);
        return camera;
    }

    // Wrapped so a failed wait ends the test instead of going on with a wrong state.
    static ::testing::AssertionResult Reached(CDeviceSession& session, EState state)
    {
        // Polls up to 100 times at 50 ms, about 5 s in all. qWait also processes events, so the
        // sockets keep moving while it waits.
        for (int i = 0; i < 100 && session.State() != state; ++i)
            QTest::qWait(50);
        if (session.State() == state)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "state " << static_cast<int>(session.State()) << " instead of " << static_cast<int>(state);
    }

    CTempDataFolder m_folder;
    QString m_root;
    qint64 m_ticks = 1000;
};

TEST_F(SessionTest, DisplayNameComesTrimmedFromDeviceInfo)
{
    struct Case
    {
        const char* code;
        const char* stored; // null: no DeviceInfo row
        QString expected;
    };
    // The stored name is trimmed and then shown with one space on each side, so "  Front desk  "
    // becomes " Front desk ". A name that is blank after trimming falls back to the code.
    const Case cases[] = {
        {"N1", nullptr, QStringLiteral("N1")},
        {"N2", "  Front desk  ", QStringLiteral(" Front desk ")},
        {"N3", "   ", QStringLiteral("N3")},
    };
    for (const Case& c : cases) {
        const QString code = QString::fromLatin1(c.code);
        if (c.stored) {
            ASSERT_TRUE(Data().DeviceNames().Set(code, QString::fromLatin1(c.stored), false));
        }
        // Each case builds a fresh session. Building it alone leaves it Idle and disconnected.
        CDeviceSession session(Data().DevicePieces(), code, Address(1));
        EXPECT_EQ(session.Name(), c.expected) << c.code;
        EXPECT_EQ(session.State(), EState::Idle);
        EXPECT_EQ(session.StatusText(), QStringLiteral("Disconnected"));
        EXPECT_EQ(session.ConnectCaption(), QStringLiteral("Connect"));
    }
}

TEST_F(SessionTest, ConnectsWaitsForInformationAndDisconnects)
{
    auto camera = Camera("Cam-A", 2);
    ASSERT_TRUE(Data().DeviceNames().Set(QStringLiteral("Cam-A"), QStringLiteral("Chair 1"), false));
    CDeviceSession session(Data().DevicePieces(), QStringLiteral("Cam-A"), Address(2));
    QSignalSpy setInfo(camera.get(), &CSimCamera::setInfoReceived);

    session.ToggleConnection();
    // The switch to Connecting happens at once, inside ToggleConnection, before any network
    // traffic.
    EXPECT_EQ(session.State(), EState::Connecting);
    EXPECT_EQ(session.InfoText(), QStringLiteral("Connecting..."));
    EXPECT_EQ(session.StatusText(), QStringLiteral("Disconnected"));
    session.ToggleConnection(); // a running attempt is left alone
    EXPECT_EQ(session.State(), EState::Connecting);

    // The set-info arrives only after the TCP session is accepted. Its first argument is the HTTP
    // port set in SetUp.
    ASSERT_TRUE(setInfo.wait(5000));
    EXPECT_EQ(setInfo.at(0).at(0).toInt(), 8080);
    EXPECT_EQ(camera->m_nSessions, 1);
    ASSERT_TRUE(Reached(session, EState::Established));
    EXPECT_EQ(session.StatusText(), QStringLiteral("Connected"));
    EXPECT_EQ(session.InfoText(), QString());
    EXPECT_EQ(session.ConnectCaption(), QStringLiteral("Disconnect"));
    // Once established, the keep-alive runs, the camera is listed under its padded display name,
    // and its folder under the image root exists.
    EXPECT_TRUE(session.IsKeepAliveRunning());
    EXPECT_EQ(Data().Cameras().All().value(QStringLiteral("Cam-A")), QStringLiteral(" Chair 1 "));
    EXPECT_TRUE(QFileInfo(m_root + QStringLiteral("/Cam-A")).isDir());

    // The spy is attached before the disconnect so that the camera's closing log line is not
    // missed.
    QSignalSpy closed(camera.get(), &CSimCamera::logLine);
    session.ToggleConnection();
    // Disconnecting is synchronous on the session side, while the camera only notices the closed
    // socket later.
    EXPECT_EQ(session.State(), EState::Idle);
    EXPECT_EQ(session.InfoText(), QString());
    EXPECT_FALSE(session.IsKeepAliveRunning());
    EXPECT_FALSE(Data().Cameras().All().contains(QStringLiteral("Cam-A")));
    ASSERT_TRUE(closed.wait(3000));
    EXPECT_TRUE(closed.last().at(0).toString().endsWith(QStringLiteral("session closed")));
}

TEST_F(SessionTest, WithoutTheHttpServiceTheWaitingSessionFailsAtItsDeadline)
{
    // With port 0 the session is accepted but never sends set-info, which the zero m_nSetInfos
    // below confirms.
    Data().Http().Set(0, m_root);
    auto camera = Camera("Cam-B", 3);
    CDeviceSession session(Data().DevicePieces(), QStringLiteral("Cam-B"), Address(3));
    QSignalSpy accepted(camera.get(), &CSimCamera::sessionAccepted);
    session.ToggleConnection();
    ASSERT_TRUE(accepted.wait(5000));
    ASSERT_TRUE(Reached(session, EState::Waiting));
    // The clock moves to exactly the wait limit. The session still counts that as in time, and
    // fails only after one more millisecond (see the +1 below).
    m_ticks += CDeviceSession::kWaitInfoLimitMs;
    session.KeepAliveTick();
    session.WaitTick();
    EXPECT_EQ(session.State(), EState::Waiting);
    EXPECT_EQ(camera->m_nSetInfos, 0);
    // Neither the keep-alive nor the camera listing starts while the session is still waiting for
    // information.
    EXPECT_FALSE(session.IsKeepAliveRunning());
    EXPECT_TRUE(Data().Cameras().All().isEmpty());
    // Nothing made on disk for a session that never stood.
    EXPECT_FALSE(QFileInfo::exists(m_root + QStringLiteral("/Cam-B")));
    m_ticks += 1;
    ASSERT_TRUE(Reached(session, EState::Idle));
    EXPECT_EQ(session.InfoText(), QStringLiteral("Connection Fail"));
    EXPECT_FALSE(session.IsConnected());
}

// A hand-written camera session port, for the misbehaviours the simulator does not have.
class FakeCamera : public QObject
{
public:
    enum class EMode
    {
        NeverAnswer, // reads MSG_SET_INFO and says nothing
        CloseAtOnce, // accepts and closes
        SplitAnswer, // answers MSG_INFO_RESP in two segments
        CloseLater,  // answers, then closes the established session when told
    };
    FakeCamera(const QString& address, EMode mode) : m_mode(mode)
    {
        // m_ok records whether the listen succeeded; every test asserts it before going on.
        m_ok = m_server.listen(QHostAddress(address), CDeviceCodec::kSessionPort);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Drains every pending connection. Each is counted, and the latest one is kept in
            // m_socket, a QPointer that turns null if the socket is deleted.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++m_nSessions;
                m_socket = socket;
                // CloseAtOnce never connects readyRead, so the session sees its socket close
                // without any answer.
                if (m_mode == EMode::CloseAtOnce) {
                    socket->close();
                    continue;
                }
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnRead(socket); });
            }
        });
    }
    void OnRead(QTcpSocket* socket)
    {
        m_received += socket->readAll();
        // Bytes are gathered until at least a full header has arrived, and the fake answers only
        // once. A test must clear m_answered and m_received before a second session can be
        // answered.
        if (m_received.size() < CDeviceCodec::kHeaderSize || m_answered)
            return;
        m_answered = true;
        if (m_mode == EMode::NeverAnswer)
            return;
        // The reply is a bare MSG_INFO_RESP built by the same codec the session uses.
        const QByteArray answer = CDeviceCodec::Build(MSG_INFO_RESP);
        if (m_mode == EMode::SplitAnswer) {
            // The first 3 bytes go now and the rest 150 ms later, so the session has to join one
            // message from two reads. The timer is tied to the socket and is dropped if the socket
            // goes away.
            socket->write(answer.left(3));
            socket->flush();
            QTimer::singleShot(150, socket, [socket, answer] {
                socket->write(answer.mid(3));
                socket->flush();
            });
            return;
        }
        socket->write(answer);
        socket->flush();
    }
    void CloseSession()
    {
        // Closes only the latest accepted socket, and does nothing if it is already gone.
        if (m_socket)
            m_socket->close();
    }

    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
    EMode m_mode;
    QByteArray m_received;
    bool m_answered = false;
    bool m_ok = false;
    int m_nSessions = 0;
};

// Each of these left the session "Connecting..." for ever before: the deadline of the waiting
// state, a closed socket and an answer split over two reads are now noticed.
TEST_F(SessionTest, AMisbehavingCameraNeverLeavesTheSessionWaitingForEver)
{
    using EMode = FakeCamera::EMode;
    struct Case
    {
        const char* name;
        EMode mode;
        EState reached;
        bool advanceClock;
    };
    const Case cases[] = {
        {"never answers", EMode::NeverAnswer, EState::Idle, true},
        {"closes at once", EMode::CloseAtOnce, EState::Idle, false},
        {"splits its answer", EMode::SplitAnswer, EState::Established, false},
    };
    // Starting at 30, each case gets its own address and code: Fake30, Fake31 and Fake32.
    int n = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCamera camera(Address(n), c.mode);
        ASSERT_TRUE(camera.m_ok);
        CDeviceSession session(Data().DevicePieces(), QStringLiteral("Fake%1").arg(n), Address(n));
        // Incremented right after use, so n - 1 below names this case's code.
        ++n;
        session.ToggleConnection();
        if (c.advanceClock) {
            ASSERT_TRUE(Reached(session, EState::Waiting));
            // The clock is moved past the limit only once the fake has read the set-info, so the
            // failure comes from the waiting deadline itself.
            ASSERT_TRUE(WaitFor([&] { return camera.m_answered; }, 3000));
            m_ticks += CDeviceSession::kWaitInfoLimitMs + 1;
        }
        ASSERT_TRUE(Reached(session, c.reached));
        // A failed session leaves no folder behind. An established one has its folder and a
        // running keep-alive.
        if (c.reached == EState::Idle) {
            EXPECT_EQ(session.InfoText(), QStringLiteral("Connection Fail"));
            EXPECT_FALSE(session.IsConnected());
            EXPECT_FALSE(QFileInfo::exists(m_root + QStringLiteral("/Fake%1").arg(n - 1)));
        } else {
            EXPECT_TRUE(session.IsKeepAliveRunning());
            EXPECT_TRUE(QFileInfo(m_root + QStringLiteral("/Fake%1").arg(n - 1)).isDir());
        }
    }
}

TEST_F(SessionTest, ACameraThatClosesAnEstablishedSessionIsNoticedAndTriedAgainByTheNextSearch)
{
    FakeCamera camera(Address(40), FakeCamera::EMode::CloseLater);
    ASSERT_TRUE(camera.m_ok);
    // Stores no name but sets the auto-connect flag, so merely finding the camera in a search
    // starts a session.
    ASSERT_TRUE(Data().DeviceNames().Set(QStringLiteral("Fake40"), std::nullopt, true));
    CDeviceSessionList list(Data().DevicePieces());
    // The same format a search delivers: the lower-case code as key, and the code, a newline and
    // the address as value.
    QMap<QString, QString> results{{QStringLiteral("fake40"), QStringLiteral("Fake40\n") + Address(40)}};
    list.MergeSearchResults(results);
    ASSERT_EQ(list.Count(), 1);
    CDeviceSession& session = *list.At(0);
    ASSERT_TRUE(Reached(session, EState::Established));
    // The camera closes the established socket, and the session must notice without any further
    // call from the test.
    camera.CloseSession();
    ASSERT_TRUE(Reached(session, EState::Idle));
    EXPECT_EQ(session.InfoText(), QStringLiteral("Connection Fail"));
    EXPECT_TRUE(Data().Cameras().All().isEmpty());
    // The next search finds it again: its auto-connect flag makes a new attempt.
    camera.m_answered = false;
    camera.m_received.clear();
    list.MergeSearchResults(results);
    ASSERT_TRUE(Reached(session, EState::Established));
    // Two TCP sessions in all: the first one, and the one the second merge started.
    EXPECT_EQ(camera.m_nSessions, 2);
}

TEST_F(SessionTest, ABusyCameraLeavesTheSessionBusy)
{
    auto camera = Camera("Cam-C", 4, EBehaviour::Busy);
    CDeviceSession session(Data().DevicePieces(), QStringLiteral("Cam-C"), Address(4));
    session.ToggleConnection();
    // A busy answer ends the attempt in Busy. It is not connected, has no keep-alive and is not
    // listed among the cameras.
    ASSERT_TRUE(Reached(session, EState::Busy));
    EXPECT_EQ(session.StatusText(), QStringLiteral("Busy"));
    EXPECT_EQ(session.InfoText(), QStringLiteral("Device Busy"));
    EXPECT_EQ(session.ConnectCaption(), QStringLiteral("Connect"));
    EXPECT_FALSE(session.IsConnected());
    EXPECT_FALSE(session.IsKeepAliveRunning());
    EXPECT_TRUE(Data().Cameras().All().isEmpty());
    // Connect again by hand: still busy, one more session at the camera.
    session.ToggleConnection();
    EXPECT_EQ(session.State(), EState::Connecting);
    ASSERT_TRUE(Reached(session, EState::Busy));
    EXPECT_EQ(camera->m_nSessions, 2);
}

TEST_F(SessionTest, AConnectThatTimesOutShowsConnectionFail)
{
    auto camera = Camera("Cam-D", 5, EBehaviour::NeverAccept);
    // Marked connected beforehand so the test can check that the failed attempt removes the entry.
    Data().Cameras().SetConnected(QStringLiteral("Cam-D"), QStringLiteral("Cam-D"));
    CDeviceSession session(Data().DevicePieces(), QStringLiteral("Cam-D"), Address(5));
    session.ToggleConnection();
    EXPECT_EQ(session.State(), EState::Connecting);
    // 5001 ms after the attempt began, the connect has timed out, and the session goes back to
    // Idle with the failure text.
    m_ticks += 5001;
    ASSERT_TRUE(Reached(session, EState::Idle));
    EXPECT_EQ(session.InfoText(), QStringLiteral("Connection Fail"));
    EXPECT_EQ(session.StatusText(), QStringLiteral("Disconnected"));
    EXPECT_FALSE(Data().Cameras().All().contains(QStringLiteral("Cam-D")));
}

TEST_F(SessionTest, MessagesOfACameraThatIsNotConnectedChangeNothing)
{
    CDeviceSession session(Data().DevicePieces(), QStringLiteral("Cam-E"), Address(6));
    QSignalSpy changed(&session, &CDeviceSession::changed);
    // The messages include 999, an id with no meaning. None of them may change an Idle session or
    // emit changed.
    for (quint32 id : {quint32(MSG_INFO_RESP), quint32(MSG_CONNECT_BUSY), quint32(MSG_PIC_RESP), 999u}) {
        S_DEVICE_MSG msg;
        msg.msgId = id;
        session.OnDeviceMessage(msg);
    }
    EXPECT_EQ(session.State(), EState::Idle);
    EXPECT_EQ(changed.size(), 0);
    EXPECT_TRUE(Data().Cameras().All().isEmpty());
}

// The camera stops answering keep-alives. The session keeps sending them every tick until more than
// 20 000 ms have passed since the last answer, then drops and tries exactly once more.
class KeepAliveTest : public SessionTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(KeepAliveTest, SilenceDropsTheSessionAndMakesOneNewAttempt)
{
    const bool cameraStays = GetParam();
    // Each parameter value uses its own address, since the two runs may go side by side.
    const int n = cameraStays ? 7 : 8;
    auto camera = Camera("Cam-F", n, EBehaviour::Silent);
    CDeviceSession session(Data().DevicePieces(), QStringLiteral("Cam-F"), Address(n));
    session.ToggleConnection();
    ASSERT_TRUE(Reached(session, EState::Established));
    const qint64 answeredAt = m_ticks;

    // Ten steps of 2000 ms reach exactly 20000 ms since the last answer. The session still stands
    // at each step, and one more keep-alive reaches the camera each time.
    for (int step = 1; step <= 10; ++step) {
        m_ticks = answeredAt + step * 2000;
        session.KeepAliveTick();
        EXPECT_EQ(session.State(), EState::Established) << "at " << step * 2000 << " ms";
        ASSERT_TRUE(WaitFor([&] { return camera->m_nKeepAlives >= step; }, 3000));
    }
    // The camera is destroyed before the drop, so the one retry finds nobody.
    if (!cameraStays)
        camera.reset();
    // 22000 ms is past the 20000 ms of silence, so this tick drops the session and stops the
    // keep-alive.
    m_ticks = answeredAt + 22000;
    session.KeepAliveTick();
    EXPECT_FALSE(session.IsKeepAliveRunning());

    if (cameraStays) {
        ASSERT_TRUE(Reached(session, EState::Established));
        // The single retry succeeds: a second TCP session and a second set-info.
        EXPECT_EQ(camera->m_nSessions, 2);
        EXPECT_EQ(camera->m_nSetInfos, 2);
    } else {
        ASSERT_TRUE(Reached(session, EState::Idle));
        EXPECT_EQ(session.InfoText(), QStringLiteral("Connection Fail"));
        // No further attempts, whatever the clock says.
        m_ticks += 60000;
        session.KeepAliveTick();
        EXPECT_EQ(session.State(), EState::Idle);
        EXPECT_FALSE(session.Client().IsConnecting());
    }
}

INSTANTIATE_TEST_SUITE_P(Session, KeepAliveTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "CameraStillThere" : "CameraGone"; });

TEST_F(SessionTest, AnsweringKeepAlivesKeepTheSessionUp)
{
    auto camera = Camera("Cam-G", 9);
    CDeviceSession session(Data().DevicePieces(), QStringLiteral("Cam-G"), Address(9));
    session.ToggleConnection();
    ASSERT_TRUE(Reached(session, EState::Established));
    for (int step = 1; step <= 15; ++step) {
        m_ticks += 2000;
        session.KeepAliveTick();
        // Each answer stamps m_lastResponseTicks with the current clock. Over 15 steps the clock
        // runs 30000 ms past the connect, beyond the silence limit, yet the session stands because
        // every answer resets it.
        ASSERT_TRUE(WaitFor([&] { return session.Client().m_lastResponseTicks == m_ticks; }, 3000));
    }
    EXPECT_EQ(session.State(), EState::Established);
    EXPECT_EQ(camera->m_nSessions, 1);
}

TEST_F(SessionTest, AutoConnectFlagConnectsOnlyFromTheSettingsDialog)
{
    auto camera = Camera("Cam-H", 10);
    CDeviceSession session(Data().DevicePieces(), QStringLiteral("Cam-H"), Address(10));
    // The flag is only stored; setting it does not connect an Idle session.
    session.SetAutoConnectFlag(true);
    EXPECT_EQ(session.State(), EState::Idle);
    QString name;
    bool autoConnect = false;
    // The flag is found under the lower-case code, so the stored names are looked up regardless of
    // letter case.
    ASSERT_TRUE(Data().DeviceNames().Get(QStringLiteral("cam-h"), name, autoConnect));
    EXPECT_TRUE(autoConnect);

    session.SetAutoConnectFlag(false);
    // ApplySettings stores the name, padded like every display name, and connects an Idle session
    // when asked.
    session.ApplySettings(QStringLiteral("Chair 2"), true);
    EXPECT_EQ(session.Name(), QStringLiteral(" Chair 2 "));
    EXPECT_EQ(session.State(), EState::Connecting);
    ASSERT_TRUE(Reached(session, EState::Established));
    // The session is already established, so applying settings again opens no second TCP session.
    session.ApplySettings(QStringLiteral("Chair 3"), true); // nothing new to connect
    EXPECT_EQ(camera->m_nSessions, 1);
}

TEST_F(SessionTest, PushCopiesIntoTheCameraFolderAndSendsTheTmpPath)
{
    auto camera = Camera("Cam-I", 11);
    CDeviceSession session(Data().DevicePieces(), QStringLiteral("Cam-I"), Address(11));
    ASSERT_TRUE(QDir().mkpath(Data().Folders().Tmp()));
    const QString jpeg = Data().Folders().Tmp() + QStringLiteral("/20240101120000p.jpg");
    QFile file(jpeg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(CSimCamera::MakePhoto(QSize(32, 24), 1));
    file.close();

    // Each outcome is said in the Connection Info cell.
    EXPECT_FALSE(session.PushPicture(jpeg, false)); // not connected
    EXPECT_EQ(session.InfoText(), QStringLiteral("Picture not sent: the camera is not connected"));
    session.ToggleConnection();
    ASSERT_TRUE(Reached(session, EState::Established));
    EXPECT_EQ(session.InfoText(), QString());
    ASSERT_TRUE(session.PushPicture(jpeg, false));
    ASSERT_TRUE(WaitFor([&] { return camera->m_pictures.size() == 1; }, 3000))
        << qPrintable(camera->m_pictures.join(QLatin1Char(' ')));
    // The camera is sent the picture's path as Tmp plus the file name. A byte-identical copy also
    // lands in the camera's folder under the image root.
    EXPECT_EQ(camera->m_pictures.at(0), QStringLiteral("Tmp/20240101120000p.jpg"));
    EXPECT_EQ(session.InfoText(), QStringLiteral("Picture sent"));
    QFile copy(m_root + QStringLiteral("/Cam-I/20240101120000p.jpg"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), CSimCamera::MakePhoto(QSize(32, 24), 1));

    // The connection ends while the copies run: the camera is never told, and the cell says so.
    ASSERT_TRUE(session.PushPicture(jpeg, false));
    session.ToggleConnection();
    ASSERT_TRUE(WaitFor([&] { return session.Info() == CDeviceSession::InfoPushLost; }, 3000));
    EXPECT_EQ(session.InfoText(), QStringLiteral("Picture not sent: the connection to the camera ended"));
    EXPECT_EQ(camera->m_pictures.size(), 1);
}

// A screen share also files the picture under the patient bound to the camera; a name that cannot
// be a folder gets no copy, and the camera's row and the program's notice say so.
TEST_F(SessionTest, ShareCopiesToTheBoundPatientWhoseNameIsASafeFolder)
{
    struct Case
    {
        const char* id;
        QString name;
        QString folder; // relative to the data folder; empty: no copy
    };
    const Case cases[] = {
        {"20240101001", QStringLiteral("Ann"), QStringLiteral("Patient/Ann")},
        {"20240101002", QString(), QStringLiteral("Patient")},
        {"20240101003", QStringLiteral("../Escape"), QString()},
        {"20240101004", QStringLiteral(".."), QString()},
        {"20240101005", QStringLiteral("a/b"), QString()},
        {"20240101006", QStringLiteral("bell\a"), QString()},
        {"20240101007", QStringLiteral("NUL"), QString()},
        // 50 characters outside the basic plane: 100 UTF-16 units, still a name of 50.
        {"20240101008", QString::fromUcs4(std::u32string(50, U'\U0001F9B7').c_str(), 50),
         QStringLiteral("Patient/") + QString::fromUcs4(std::u32string(50, U'\U0001F9B7').c_str(), 50)},
    };
    auto camera = Camera("Cam-J", 18);
    CDeviceSession session(Data().DevicePieces(), QStringLiteral("Cam-J"), Address(18));
    // The second argument of each patientCopyFailed signal is the patient's id, and it is checked
    // for every refused name.
    QSignalSpy failed(&Data().Photos(), &CPhotoNotifier::patientCopyFailed);
    session.ToggleConnection();
    ASSERT_TRUE(Reached(session, EState::Established));
    ASSERT_TRUE(QDir().mkpath(Data().Folders().Tmp()));
    // n numbers each file name and also counts the pictures the camera should have received so
    // far.
    int n = 0;
    for (const Case& c : cases) {
        CTablePatient patient(Data().Database());
        patient.m_strID = QString::fromLatin1(c.id);
        patient.m_strName = c.name;
        patient.m_strBindDevice = QStringLiteral("Cam-J");
        ASSERT_TRUE(patient.Add());
        const QString fileName = QStringLiteral("2024010112000%1p.jpg").arg(n++);
        const QString jpeg = Data().Folders().Tmp() + QLatin1Char('/') + fileName;
        QFile file(jpeg);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("jpeg");
        file.close();

        // The true argument makes this a screen share, so a copy also goes to the patient bound to
        // Cam-J.
        ASSERT_TRUE(session.PushPicture(jpeg, true)) << c.id;
        // The camera is told once the copies are on disk.
        ASSERT_TRUE(WaitFor([&] { return camera->m_pictures.size() == n; }, 3000)) << c.id;
        CTablePatient stored(Data().Database());
        ASSERT_TRUE(stored.Load(QString::fromLatin1(c.id)));
        // A refused name leaves MedicalImage empty and writes nothing under Escape. The info text
        // names the patient, the log line has the fixed prefix, and the failure is signalled.
        if (c.folder.isEmpty()) {
            EXPECT_TRUE(stored.m_strMedicalImage.isEmpty()) << c.id;
            EXPECT_FALSE(QFileInfo::exists(m_folder.FilePath(QStringLiteral("Escape/") + fileName)));
            EXPECT_TRUE(session.InfoText().contains(c.name)) << qPrintable(session.InfoText());
            EXPECT_TRUE(session.LogText().startsWith(QStringLiteral("Cam-J No patient copy: ")))
                << qPrintable(session.LogText());
            ASSERT_FALSE(failed.isEmpty()) << c.id;
            EXPECT_EQ(failed.takeLast().at(1).toString(), QString::fromLatin1(c.id));
        } else {
            EXPECT_FALSE(session.InfoText().contains(QStringLiteral("No patient copy")))
                << qPrintable(session.InfoText());
            EXPECT_TRUE(QFileInfo::exists(m_folder.FilePath(c.folder + QLatin1Char('/') + fileName))) << c.id;
            // The file name is recorded with a trailing comma.
            EXPECT_EQ(stored.m_strMedicalImage, fileName + QLatin1Char(',')) << c.id;
        }
        // The camera's own copy is made whether or not the patient copy was refused.
        EXPECT_TRUE(QFileInfo::exists(m_root + QStringLiteral("/Cam-J/") + fileName)) << c.id;
    }
    ASSERT_TRUE(WaitFor([&] { return camera->m_pictures.size() == qsizetype(std::size(cases)); }, 3000))
        << qPrintable(camera->m_pictures.join(QLatin1Char(' ')));
}

class SessionListTest : public SessionTest
{
protected:
    // Builds search results in the search dialog's format: lower-case code as key, and code,
    // newline and address as value.
    static QMap<QString, QString> Results(std::initializer_list<std::pair<const char*, QString>> entries)
    {
        QMap<QString, QString> map;
        for (const auto& [code, address] : entries)
            map.insert(QString::fromLatin1(code).toLower(), QString::fromLatin1(code) + QLatin1Char('\n') + address);
        return map;
    }
};

TEST_F(SessionListTest, MergeKeepsMovesAddsAndRemovesSessions)
{
    auto first = Camera("AB12", 12);
    // Two cameras answer with the same code at different addresses, which makes a conflict
    // possible.
    auto moved = Camera("AB12", 13);
    CDeviceSessionList list(Data().DevicePieces());
    list.MergeSearchResults(Results({{"AB12", Address(12)}, {"ZZ9", Address(14)}}));
    ASSERT_EQ(list.Count(), 2);
    CDeviceSession* session = list.Find(QStringLiteral("ab12"));
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->Code(), QStringLiteral("AB12"));
    EXPECT_EQ(session->State(), EState::Idle); // no auto-connect flag
    session->ToggleConnection();
    ASSERT_TRUE(Reached(*session, EState::Established));

    // Same address, code in another letter case: the same session, untouched.
    list.MergeSearchResults(Results({{"ab12", Address(12)}, {"ZZ9", Address(14)}}));
    EXPECT_EQ(list.Find(QStringLiteral("AB12")), session);
    EXPECT_EQ(session->State(), EState::Established);
    EXPECT_EQ(first->m_nSessions, 1);

    // Another address answering with its code while the session stands is not followed: the row
    // names it, the allow-list stays with the live session's address, and no session goes there.
    list.MergeSearchResults(Results({{"AB12", Address(13)}, {"ZZ9", Address(14)}}));
    EXPECT_EQ(list.Find(QStringLiteral("AB12")), session);
    EXPECT_EQ(session->Ip(), Address(12));
    EXPECT_EQ(session->Conflict(), Address(13));
    EXPECT_TRUE(session->InfoText().contains(Address(13))) << qPrintable(session->InfoText());
    EXPECT_EQ(session->State(), EState::Established);
    EXPECT_TRUE(Data().Peers().IsDiscovered(QHostAddress(Address(12))));
    EXPECT_FALSE(Data().Peers().IsDiscovered(QHostAddress(Address(13))));
    // Also when the real camera answered first and the other one second.
    list.MergeSearchResults(Results({{"AB12", Address(12)}, {"ZZ9", Address(14)}}),
                            {{QStringLiteral("ab12"), {Address(13)}}});
    EXPECT_EQ(session->Conflict(), Address(13));
    // A search without the other address clears the conflict, and the camera at the second address
    // was never contacted.
    list.MergeSearchResults(Results({{"AB12", Address(12)}, {"ZZ9", Address(14)}}));
    EXPECT_TRUE(session->Conflict().isEmpty());
    EXPECT_EQ(moved->m_nSessions, 0);

    // A camera that really moved is followed once its old session has ended.
    session->ToggleConnection();
    // Once the row is Idle, the new address is taken, and the allow-list swaps the old address for
    // the new one.
    list.MergeSearchResults(Results({{"AB12", Address(13)}, {"ZZ9", Address(14)}}));
    EXPECT_EQ(session->Ip(), Address(13));
    EXPECT_TRUE(session->Conflict().isEmpty());
    session->ToggleConnection();
    ASSERT_TRUE(Reached(*session, EState::Established));
    EXPECT_EQ(moved->m_nSessions, 1);
    EXPECT_TRUE(Data().Peers().IsDiscovered(QHostAddress(Address(13))));
    EXPECT_FALSE(Data().Peers().IsDiscovered(QHostAddress(Address(12)))) << "the old address is no longer listed";

    // A search that misses both: the established session stays (one lost broadcast answer is common
    // on Wi-Fi), the idle row goes with its address.
    QSignalSpy removed(&list, &CDeviceSessionList::sessionRemoved);
    // Only the idle ZZ9 row is removed, so sessionRemoved fires once and ZZ9's address leaves the
    // allow-list.
    list.MergeSearchResults({});
    EXPECT_EQ(removed.size(), 1);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.At(0), session);
    EXPECT_EQ(session->State(), EState::Established);
    EXPECT_TRUE(Data().Peers().IsDiscovered(QHostAddress(Address(13))));
    EXPECT_FALSE(Data().Peers().IsDiscovered(QHostAddress(Address(14))));

    // Once it is no longer established, a miss removes it and it leaves the connected devices.
    session->ToggleConnection();
    // Once disconnected, a miss removes the row, the camera entry and the allow-list entry.
    list.MergeSearchResults({});
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(Data().Cameras().All().isEmpty());
    EXPECT_FALSE(Data().Peers().IsDiscovered(QHostAddress(Address(13))));
}

// The merge rule as a table: what becomes of one known row when a search answers like this.
TEST_F(SessionListTest, MergeOfOneKnownRow)
{
    struct Case
    {
        const char* name;
        bool established;         // the row's session stands before the search
        const char* answeredCode; // null: the search misses the row
        int answeredAddress;      // 0: the row's own address
        bool rowStays;
        int rowAddress;       // where the row stands afterwards
        int sessionsAtCamera; // sessions the camera at the answered address saw
    };
    const Case cases[] = {
        {"same address", true, "MRG1", 0, true, 20, 1},
        {"case-only difference", true, "mrg1", 0, true, 20, 1},
        {"new address while connected is a conflict", true, "MRG1", 21, true, 20, 0},
        {"idle row follows a new address", false, "MRG1", 21, true, 21, 0},
        {"missed established row stays", true, nullptr, 0, true, 20, 1},
        {"missed idle row goes", false, nullptr, 0, false, 20, 0},
        {"idle row found again stays idle", false, "Mrg1", 0, true, 20, 0},
    };
    // Both cameras live across all cases, so the session counts are compared as differences from
    // the values before each case.
    auto home = Camera("MRG1", 20);
    auto moved = Camera("MRG1", 21);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before20 = home->m_nSessions;
        const int before21 = moved->m_nSessions;
        // Each case starts a new list whose first merge places the row at address 20.
        CDeviceSessionList list(Data().DevicePieces());
        list.MergeSearchResults(Results({{"MRG1", Address(20)}}));
        ASSERT_EQ(list.Count(), 1);
        CDeviceSession* session = list.At(0);
        if (c.established) {
            session->ToggleConnection();
            ASSERT_TRUE(Reached(*session, EState::Established));
        }
        // 0 in the table means the row's own address, 20.
        const int address = c.answeredAddress ? c.answeredAddress : 20;
        list.MergeSearchResults(c.answeredCode ? Results({{c.answeredCode, Address(address)}})
                                               : QMap<QString, QString>());
        ASSERT_EQ(list.Count(), c.rowStays ? 1 : 0);
        if (!c.rowStays)
            continue;
        EXPECT_EQ(list.At(0), session);
        EXPECT_EQ(session->Code(), QStringLiteral("MRG1"));
        EXPECT_EQ(session->Ip(), Address(c.rowAddress));
        // A conflict is shown exactly when the row stays away from the answered address. For
        // example, an established row at 20 answered from 21 stays at 20, with 21 as the conflict.
        EXPECT_EQ(session->Conflict().isEmpty(), c.rowAddress == address);
        EXPECT_TRUE(Data().Peers().IsDiscovered(QHostAddress(Address(c.rowAddress))));
        if (c.established)
            ASSERT_TRUE(Reached(*session, EState::Established));
        else
            EXPECT_EQ(session->State(), EState::Idle);
        // Counts only the sessions at the camera whose address answered.
        const int seen = address == 20 ? home->m_nSessions - before20 : moved->m_nSessions - before21;
        EXPECT_EQ(seen, c.sessionsAtCamera);
    }
}

// A code that cannot name a folder (or names the Tmp folder) is listed with its reason, never
// connected, and nothing is written or allowed for it.
TEST_F(SessionListTest, ACameraWhoseCodeCannotNameAFolderIsListedButNeverUsed)
{
    auto camera = Camera("tmp", 22);
    CDeviceSessionList every(Data().DevicePieces());
    // Even with every camera set to connect, these rows must stay unused.
    every.SetConnectEveryCamera(true);
    QMap<QString, QString> results;
    results.insert(QStringLiteral("tmp"), QStringLiteral("tmp\n") + Address(22));
    results.insert(QStringLiteral("a/b"), QStringLiteral("a/b\n") + Address(23));
    results.insert(QStringLiteral(".."), QStringLiteral("..\n") + Address(24));
    every.MergeSearchResults(results);
    ASSERT_EQ(every.Count(), 3);
    for (int i = 0; i < every.Count(); ++i) {
        CDeviceSession* session = every.At(i);
        SCOPED_TRACE(qPrintable(session->Code()));
        EXPECT_FALSE(session->IsUsable());
        EXPECT_EQ(session->State(), EState::Idle);
        // Each with its own reason: "tmp" could name a folder, but it is the one emptied at every start.
        EXPECT_EQ(session->InfoText(),
                  session->Code() == QLatin1String("tmp")
                      ? QStringLiteral("Not used: its photos would go to the folder of screen pushes, which is "
                                       "emptied at every start")
                      : QStringLiteral("Not used: its code cannot name a folder"));
        // Toggling, setting the flag and applying settings must all leave the row Idle and store
        // nothing for it.
        session->ToggleConnection();
        session->SetAutoConnectFlag(true);
        session->ApplySettings(QStringLiteral("name"), true);
        EXPECT_EQ(session->State(), EState::Idle);
        QString name;
        bool autoConnect = false;
        EXPECT_FALSE(Data().DeviceNames().Get(session->Code(), name, autoConnect));
        EXPECT_FALSE(Data().Peers().IsDiscovered(QHostAddress(session->Ip())));
    }
    // Waits 200 ms so that any stray connection would have reached the camera before it is
    // counted.
    QTest::qWait(200);
    EXPECT_EQ(camera->m_nSessions, 0);
    // Nothing is created under the image root, not even an empty folder.
    EXPECT_TRUE(QDir(m_root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(SessionListTest, NewCamerasConnectByTheirFlagOrAllInHeadlessMode)
{
    auto flagged = Camera("AUTO1", 15);
    auto plain = Camera("PLAIN1", 16);
    // The flag is stored under the lower-case code, yet it applies to the row found as "AUTO1".
    ASSERT_TRUE(Data().DeviceNames().Set(QStringLiteral("auto1"), std::nullopt, true));
    CDeviceSessionList list(Data().DevicePieces());
    list.MergeSearchResults(Results({{"AUTO1", Address(15)}, {"PLAIN1", Address(16)}}));
    ASSERT_EQ(list.Count(), 2);
    ASSERT_TRUE(Reached(*list.Find(QStringLiteral("AUTO1")), EState::Established));
    // Without its flag, PLAIN1 stays Idle.
    EXPECT_EQ(list.Find(QStringLiteral("PLAIN1"))->State(), EState::Idle);

    CDeviceSessionList every(Data().DevicePieces());
    // In this mode every new camera connects, flag or not.
    every.SetConnectEveryCamera(true);
    every.MergeSearchResults(Results({{"PLAIN1", Address(16)}}));
    ASSERT_TRUE(Reached(*every.At(0), EState::Established));
}

TEST_F(SessionListTest, PushToACameraThatIsListedButIdleIsRefusedBeforeTheCapture)
{
    CDeviceSessionList list(Data().DevicePieces());
    list.MergeSearchResults(Results({{"IDLE1", Address(17)}}));
    // The file passed exists, so the refusal comes from the connection state.
    const QString existing = m_folder.FilePath(QStringLiteral("appinfo.adb"));
    EXPECT_EQ(list.CheckPushTarget(QStringLiteral("idle1"), existing), CDeviceSessionList::PushNotConnected);
    // A code that is not listed at all gets the same PushNotConnected answer as an idle one.
    EXPECT_EQ(list.CheckPushTarget(QStringLiteral("other"), existing), CDeviceSessionList::PushNotConnected);
    EXPECT_EQ(CDeviceSessionList::PushCheckText(CDeviceSessionList::PushNotConnected),
              QStringLiteral("The device is not connected!"));
    EXPECT_FALSE(list.PushImageToDevice(QStringLiteral("IDLE1"), existing));
    EXPECT_FALSE(list.ShareScreenToDevice(5, existing));
}
} // namespace
