// The road of a photo: from the HTTP service (or a screen push) into the camera's folder and the
// bound patient's, announced as signals that carry the real path.
#include "../http/HttpTestClient.h"
#include "app/CMainData.h"
#include "core/CPhotoRoad.h"
#include "db/CTablePatient.h"
#include "http/CListenSocket.h"
#include "http/CRequestHandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace HttpTestClient;

namespace {
class PhotoRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Capital letters in the data folder and the camera code: on a case-sensitive file system
        // a lower-cased path would name no file.
        m_root = m_dir.path() + QStringLiteral("/Quillmark Data");
        ASSERT_TRUE(QDir().mkpath(m_root + QStringLiteral("/Images/CAM1")));
        m_data = std::make_unique<CMainData>(m_root);
        ASSERT_TRUE(m_data->OpenDatabase());
        m_handler = std::make_unique<CRequestHandler>(m_data->PhotoRoad(), m_data->Photos(), m_data->Cameras(),
                                                      m_data->TrashRecords());
        m_handler->Folders().Configure(m_data->Folders().Patient(), m_data->Folders().Images(),
                                       m_data->Folders().Tmp());
        m_listen = std::make_unique<CListenSocket>(*m_handler, m_data->Peers());
        m_listen->m_nPort = 0;
        ASSERT_TRUE(m_listen->Start());
        m_data->Http().Set(m_listen->serverPort(), m_data->Folders().Images());
    }
    void TearDown() override
    {
        m_listen.reset();
        m_handler.reset();
        m_data.reset();
    }
    SReply Put(const QByteArray& url, const QByteArray& body)
    {
        return Exchange(m_listen->serverPort(), {"PUT " + url + " HTTP/1.1\r\nContent-Length: " +
                                                 QByteArray::number(body.size()) + "\r\n\r\n" + body});
    }
    void Bind(const QString& name, const QString& device)
    {
        CTablePatient patient(m_data->Database());
        patient.m_strID = QStringLiteral("20240131001");
        patient.m_strName = name;
        patient.m_strBindDevice = device;
        ASSERT_TRUE(patient.Add());
    }
    QString MedicalImage()
    {
        CTablePatient patient(m_data->Database());
        EXPECT_TRUE(patient.Load(QStringLiteral("20240131001")));
        return patient.m_strMedicalImage;
    }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QString Path(const QString& relative) const { return m_root + QLatin1Char('/') + relative; }

    QTemporaryDir m_dir;
    QString m_root;
    std::unique_ptr<CMainData> m_data;
    std::unique_ptr<CRequestHandler> m_handler;
    std::unique_ptr<CListenSocket> m_listen;
};
} // namespace

TEST_F(PhotoRoad, UploadReachesSubscribersWithTheRealPath)
{
    QSignalSpy camera(&m_data->Photos(), &CPhotoNotifier::cameraPhotoChanged);
    QSignalSpy patient(&m_data->Photos(), &CPhotoNotifier::patientPhotoChanged);
    EXPECT_EQ(Put("/CAM1/Photo_0001.JPG", "jpeg").statusLine, "HTTP/1.1 200 OK");
    ASSERT_EQ(camera.size(), 1);
    const QString path = camera.at(0).at(0).toString();
    EXPECT_EQ(path, Path(QStringLiteral("Images/CAM1/Photo_0001.JPG")));
    EXPECT_EQ(Read(path), "jpeg");
    EXPECT_EQ(camera.at(0).at(1).value<EPhotoChange>(), EPhotoChange::Stored);
    // A window of camera "cam1" recognises it, whatever the case.
    EXPECT_TRUE(CPhotoNotifier::IsInFolder(path, m_data->Http().DeviceFolder(QStringLiteral("cam1"))));
    EXPECT_TRUE(patient.isEmpty());

    // A deletion says so, with the same path.
    EXPECT_EQ(Exchange(m_listen->serverPort(), {"DELETE /CAM1/Photo_0001.JPG HTTP/1.1\r\n\r\n"}).statusLine,
              "HTTP/1.1 200 OK");
    ASSERT_EQ(camera.size(), 2);
    EXPECT_EQ(camera.at(1).at(0).toString(), path);
    EXPECT_EQ(camera.at(1).at(1).value<EPhotoChange>(), EPhotoChange::Deleted);
}

