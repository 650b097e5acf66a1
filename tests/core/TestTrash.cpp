// The trash: what a camera or the window deletes is moved aside with its records, comes back byte
// for byte where it was (or beside it), and goes for good after its days.
#include "../http/HttpTestClient.h"
#include "app/CHeadlessRunner.h"
#include "app/CMainData.h"
#include "base/CClock.h"
#include "core/CPhotoMover.h"
#include "core/CTrash.h"
#include "core/CTrashExpiry.h"
#include "core/CTrashRecords.h"
#include "db/CPhotoList.h"
#include "db/CTablePatient.h"
#include "http/CListenSocket.h"
#include "http/CRequestHandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <memory>

using namespace HttpTestClient;

namespace {
class Trash : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_now = QDateTime(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC);
        CClock::SetNowOverride([this] { return m_now; });
        m_root = m_dir.path() + QStringLiteral("/Data");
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
        CClock::Reset();
    }
    SReply Send(const QByteArray& method, const QByteArray& url, const QByteArray& body = QByteArray())
    {
        QByteArray head = method + ' ' + url + " HTTP/1.1\r\n";
        if (!body.isEmpty())
            head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        return Exchange(m_listen->serverPort(), {head + "\r\n" + body});
    }
    void AddPatient(const QString& id, const QString& name, const QString& device = QString())
    {
        CTablePatient patient(m_data->Database());
        patient.m_strID = id;
        patient.m_strName = name;
        patient.m_strPhone = QStringLiteral("555-0100");
        patient.m_strBindDevice = device;
        ASSERT_TRUE(patient.Add());
    }
    QStringList Listed(const QString& id)
    {
        CTablePatient patient(m_data->Database());
        return patient.Load(id) ? CPhotoList(patient.m_strMedicalImage).Names() : QStringList{QStringLiteral("<none>")};
    }
    static QByteArray Photo(int size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char(QRandomGenerator::global()->bounded(256));
        return bytes;
    }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString Path(const QString& relative) const { return m_root + QLatin1Char('/') + relative; }

    QDateTime m_now;
    QTemporaryDir m_dir;
    QString m_root;
    std::unique_ptr<CMainData> m_data;
    std::unique_ptr<CRequestHandler> m_handler;
    std::unique_ptr<CListenSocket> m_listen;
};
} // namespace

// A bound camera deletes its photo: both copies go into one entry, the camera no longer finds it,
// and one restore brings both back byte for byte, announced to the windows.
TEST_F(Trash, CameraDeleteOfABoundPhotoRestoresBothCopies)
{
    AddPatient(QStringLiteral("20261214001"), QStringLiteral("Wang Wei"), QStringLiteral("CAM1"));
    const QByteArray bytes = Photo(300 * 1024);
    ASSERT_EQ(Send("PUT", "/CAM1/20261214093000.jpg", bytes).statusLine, "HTTP/1.1 200 OK");
    const QString camera = Path(QStringLiteral("Images/CAM1/20261214093000.jpg"));
    const QString copy = Path(QStringLiteral("Patient/Wang Wei/20261214093000.jpg"));
    ASSERT_EQ(Read(copy), bytes);

    QSignalSpy cameraSpy(&m_data->Photos(), &CPhotoNotifier::cameraPhotoChanged);
    QSignalSpy patientSpy(&m_data->Photos(), &CPhotoNotifier::patientPhotoChanged);
    EXPECT_EQ(Send("DELETE", "/CAM1/20261214093000.jpg").statusLine, "HTTP/1.1 200 OK");
    EXPECT_FALSE(QFileInfo::exists(camera));
    EXPECT_FALSE(QFileInfo::exists(copy));
    ASSERT_EQ(cameraSpy.size(), 1);
    EXPECT_EQ(cameraSpy.at(0).at(1).value<EPhotoChange>(), EPhotoChange::Deleted);
    ASSERT_EQ(patientSpy.size(), 1);
    EXPECT_EQ(patientSpy.at(0).at(1).toString(), QStringLiteral("20261214001"));
    // Gone for the camera: a fetch answers as for any missing photo, and a second delete too.
    EXPECT_EQ(Send("GET", "/CAM1/20261214093000.jpg").statusLine, "HTTP/1.1 404 Not Found");

    const QList<CTrash::SEntry> entries = m_data->Trash().Entries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].kind, CTrash::EKind::CameraPhotos);
    EXPECT_EQ(entries[0].camera, QStringLiteral("CAM1"));
    EXPECT_EQ(entries[0].patientName, QStringLiteral("Wang Wei"));
    EXPECT_EQ(entries[0].photoCount, 2);
    // Kept under the path it came from.
    EXPECT_EQ(Read(m_data->Trash().Root() + QLatin1Char('/') + entries[0].id +
                   QStringLiteral("/Images/CAM1/20261214093000.jpg")),
              bytes);

    QStringList restored;
    ASSERT_TRUE(m_data->TrashRecords().Restore(entries[0].id, &restored));
    EXPECT_EQ(restored.size(), 2);
    EXPECT_EQ(Read(camera), bytes);
    EXPECT_EQ(Read(copy), bytes);
    EXPECT_EQ(Listed(QStringLiteral("20261214001")), QStringList{QStringLiteral("20261214093000.jpg")});
    EXPECT_EQ(cameraSpy.size(), 2);
    EXPECT_EQ(cameraSpy.at(1).at(1).value<EPhotoChange>(), EPhotoChange::Stored);
    EXPECT_EQ(patientSpy.size(), 2);
    EXPECT_TRUE(m_data->Trash().Entries().isEmpty());
    EXPECT_EQ(Send("GET", "/CAM1/20261214093000.jpg").body, bytes);
}

