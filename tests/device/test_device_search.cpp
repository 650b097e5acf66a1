#include "DeviceTestSupport.h"

#include "CTempDataFolder.h"
#include "base/CClock.h"
#include "device/CDeviceSearch.h"
#include "device/CDeviceSession.h"
#include "device/GetLocalIPv4Addresses.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// Each test broadcasts to a port of its own, so searches of tests running side by side never meet.
constexpr quint16 kPortBase = 21640;

std::unique_ptr<CSimCamera> Camera(const QByteArray& code, int n, quint16 port, int answers = 1, int delayMs = 0)
{
    CSimCamera::SConfig config;
    config.code = code;
    config.address = QStringLiteral("127.0.5.%1").arg(n);
    config.discoveryPort = port;
    config.answersPerSearch = answers;
    config.answerDelayMs = delayMs;
    auto camera = std::make_unique<CSimCamera>(config);
    QString error;
    EXPECT_TRUE(camera->Start(error)) << qPrintable(error);
    return camera;
}

class SearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CClock::SetTicksOverride([this] { return m_ticks; });
    }
    void TearDown() override { CClock::Reset(); }

    CTempDataFolder m_folder;
    qint64 m_ticks = 500;
};

TEST_F(SearchTest, CollectsOneDevicePerCodeFirstAnswerWinsAndUnsafeCodesAreListed)
{
    QM_REQUIRE_LOOPBACK_ONLY();
    const quint16 port = kPortBase + 1;
    std::vector<std::unique_ptr<CSimCamera>> cameras;
    cameras.push_back(Camera("ab12", 2, port, 2));      // answers twice
    cameras.push_back(Camera("AB12", 3, port, 1, 300)); // same camera code in other letters, later
    cameras.push_back(Camera(" X9 ", 4, port));
    cameras.push_back(Camera("../evil", 5, port));
    cameras.push_back(Camera("", 6, port));  // header only
    cameras.push_back(Camera("A", 7, port)); // nine bytes

    CDeviceSearch search;
    search.m_nPort = port;
    QSignalSpy ticks(&search, &CDeviceSearch::tick);
    QSignalSpy finished(&search, &CDeviceSearch::finished);
    // Tests running beside this one may add loopback addresses: the count holds when none came
    // meanwhile.
    QStringList local;
    GetLocalIPv4Addresses(local);
    ASSERT_TRUE(search.Start());
    EXPECT_FALSE(search.Start()) << "a second start must not broadcast again";
    const int sockets = search.SocketCount();
    QStringList after;
    GetLocalIPv4Addresses(after);
    if (after == local) {
        EXPECT_EQ(sockets, local.size());
    }

    QSignalSpy lastAnswer(cameras[1].get(), &CSimCamera::searchAnswered);
    ASSERT_TRUE(lastAnswer.wait(3000));
    m_ticks += 1000;
    ASSERT_TRUE(ticks.wait(3000));
    EXPECT_EQ(ticks.last().at(0).toInt(), 1);
    m_ticks += 1000; // exactly 2 000 ms: still collecting
    ASSERT_TRUE(ticks.wait(3000));
    EXPECT_TRUE(finished.isEmpty());
    m_ticks += 1;
    ASSERT_TRUE(finished.wait(3000));
    EXPECT_FALSE(search.IsRunning());
    EXPECT_EQ(search.SocketCount(), 0);

    const QMap<QString, QString> expected{{QStringLiteral("ab12"), QStringLiteral("ab12\n127.0.5.2")},
                                          {QStringLiteral("x9"), QStringLiteral("X9\n127.0.5.4")},
                                          {QStringLiteral("../evil"), QStringLiteral("../evil\n127.0.5.5")}};
    EXPECT_EQ(search.m_mapResults, expected);
    for (const auto& camera : cameras)
        EXPECT_EQ(camera->m_nSearches, sockets) << camera->Config().code.constData();
}

TEST_F(SearchTest, CancelEndsWithoutResults)
{
    QM_REQUIRE_LOOPBACK_ONLY();
    const quint16 port = kPortBase + 2;
    auto camera = Camera("CAN1", 8, port, 1, 200);
    CDeviceSearch search;
    search.m_nPort = port;
    QSignalSpy finished(&search, &CDeviceSearch::finished);
    ASSERT_TRUE(search.Start());
    search.Cancel();
    QSignalSpy answered(camera.get(), &CSimCamera::searchAnswered);
    ASSERT_TRUE(answered.wait(3000));
    m_ticks += 5000;
    EXPECT_FALSE(finished.wait(1500));
    EXPECT_TRUE(search.m_mapResults.isEmpty());
}

