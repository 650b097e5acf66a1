/*
 * Drives the UDP search client and the asynchronous TCP client against real loopback sockets
 * played by the test. The tests check the bytes each client sends, what each makes of what it
 * receives, and when each refuses. The TCP fixture listens on a free port, points the client at it
 * and, once connectFinished reports success, keeps the accepted socket as the camera end. Time is
 * steered through CClock overrides, which are reset after use.
 */
#include "DeviceTestSupport.h"

#include "base/CClock.h"
#include "device/CSocketTCPClientAsy.h"
#include "device/CSocketUDPClient.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {
// Turns a hex string into the raw bytes it spells, so messages can be written digit for digit.
QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(text);
}

TEST(UdpClient, RefusesToSearchOrReadBeforeBroadcastIsEnabled)
{
    CSocketUDPClient client;
    client.m_nPort = 21600;
    EXPECT_FALSE(client.EnableBroadcast()); // nothing open yet
    EXPECT_FALSE(client.SendSearch());
    ASSERT_TRUE(client.Open());
    // Open and Bind succeed without broadcast, yet searching stays refused and ReceiveFrom reports
    // nothing, even for a null message.
    ASSERT_TRUE(client.Bind(QStringLiteral("127.0.0.1")));
    EXPECT_FALSE(client.SendSearch());
    EXPECT_EQ(client.ReceiveFrom(nullptr), 0);
}

// Unicast on loopback: what ReceiveFrom makes of answers of every length.
TEST(UdpClient, ReceiveFromReportsTheDatagramSizeAndTheCodeOfFullAnswersOnly)
{
    CSocketUDPClient client;
    ASSERT_TRUE(client.Open());
    ASSERT_TRUE(client.EnableBroadcast());
    ASSERT_TRUE(client.Bind(QStringLiteral("127.0.0.1")));
    QUdpSocket camera;
    ASSERT_TRUE(camera.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    // An 8-byte header; the cases below send it cut to 7 bytes, with one byte after it, and with
    // two.
    const QByteArray header = Hex("0000aabb00000115");
    struct Case
    {
        QByteArray datagram;
        int result;
        QByteArray data;
    };
    const Case cases[] = {
        {header.left(7), 0, {}},
        {header + "A", 9, {}},
        {header + "A1", 10, "A1"},
    };
    QSignalSpy ready(&client, &CSocketUDPClient::readyRead);
    const quint16 port = client.LocalPort();
    ASSERT_NE(port, 0);
    for (const Case& c : cases) {
        camera.writeDatagram(c.datagram, QHostAddress(QStringLiteral("127.0.0.1")), port);
        // Checks for a waiting datagram first, so one that arrived before the wait is not missed
        // while waiting for a new readyRead.
        ASSERT_TRUE(client.HasPendingDatagrams() || ready.wait(2000));
        S_DEVICE_MSG msg;
        // Traced: 7 bytes give 0 and no data; 9 bytes give 9 but still no data; 10 bytes give 10
        // and the two bytes after the header.
        EXPECT_EQ(client.ReceiveFrom(&msg), c.result);
        EXPECT_EQ(msg.data, c.data);
        if (c.result > 0) {
            EXPECT_EQ(msg.ip, QStringLiteral("127.0.0.1"));
            EXPECT_EQ(msg.port, camera.localPort());
        }
    }
}

// A camera played in the test: a listening socket whose accepted connection the test drives.
class TcpClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        // Port 0 lets the system pick a free port; the client is pointed at whichever was chosen.
        m_client.m_nPort = m_server.serverPort();
    }
    void TearDown() override { CClock::Reset(); }

    // Connects the client and waits up to 5 s for connectFinished, whose first argument must be
    // true, then takes the server's accepted socket as the camera end.
    void ConnectClient()
    {
        QSignalSpy finished(&m_client, &CSocketTCPClientAsy::connectFinished);
        ASSERT_TRUE(m_client.ConnectTo(QStringLiteral("127.0.0.1")));
        ASSERT_TRUE(finished.wait(5000));
        ASSERT_TRUE(finished.at(0).at(0).toBool());
        ASSERT_TRUE(m_server.hasPendingConnections() || m_server.waitForNewConnection(2000));
        m_camera = m_server.nextPendingConnection();
        ASSERT_NE(m_camera, nullptr);
    }

    // Reads until at least the given number of bytes has arrived or 50 rounds of up to 100 ms have
    // passed. It returns what it has either way, so a short or missing message fails the
    // comparison instead of hanging.
    QByteArray ReadAtCamera(int bytes)
    {
        QByteArray got;
        for (int i = 0; i < 50 && got.size() < bytes; ++i) {
            if (m_camera->bytesAvailable() == 0)
                m_camera->waitForReadyRead(100);
            got += m_camera->readAll();
        }
        return got;
    }

    QTcpServer m_server;
    CSocketTCPClientAsy m_client;
    QTcpSocket* m_camera = nullptr;
};