// A camera deleting its whole folder: the folder is made again while the camera stays connected;
// a restore puts the photos back into it beside what came since.
TEST_F(Trash, CameraFolderComesBackIntoTheFolderMadeSince)
{
    const QByteArray first = Photo(4096);
    ASSERT_EQ(Send("PUT", "/CAM1/20261214080000.jpg", first).statusLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(Send("DELETE", "/CAM1").statusLine, "HTTP/1.1 200 OK");
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Images/CAM1"))));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("Images/CAM1"))));
    const QByteArray later = Photo(2048);
    Write(Path(QStringLiteral("Images/CAM1/20261214080000.jpg")), later);

    const QList<CTrash::SEntry> entries = m_data->Trash().Entries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].kind, CTrash::EKind::CameraFolder);
    ASSERT_TRUE(m_data->TrashRecords().Restore(entries[0].id));
    // The newer photo keeps its name; the restored one takes a free name beside it.
    EXPECT_EQ(Read(Path(QStringLiteral("Images/CAM1/20261214080000.jpg"))), later);
    EXPECT_EQ(Read(Path(QStringLiteral("Images/CAM1/20261214080000_2.jpg"))), first);
}

// Photos deleted from a patient leave its list and come back to it; a name taken meanwhile is
// never overwritten.
TEST_F(Trash, PatientPhotosLeaveAndRejoinTheList)
{
    AddPatient(QStringLiteral("20261214002"), QStringLiteral("Li Na"));
    const QString folder = Path(QStringLiteral("Patient/Li Na"));
    const QByteArray a = Photo(1000);
    const QByteArray b = Photo(2000);
    Write(folder + QStringLiteral("/20261201100000.jpg"), a);
    Write(folder + QStringLiteral("/20261201100500.jpg"), b);
    {
        CTablePatient patient(m_data->Database());
        ASSERT_TRUE(patient.Load(QStringLiteral("20261214002")));
        patient.m_strMedicalImage = QStringLiteral("20261201100000.jpg,20261201100500.jpg,");
        ASSERT_TRUE(patient.Modify());
    }
    // Tags follow the photo into the trash and back.
    SToothTags tags;
    tags.teeth = {11, 21};
    ASSERT_TRUE(m_data->ToothTags().SetTags(folder + QStringLiteral("/20261201100000.jpg"), tags));

    const QString entry = m_data->TrashRecords().PutPatientPhotos(
        QStringLiteral("20261214002"), folder,
        {QStringLiteral("20261201100000.jpg"), QStringLiteral("20261201100500.jpg")}, CTrash::EKind::Day);
    ASSERT_FALSE(entry.isEmpty());
    EXPECT_TRUE(Listed(QStringLiteral("20261214002")).isEmpty());
    EXPECT_TRUE(m_data->ToothTags().Tags(folder + QStringLiteral("/20261201100000.jpg")).IsEmpty());
    // Another photo of one of the names arrives meanwhile.
    const QByteArray newer = Photo(500);
    Write(folder + QStringLiteral("/20261201100500.jpg"), newer);

    QStringList restored;
    ASSERT_TRUE(m_data->TrashRecords().Restore(entry, &restored));
    EXPECT_EQ(Read(folder + QStringLiteral("/20261201100000.jpg")), a);
    EXPECT_EQ(Read(folder + QStringLiteral("/20261201100500.jpg")), newer);
    EXPECT_EQ(Read(folder + QStringLiteral("/20261201100500_2.jpg")), b);
    EXPECT_EQ(Listed(QStringLiteral("20261214002")),
              (QStringList{QStringLiteral("20261201100000.jpg"), QStringLiteral("20261201100500_2.jpg")}));
    EXPECT_EQ(m_data->ToothTags().Tags(folder + QStringLiteral("/20261201100000.jpg")).teeth, (QList<int>{11, 21}));
}