// Every non-empty code is listed, even one that cannot name a folder (its row explains why); the
// search itself admits no address to the HTTP service.
TEST_F(SearchTest, EveryCodeIsListedOnlySafeOnesAreUsableAndNoAddressIsAdmitted)
{
    struct Case
    {
        QString code;
        bool listed;
        bool usable;
    };
    const Case cases[] = {
        {QStringLiteral("CAM-01"), true, true},      {QStringLiteral("  padded  "), true, true},
        {QString(50, QLatin1Char('c')), true, true}, {QString(51, QLatin1Char('c')), true, false},
        {QStringLiteral("a/b"), true, false},        {QStringLiteral("a\\b"), true, false},
        {QStringLiteral(".."), true, false},         {QStringLiteral("c:x"), true, false},
        {QStringLiteral("a|b"), true, false},        {QStringLiteral("tab\there"), true, false},
        {QStringLiteral("Tmp"), true, false},        {QStringLiteral("tMP"), true, false},
        {QStringLiteral("%2e%2e"), true, false},     {QStringLiteral("50%"), true, false},
        {QStringLiteral("COM1"), true, false},       {QStringLiteral("cam."), true, false},
        {QStringLiteral("   "), false, false},
    };
    CDeviceSearch search;
    int n = 1;
    for (const Case& c : cases) {
        const QString address = QStringLiteral("192.0.2.%1").arg(n++);
        search.AddAnswer(c.code, address);
        EXPECT_EQ(search.m_mapResults.contains(c.code.trimmed().toLower()), c.listed) << qPrintable(c.code);
        EXPECT_EQ(CDeviceSession::IsUsableCode(c.code.trimmed()), c.usable) << qPrintable(c.code);
        EXPECT_FALSE(m_folder.Data().Peers().IsAllowed(QHostAddress(address))) << qPrintable(c.code);
    }
    EXPECT_EQ(search.m_mapResults.value(QStringLiteral("padded")), QStringLiteral("padded\n192.0.2.2"));
}

// One address answering with many codes made thousands of rows: a camera is one address, and one
// search lists a bounded number of rows.
TEST_F(SearchTest, OneCodePerAddressAndABoundedNumberOfRows)
{
    CDeviceSearch search;
    for (int i = 0; i < 3000; ++i)
        search.AddAnswer(QStringLiteral("FLOOD%1").arg(i), QStringLiteral("192.0.2.200"));
    ASSERT_EQ(search.m_mapResults.size(), 1);
    EXPECT_EQ(search.m_mapResults.value(QStringLiteral("flood0")), QStringLiteral("FLOOD0\n192.0.2.200"));
    search.AddAnswer(QStringLiteral("flood0"), QStringLiteral("192.0.2.200")); // the same camera again
    EXPECT_EQ(search.m_mapResults.size(), 1);
    EXPECT_TRUE(search.m_mapOthers.value(QStringLiteral("flood0")).isEmpty());
    // Other addresses answering with a listed code are kept beside it, a few of them, each once:
    // the session list decides whether that is the camera moving or another device.
    for (int i = 0; i < 10; ++i)
        search.AddAnswer(QStringLiteral("Flood0"), QStringLiteral("192.0.2.%1").arg(201 + i % 6));
    EXPECT_EQ(search.m_mapResults.value(QStringLiteral("flood0")), QStringLiteral("FLOOD0\n192.0.2.200"));
    EXPECT_EQ(search.m_mapOthers.value(QStringLiteral("flood0")),
              (QStringList{QStringLiteral("192.0.2.201"), QStringLiteral("192.0.2.202"), QStringLiteral("192.0.2.203"),
                           QStringLiteral("192.0.2.204")}));

    for (int i = 0; i < 3000; ++i)
        search.AddAnswer(QStringLiteral("CAM%1").arg(i), QStringLiteral("10.%1.%2.1").arg(i / 250).arg(i % 250));
    EXPECT_EQ(search.m_mapResults.size(), CDeviceSearch::kMaxResults);
}
} // namespace