// One rule for a name already there: the newer photo replaces it and the patient lists it once.
TEST_F(PhotoRoad, BoundPatientGetsTheCopyOnceWithTheLatestContent)
{
    Bind(QStringLiteral("Ann Lee"), QStringLiteral("CAM1"));
    QSignalSpy patient(&m_data->Photos(), &CPhotoNotifier::patientPhotoChanged);
    QSignalSpy failed(&m_data->Photos(), &CPhotoNotifier::patientCopyFailed);
    const QString copy = Path(QStringLiteral("Patient/Ann Lee/20240131093015.jpg"));
    EXPECT_EQ(Put("/CAM1/20240131093015.jpg", "first").statusLine, "HTTP/1.1 200 OK");
    // The answer waits for the copy: it is there when the camera hears 200.
    EXPECT_EQ(Read(copy), "first");
    EXPECT_EQ(MedicalImage(), QStringLiteral("20240131093015.jpg,"));
    ASSERT_EQ(patient.size(), 1);
    EXPECT_EQ(patient.at(0).at(0).toString(), copy);
    EXPECT_EQ(patient.at(0).at(1).toString(), QStringLiteral("20240131001"));

    EXPECT_EQ(Put("/CAM1/20240131093015.jpg", "second").statusLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(Read(copy), "second");
    EXPECT_EQ(MedicalImage(), QStringLiteral("20240131093015.jpg,"));
    EXPECT_EQ(patient.size(), 2);
    EXPECT_TRUE(failed.isEmpty());
}

// A copy that fails (here a file stands where the patient's folder should be; a full disk reads
// the same) leaves the camera's answer and photo alone, is reported, and lists nothing.
TEST_F(PhotoRoad, FailedPatientCopyIsReportedAndNotListed)
{
    Bind(QStringLiteral("Bob"), QStringLiteral("CAM1"));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("Patient"))));
    {
        QFile blocker(Path(QStringLiteral("Patient/Bob")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    QSignalSpy patient(&m_data->Photos(), &CPhotoNotifier::patientPhotoChanged);
    QSignalSpy failed(&m_data->Photos(), &CPhotoNotifier::patientCopyFailed);
    EXPECT_EQ(Put("/CAM1/20240131093015.jpg", "jpeg").statusLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(Read(Path(QStringLiteral("Images/CAM1/20240131093015.jpg"))), "jpeg");
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), Path(QStringLiteral("Patient/Bob/20240131093015.jpg")));
    EXPECT_EQ(failed.at(0).at(1).toString(), QStringLiteral("20240131001"));
    EXPECT_FALSE(failed.at(0).at(2).toString().isEmpty());
    EXPECT_TRUE(patient.isEmpty());
    EXPECT_TRUE(MedicalImage().isEmpty());
}

// The screen push takes the same road: camera folder, patient folder, list, signals.
TEST_F(PhotoRoad, PushFilesForCameraAndPatient)
{
    Bind(QString(), QStringLiteral("CAM1"));
    const QString source = Path(QStringLiteral("Tmp/20240131093015p.jpg"));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("Tmp"))));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("capture");
    }
    QSignalSpy camera(&m_data->Photos(), &CPhotoNotifier::cameraPhotoChanged);
    QObject context;
    int done = 0;
    bool cameraCopy = false;
    m_data->PhotoRoad().Push(QStringLiteral("CAM1"), source, true, &context, [&](bool copied) {
        ++done;
        cameraCopy = copied;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done == 1; }, 5000));
    EXPECT_TRUE(cameraCopy);
    EXPECT_EQ(Read(Path(QStringLiteral("Images/CAM1/20240131093015p.jpg"))), "capture");
    // A patient without a name files into Patient itself.
    EXPECT_EQ(Read(Path(QStringLiteral("Patient/20240131093015p.jpg"))), "capture");
    EXPECT_EQ(MedicalImage(), QStringLiteral("20240131093015p.jpg,"));
    ASSERT_EQ(camera.size(), 1);
    EXPECT_EQ(camera.at(0).at(0).toString(), Path(QStringLiteral("Images/CAM1/20240131093015p.jpg")));

    // A context that is gone hears nothing; the photo is still filed.
    auto gone = std::make_unique<QObject>();
    m_data->PhotoRoad().Push(QStringLiteral("CAM1"), source, false, gone.get(), [&](bool) { ++done; });
    gone.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera.size() == 2; }, 5000));
    m_data->PhotoRoad().WaitForWorkers();
    QCoreApplication::processEvents();
    EXPECT_EQ(done, 1);
}