// A deleted patient: the row and the folder go together and come back together.
TEST_F(Trash, DeletedPatientComesBackWithItsRecord)
{
    AddPatient(QStringLiteral("20261214003"), QStringLiteral("Zhang San"), QStringLiteral("CAM1"));
    const QByteArray bytes = Photo(5000);
    ASSERT_EQ(Send("PUT", "/CAM1/20261214101010.jpg", bytes).statusLine, "HTTP/1.1 200 OK");
    QString entry;
    ASSERT_TRUE(m_data->TrashRecords().PutPatient(QStringLiteral("20261214003"), &entry));
    EXPECT_EQ(Listed(QStringLiteral("20261214003")), QStringList{QStringLiteral("<none>")});
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Patient/Zhang San"))));
    CTrash::SEntry found;
    ASSERT_TRUE(m_data->Trash().Find(entry, found));
    EXPECT_EQ(found.kind, CTrash::EKind::Patient);
    EXPECT_EQ(found.photoCount, 1);

    ASSERT_TRUE(m_data->TrashRecords().Restore(entry));
    CTablePatient patient(m_data->Database());
    ASSERT_TRUE(patient.Load(QStringLiteral("20261214003")));
    EXPECT_EQ(patient.m_strName, QStringLiteral("Zhang San"));
    EXPECT_EQ(patient.m_strPhone, QStringLiteral("555-0100"));
    // A restored patient is bound to no camera: the camera may be in another patient's hands now.
    EXPECT_TRUE(patient.m_strBindDevice.isEmpty());
    EXPECT_EQ(Read(Path(QStringLiteral("Patient/Zhang San/20261214101010.jpg"))), bytes);
    EXPECT_EQ(Listed(QStringLiteral("20261214003")), QStringList{QStringLiteral("20261214101010.jpg")});
}

// Entries go for good after their days, by the clock; younger ones stay; tags of what goes go too.
TEST_F(Trash, EntriesExpireAfterTheirDays)
{
    const QString old = Path(QStringLiteral("Images/CAM1/20261214070000.jpg"));
    Write(old, Photo(100));
    SToothTags tags;
    tags.teeth = {36};
    ASSERT_TRUE(m_data->ToothTags().SetTags(old, tags));
    const QString first = m_data->TrashRecords().PutCameraPhotos(QStringLiteral("CAM1"), {old});
    ASSERT_FALSE(first.isEmpty());
    m_now = m_now.addDays(10);
    const QString young = Path(QStringLiteral("Images/CAM1/20261224070000.jpg"));
    Write(young, Photo(100));
    const QString second = m_data->TrashRecords().PutCameraPhotos(QStringLiteral("CAM1"), {young});
    ASSERT_FALSE(second.isEmpty());

    struct SCase
    {
        int daysLater;
        int removed;
        QStringList left;
    };
    const QList<SCase> cases = {{29, 0, {second, first}}, {31, 1, {second}}, {41, 1, {}}};
    const QDateTime start = m_now.addDays(-10);
    for (const SCase& c : cases) {
        m_now = start.addDays(c.daysLater);
        EXPECT_EQ(m_data->Trash().EmptyOlderThan(30), c.removed) << c.daysLater;
        QStringList left;
        for (const CTrash::SEntry& entry : m_data->Trash().Entries())
            left << entry.id;
        EXPECT_EQ(left, c.left) << c.daysLater;
    }
    EXPECT_EQ(QDir(m_data->Trash().Root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});
    EXPECT_TRUE(m_data->ToothTags().PhotosWith(36, std::nullopt).isEmpty());
}

