#include "DeviceTestSupport.h"

#include "CSimHttpClient.h"
#include "CTempDataFolder.h"
#include "TestFiles.h"
#include "core/CPeerPolicy.h"
#include "db/CTablePatient.h"
#include "device/CDeviceSession.h"
#include "device/CDeviceSessionList.h"
#include "device/CHeadlessDevices.h"
#include "http/CHttpService.h"
#include "http/CListenSocket.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
using test_files::ReadFile;
using test_files::WriteFile;

QStringList Jpegs(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
}

// The headless mode's pieces in this process (photo service, search every interval, a session per
// camera), with two simulated cameras, one of them bound to a patient.
class HeadlessWithCameras : public ::testing::Test
{
protected:
    static constexpr quint16 kSearchPort = 21681;

    std::unique_ptr<CSimCamera> Camera(const QByteArray& code, int n)
    {
        CSimCamera::SConfig config;
        config.code = code;
        config.address = QStringLiteral("127.0.7.%1").arg(n);
        config.discoveryPort = kSearchPort;
        config.photos = 2;
        config.photoIntervalMs = 50;
        config.photoSize = QSize(64, 48);
        auto camera = std::make_unique<CSimCamera>(config);
        QString error;
        EXPECT_TRUE(camera->Start(error)) << qPrintable(error);
        return camera;
    }

    CMainData& Data() { return m_folder.Data(); }
    QString PatientImages()
    {
        CTablePatient patient(Data().Database());
        EXPECT_TRUE(patient.Load(QStringLiteral("20240101001")));
        return patient.m_strMedicalImage;
    }

    CTempDataFolder m_folder;
};