TEST_F(TcpClientTest, SendsEachPcMessageToTheByte)
{
    const QTimeZone shanghai("Asia/Shanghai");
    // Fixes the time CClock reports for the rest of the test, so every message built from here on
    // sees the same now; TearDown drops the override.
    CClock::SetNowOverride([shanghai] { return QDateTime(QDate(2024, 1, 1), QTime(0, 0), shanghai); });
    ConnectClient();
    EXPECT_FALSE(m_client.SendSetInfo(0)); // HTTP service down: nothing goes out
    ASSERT_TRUE(m_client.SendSetInfo(80));
    // If SendSetInfo(0) had written anything, it would arrive ahead of these 16 bytes and the
    // comparison would fail.
    EXPECT_EQ(ReadAtCamera(16).toHex(), Hex("0000aabb00000110000000506592"
                                            "0080")
                                            .toHex());
    ASSERT_TRUE(m_client.SendKeepAlive());
    EXPECT_EQ(ReadAtCamera(8).toHex(), Hex("0000aabb00000112").toHex());
    ASSERT_TRUE(m_client.SendPicturePath(QStringLiteral("Tmp/20240101000000p.jpg")));
    // 8 header bytes plus the 23 characters of the path make 31.
    EXPECT_EQ(ReadAtCamera(31), Hex("0000aabb00000116") + "Tmp/20240101000000p.jpg");
    EXPECT_FALSE(m_client.SendPicturePath(QString(1017, QLatin1Char('a'))));
}

TEST_F(TcpClientTest, SendsNothingWhileNotConnected)
{
    EXPECT_FALSE(m_client.SendSetInfo(80));
    EXPECT_FALSE(m_client.SendKeepAlive());
    EXPECT_FALSE(m_client.SendPicturePath(QStringLiteral("Tmp/a.jpg")));
}

TEST_F(TcpClientTest, EachReadIsOneMessageWhateverItsMagic)
{
    ConnectClient();
    QSignalSpy received(&m_client, &CSocketTCPClientAsy::messageReceived);
    struct Case
    {
        const char* name;
        QByteArray bytes;
        quint32 id;
    };
    const Case cases[] = {
        {"wrong magic", Hex("0000123400000111"), MSG_INFO_RESP},
        {"two messages in one segment", Hex("0000aabb000001130000aabb00000100"), MSG_KEEP_ALIVE_RESP},
    };
    // The spy is cleared each round, so only the signal for that case's write is counted.
    for (const Case& c : cases) {
        received.clear();
        m_camera->write(c.bytes);
        m_camera->flush();
        ASSERT_TRUE(received.wait(2000)) << c.name;
        ASSERT_EQ(received.size(), 1) << c.name;
        EXPECT_EQ(received.at(0).at(0).value<S_DEVICE_MSG>().msgId, c.id) << c.name;
    }
    // The busy message in the second case was dropped with the rest of its read.
    EXPECT_FALSE(m_client.IsBusy());
}

TEST_F(TcpClientTest, BusyIsRememberedUntilDisconnect)
{
    ConnectClient();
    QSignalSpy received(&m_client, &CSocketTCPClientAsy::messageReceived);
    m_camera->write(Hex("0000aabb00000100"));
    m_camera->flush();
    ASSERT_TRUE(received.wait(2000));
    EXPECT_TRUE(m_client.IsBusy());
    m_client.Disconnect();
    EXPECT_FALSE(m_client.IsBusy());
    EXPECT_FALSE(m_client.IsConnected());
}

TEST_F(TcpClientTest, AttemptsThatCannotStartOrAreRefusedFail)
{
    QSignalSpy finished(&m_client, &CSocketTCPClientAsy::connectFinished);
    // An empty or unparseable address fails at once, without starting an attempt or emitting
    // connectFinished.
    EXPECT_FALSE(m_client.ConnectTo(QString()));
    EXPECT_FALSE(m_client.ConnectTo(QStringLiteral("not an address")));
    EXPECT_EQ(finished.size(), 0);
    EXPECT_FALSE(m_client.IsConnecting());

    m_server.close(); // nobody listens any more: refused at once
    ASSERT_TRUE(m_client.ConnectTo(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(m_client.IsConnecting());
    ASSERT_TRUE(finished.wait(3000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_FALSE(m_client.IsConnected());
}

// The camera's port neither accepts nor refuses; the attempt ends once the clock passes 5 000 ms.
TEST(TcpClientTimeout, AConnectThatNeverCompletesFailsAfterFiveSeconds)
{
    auto camera = StartCamera("NA1", QStringLiteral("127.0.3.5"), CSimCamera::EBehaviour::NeverAccept);
    ASSERT_NE(camera, nullptr);
    // Ticks read 1000 when the attempt starts, so 6000 is exactly 5 000 ms later and 6001 is the
    // first value past the limit.
    qint64 ticks = 1000;
    CClock::SetTicksOverride([&ticks] { return ticks; });

    CSocketTCPClientAsy client;
    QSignalSpy finished(&client, &CSocketTCPClientAsy::connectFinished);
    ASSERT_TRUE(client.ConnectTo(QStringLiteral("127.0.3.5")));
    ticks += 5000;
    EXPECT_FALSE(finished.wait(300)) << "exactly 5 000 ms is still inside the limit";
    EXPECT_TRUE(client.IsConnecting());
    ticks += 1;
    // Waiting runs the event loop, in which the client finds 5 001 ms elapsed and gives up.
    ASSERT_TRUE(finished.wait(2000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_FALSE(client.IsConnecting());
    EXPECT_FALSE(client.IsConnected());
    // This test has no fixture, so it drops the ticks override itself.
    CClock::Reset();
}
} // namespace