// A photo a bound camera sent lands with the patient in the chair before; moved to the right
// patient it leaves the first one's folder and list, keeps its bytes and tags, never overwrites a
// photo of the same name, and one undo puts everything back.
TEST_F(Trash, AMisfiledUploadMovesToAnotherPatientAndBack)
{
    AddPatient(QStringLiteral("20261214001"), QStringLiteral("Wang Wei"), QStringLiteral("CAM1"));
    AddPatient(QStringLiteral("20261214002"), QStringLiteral("Li Na"));
    const QByteArray bytes = Photo(200 * 1024);
    ASSERT_EQ(Send("PUT", "/CAM1/20261214093000.jpg", bytes).statusLine, "HTTP/1.1 200 OK");
    const QString wrong = Path(QStringLiteral("Patient/Wang Wei/20261214093000.jpg"));
    ASSERT_EQ(Read(wrong), bytes);
    SToothTags tags;
    tags.teeth = {46};
    ASSERT_TRUE(m_data->ToothTags().SetTags(wrong, tags));
    // Li Na already has a photo of that name.
    const QByteArray hers = Photo(1000);
    Write(Path(QStringLiteral("Patient/Li Na/20261214093000.jpg")), hers);
    {
        CTablePatient li(m_data->Database());
        ASSERT_TRUE(li.Load(QStringLiteral("20261214002")));
        li.m_strMedicalImage = QStringLiteral("20261214093000.jpg,");
        ASSERT_TRUE(li.Modify());
    }

    CPhotoMover& mover = m_data->Mover();
    EXPECT_EQ(mover.OwnerOf(wrong), QStringLiteral("20261214001"));
    QSignalSpy patientSpy(&m_data->Photos(), &CPhotoNotifier::patientPhotoChanged);
    // From the camera's folder, as the camera browser and the arrival notice give it.
    const QString camera = Path(QStringLiteral("Images/CAM1/20261214093000.jpg"));
    QStringList placed;
    QString error;
    ASSERT_TRUE(mover.Move({camera}, QStringLiteral("20261214002"), &error, &placed)) << error.toStdString();
    const QString moved = Path(QStringLiteral("Patient/Li Na/20261214093000_2.jpg"));
    EXPECT_EQ(placed, QStringList{moved});
    EXPECT_EQ(Read(moved), bytes);
    EXPECT_EQ(Read(Path(QStringLiteral("Patient/Li Na/20261214093000.jpg"))), hers);
    EXPECT_FALSE(QFileInfo::exists(wrong));
    EXPECT_EQ(Read(camera), bytes);
    EXPECT_TRUE(Listed(QStringLiteral("20261214001")).isEmpty());
    EXPECT_EQ(Listed(QStringLiteral("20261214002")),
              (QStringList{QStringLiteral("20261214093000.jpg"), QStringLiteral("20261214093000_2.jpg")}));
    EXPECT_EQ(m_data->ToothTags().Tags(moved).teeth, QList<int>{46});
    EXPECT_EQ(mover.LastText(), QStringLiteral("1 photo moved to Li Na (20261214002)."));
    // Both patients' windows hear of it.
    ASSERT_EQ(patientSpy.size(), 2);
    EXPECT_EQ(patientSpy.at(0).at(2).value<EPhotoChange>(), EPhotoChange::Deleted);
    EXPECT_EQ(patientSpy.at(1).at(0).toString(), moved);

    ASSERT_TRUE(mover.CanUndo());
    ASSERT_TRUE(mover.Undo());
    EXPECT_FALSE(mover.CanUndo());
    EXPECT_EQ(Read(wrong), bytes);
    EXPECT_FALSE(QFileInfo::exists(moved));
    EXPECT_EQ(Read(Path(QStringLiteral("Patient/Li Na/20261214093000.jpg"))), hers);
    EXPECT_EQ(Listed(QStringLiteral("20261214001")), QStringList{QStringLiteral("20261214093000.jpg")});
    EXPECT_EQ(Listed(QStringLiteral("20261214002")), QStringList{QStringLiteral("20261214093000.jpg")});
    EXPECT_EQ(m_data->ToothTags().Tags(wrong).teeth, QList<int>{46});
}