TEST_F(HeadlessWithCameras, PhotosArrivePushedPicturesAreFetchedAndStrangersAreRefused)
{
    QM_REQUIRE_LOOPBACK_ONLY();
    CTablePatient ann(Data().Database());
    ann.m_strID = QStringLiteral("20240101001");
    ann.m_strName = QStringLiteral("Ann");
    ann.m_strBindDevice = QStringLiteral("PAT1");
    ASSERT_TRUE(ann.Add());
    auto bound = Camera("PAT1", 2);
    auto free = Camera("FREE1", 3);

    struct SPeers final : IPeerPolicy
    {
        explicit SPeers(const CPeerPolicy& program) : found(program) {}
        EPeer Classify(const QHostAddress& peer) const override
        {
            if (found.IsDiscovered(peer))
                return EPeer::Camera;
            return peer.isEqual(QHostAddress(QHostAddress::LocalHost), QHostAddress::TolerantConversion)
                       ? EPeer::ThisPc
                       : EPeer::Refused;
        }
        const CPeerPolicy& found;
    } peers(Data().Peers());
    CHttpService http(Data().HttpPieces());
    // Here every peer is on loopback; on a practice network the cameras are not. So "the PC itself"
    // is 127.0.0.1 alone, and every other peer must have been found by the search.
    http.SetPeerPolicy(&peers);
    ASSERT_TRUE(http.Start(18100));
    QStringList lines;
    CHeadlessDevices devices(Data().DevicePieces(), 60, [&lines](const QString& line) { lines.append(line); });
    devices.SetSearchPort(kSearchPort);
    devices.Start();

    ASSERT_TRUE(WaitFor([&] { return bound->m_nListedStatus != 0 && free->m_nListedStatus != 0; }, 20000))
        << qPrintable(lines.join(QLatin1Char('\n')));
    // One line per change: waiting for the camera's answer adds no line of its own.
    EXPECT_EQ(lines.filter(QStringLiteral("PAT1 ")),
              (QStringList{QStringLiteral("PAT1 Connecting..."), QStringLiteral("PAT1 Connected")}));
    EXPECT_TRUE(lines.contains(QStringLiteral("FREE1 Connected")));
    EXPECT_EQ(Data().Cameras().All().size(), 2);

    // Uploads land in the camera folders; the bound camera's also in the patient's folder and list.
    const QString images = Data().Http().Root();
    ASSERT_EQ(bound->m_uploaded.size(), 2);
    ASSERT_EQ(free->m_uploaded.size(), 2);
    EXPECT_EQ(Jpegs(images + QStringLiteral("/PAT1")), bound->m_uploaded);
    EXPECT_EQ(Jpegs(images + QStringLiteral("/FREE1")), free->m_uploaded);
    EXPECT_EQ(ReadFile(images + QStringLiteral("/PAT1/") + bound->m_uploaded.at(1)),
              CSimCamera::MakePhoto(QSize(64, 48), 1));
    EXPECT_EQ(Jpegs(Data().Folders().Patient() + QStringLiteral("/Ann")), bound->m_uploaded);
    EXPECT_EQ(PatientImages(), bound->m_uploaded.join(QLatin1Char(',')) + QLatin1Char(','));
    EXPECT_EQ(bound->m_nListedStatus, 200);
    EXPECT_EQ(bound->m_listing.count("<Key>"), 2);

    // A screen share to the bound camera: filed for the camera and the patient, fetched by the camera.
    const QString shared = Data().Folders().NewCaptureFilePath();
    const QByteArray sharedBytes = CSimCamera::MakePhoto(QSize(80, 60), 7);
    ASSERT_TRUE(WriteFile(shared, sharedBytes));
    const QString sharedName = QFileInfo(shared).fileName();
    CDeviceSessionList& sessions = devices.Sessions();
    int row = -1;
    for (int i = 0; i < sessions.Count(); ++i) {
        if (sessions.At(i)->Code() == QStringLiteral("PAT1"))
            row = i;
    }
    ASSERT_TRUE(sessions.ShareScreenToDevice(row, shared));
    ASSERT_TRUE(WaitFor([&] { return !bound->m_fetched.isEmpty(); }, 10000));
    EXPECT_EQ(bound->m_fetched.at(0), QStringLiteral("Tmp/") + sharedName);
    EXPECT_EQ(bound->m_lastFetchedBody, sharedBytes);
    EXPECT_EQ(ReadFile(images + QStringLiteral("/PAT1/") + sharedName), sharedBytes);
    EXPECT_EQ(ReadFile(Data().Folders().Patient() + QStringLiteral("/Ann/") + sharedName), sharedBytes);
    EXPECT_TRUE(PatientImages().endsWith(sharedName + QLatin1Char(',')));

    // A photo pushed to the other camera goes to that camera only.
    const QString pushed = Data().Folders().NewCaptureFilePath();
    ASSERT_TRUE(WriteFile(pushed, sharedBytes));
    ASSERT_EQ(sessions.CheckPushTarget(QStringLiteral("free1"), pushed), CDeviceSessionList::PushOk);
    ASSERT_TRUE(sessions.PushImageToDevice(QStringLiteral("free1"), pushed));
    ASSERT_TRUE(WaitFor([&] { return !free->m_fetched.isEmpty(); }, 10000));
    EXPECT_EQ(free->m_lastFetchedBody, sharedBytes);
    EXPECT_TRUE(QFileInfo::exists(images + QStringLiteral("/FREE1/") + QFileInfo(pushed).fileName()));

    // An address the search never found is refused, whatever it asks.
    for (const QByteArray& method : {QByteArray("PUT"), QByteArray("GET")}) {
        CSimHttpClient stranger(QHostAddress(QStringLiteral("127.0.7.99")));
        QSignalSpy done(&stranger, &CSimHttpClient::finished);
        stranger.Send(method, QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(http.Port()),
                      QStringLiteral("/FREE1/20240101_000000_000.jpg"), "evil");
        ASSERT_TRUE(done.wait(10000));
        EXPECT_EQ(stranger.m_nStatus, 403) << method.constData();
    }
    EXPECT_FALSE(QFileInfo::exists(images + QStringLiteral("/FREE1/20240101_000000_000.jpg")));
}