// A camera photo filed to nobody gets a copy under the chosen patient (the camera keeps its own);
// "not filed" takes a patient's copy back into the trash; each undoes.
TEST_F(Trash, UnfiledPhotosAreFiledAndUnfiled)
{
    AddPatient(QStringLiteral("20261214005"), QStringLiteral("Chen Jie"));
    const QByteArray bytes = Photo(3000);
    ASSERT_EQ(Send("PUT", "/CAM1/20261214111111.jpg", bytes).statusLine, "HTTP/1.1 200 OK");
    const QString camera = Path(QStringLiteral("Images/CAM1/20261214111111.jpg"));
    const QString filed = Path(QStringLiteral("Patient/Chen Jie/20261214111111.jpg"));
    CPhotoMover& mover = m_data->Mover();
    ASSERT_TRUE(mover.Move({camera}, QStringLiteral("20261214005")));
    EXPECT_EQ(Read(filed), bytes);
    EXPECT_EQ(Read(camera), bytes);
    EXPECT_EQ(Listed(QStringLiteral("20261214005")), QStringList{QStringLiteral("20261214111111.jpg")});
    ASSERT_TRUE(mover.Undo());
    EXPECT_FALSE(QFileInfo::exists(filed));
    EXPECT_TRUE(Listed(QStringLiteral("20261214005")).isEmpty());

    ASSERT_TRUE(mover.Move({camera}, QStringLiteral("20261214005")));
    ASSERT_TRUE(mover.Move({filed}, QString()));
    EXPECT_FALSE(QFileInfo::exists(filed));
    EXPECT_TRUE(Listed(QStringLiteral("20261214005")).isEmpty());
    EXPECT_EQ(Read(camera), bytes);
    EXPECT_EQ(m_data->Trash().Entries().size(), 1);
    ASSERT_TRUE(mover.Undo());
    EXPECT_EQ(Read(filed), bytes);
    EXPECT_EQ(Listed(QStringLiteral("20261214005")), QStringList{QStringLiteral("20261214111111.jpg")});
    EXPECT_TRUE(m_data->Trash().Entries().isEmpty());
    // A photo of the patient that came from no camera is never "unfiled": that would delete it.
    Write(Path(QStringLiteral("Patient/Chen Jie/scan.jpg")), Photo(100));
    EXPECT_FALSE(mover.Move({Path(QStringLiteral("Patient/Chen Jie/scan.jpg"))}, QString()));
}

// Without a window the run empties the trash after its days too: at its start, and again while it
// runs (the clock moved on past the days of what was kept at the start).
TEST_F(Trash, TheHeadlessRunEmptiesTheTrashAtStartAndWhileRunning)
{
    const QString first = Path(QStringLiteral("Images/CAM1/20261214070000.jpg"));
    Write(first, Photo(100));
    const QString old = m_data->TrashRecords().PutCameraPhotos(QStringLiteral("CAM1"), {first});
    ASSERT_FALSE(old.isEmpty());
    m_now = m_now.addDays(20);
    const QString second = Path(QStringLiteral("Images/CAM1/20270103070000.jpg"));
    Write(second, Photo(100));
    const QString young = m_data->TrashRecords().PutCameraPhotos(QStringLiteral("CAM1"), {second});
    ASSERT_FALSE(young.isEmpty());
    m_now = m_now.addDays(11);
    const auto left = [this] {
        QStringList ids;
        for (const CTrash::SEntry& entry : m_data->Trash().Entries())
            ids << entry.id;
        return ids;
    };

    // Free ports of this namespace for the photo service and the camera search.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const int httpPort = probe.serverPort();
    probe.close();
    QUdpSocket search;
    ASSERT_TRUE(search.bind(QHostAddress::LocalHost, 0));
    const int searchPort = search.localPort();
    search.close();
    m_data->TrashExpiry().SetInterval(50);
    CHeadlessRunner runner(*m_data, {httpPort, 3600, searchPort});
    ASSERT_TRUE(runner.Start());
    EXPECT_EQ(left(), QStringList{young});
    EXPECT_FALSE(QFileInfo::exists(m_data->Trash().Root() + QLatin1Char('/') + old));

    m_now = m_now.addDays(20);
    QSignalSpy checked(&m_data->TrashExpiry(), &CTrashExpiry::checked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return left().isEmpty(); }, 20000));
    EXPECT_GE(checked.count(), 1);
}