// The window lists cameras whose codes cannot be used; headless prints them, once, with the reason,
// and makes no folder for them.
TEST_F(HeadlessWithCameras, CamerasWhoseCodesCannotBeUsedArePrintedOnce)
{
    QStringList lines;
    CHeadlessDevices devices(Data().DevicePieces(), 60, [&lines](const QString& line) { lines.append(line); });
    QMap<QString, QString> results;
    for (const QString& code : {QStringLiteral("%2e%2e"),
                                QStringLiteral("a\x01"
                                               "b"),
                                QStringLiteral("tmp")})
        results.insert(code.toLower(), code + QStringLiteral("\n192.0.2.") + QString::number(results.size() + 1));
    devices.Sessions().MergeSearchResults(results);
    devices.Sessions().MergeSearchResults(results);
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("%2e%2e Not used: its code cannot name a folder"),
                         QStringLiteral("a\\x01b Not used: its code cannot name a folder"),
                         QStringLiteral("tmp Not used: its photos would go to the folder of screen pushes, which is "
                                        "emptied at every start"),
                     }));
    EXPECT_TRUE(Data().Cameras().All().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Data().Folders().Images() + QStringLiteral("/%2e%2e")));
}

// The two programs as they are run: `quillmark --headless` and the simulator in one namespace. Tests
// run side by side in one namespace: on the cameras' own search port, two headless copies would
// find and take over each other's simulated cameras. Every wait is for something the programs say,
// bounded generously: on a loaded machine a search may miss an answer, and the next one comes soon.
TEST(HeadlessProgram, ConnectsEveryCameraAndReportsEachSession)
{
    constexpr int kProgramSearchPort = 21741;
    QM_REQUIRE_LOOPBACK_ONLY();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess simulator;
    simulator.setProcessChannelMode(QProcess::MergedChannels);
    simulator.start(QStringLiteral(QM_BINARY_DIR "/tools/simulator/quillmark-simulator"),
                    {QStringLiteral("--cameras"), QStringLiteral("1"), QStringLiteral("--busy"), QStringLiteral("1"),
                     QStringLiteral("--never-accepting"), QStringLiteral("1"), QStringLiteral("--photos"),
                     QStringLiteral("2"), QStringLiteral("--photo-interval"), QStringLiteral("100"),
                     QStringLiteral("--first-address"), QStringLiteral("127.0.8.2"), QStringLiteral("--discovery-port"),
                     QString::number(kProgramSearchPort)});
    ASSERT_TRUE(simulator.waitForStarted(10000));
    QByteArray simulatorOut;
    ASSERT_TRUE(WaitFor(
        [&] {
            simulatorOut += simulator.readAll();
            return simulatorOut.contains("CAM3 at 127.0.8.4");
        },
        60000));

    QProcess program;
    program.start(QStringLiteral(QM_BINARY_DIR "/src/quillmark"),
                  {QStringLiteral("--headless"), QStringLiteral("--home"), home.path(), QStringLiteral("--lang"),
                   QStringLiteral("en"), QStringLiteral("--http-port"), QStringLiteral("18200"),
                   QStringLiteral("--search-interval"), QStringLiteral("2"), QStringLiteral("--search-port"),
                   QString::number(kProgramSearchPort)});
    ASSERT_TRUE(program.waitForStarted(10000));
    QByteArray out;
    const bool allReported = WaitFor(
        [&] {
            out += program.readAllStandardOutput();
            simulatorOut += simulator.readAll();
            return out.contains("CAM1 Connected\n") && out.contains("CAM2 Busy\n") &&
                   out.contains("CAM3 Connection Fail\n") && simulatorOut.contains("CAM1 listed its photos: 200");
        },
        180000);
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(120000));
    out += program.readAllStandardOutput();
    simulator.terminate();
    simulator.waitForFinished(60000);
    ASSERT_TRUE(allReported) << out.constData() << "\n" << simulatorOut.constData();
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(out.contains("Stopping\n"));
    EXPECT_EQ(Jpegs(home.filePath(QStringLiteral("Images/CAM1"))).size(), 2);
    EXPECT_TRUE(Jpegs(home.filePath(QStringLiteral("Images/CAM2"))).isEmpty());
}
} // namespace
