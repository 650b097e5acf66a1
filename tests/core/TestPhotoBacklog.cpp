// Photos that arrive while the practice server is away: the camera gets its answer at once, the
// photo waits, and when the server is back each is filed under its bound patient once, in the
// order the photos arrived. The list survives a restart.
#include "core/CDataFolder.h"
#include "core/CHttpState.h"
#include "core/CPhotoBacklog.h"
#include "core/CPhotoNotifier.h"
#include "core/CPhotoRoad.h"
#include "db/CADODatabase.h"
#include "db/CTablePatient.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {
class PhotoBacklog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(m_folders.Images() + QStringLiteral("/CAM1")));
        QString why;
        ASSERT_TRUE(m_db.OpenFile(m_folders.DatabasePath(), why)) << qPrintable(why);
        m_http.Set(8000, m_folders.Images());
        CTablePatient patient(m_db);
        patient.m_strID = QStringLiteral("20240131001");
        patient.m_strName = QStringLiteral("Ann");
        patient.m_strBindDevice = QStringLiteral("CAM1");
        ASSERT_TRUE(patient.Add());
        MakeRoad();
    }
    void MakeRoad()
    {
        m_road.reset();
        m_backlog = std::make_unique<CPhotoBacklog>(m_dir.filePath(QStringLiteral("Backlog.tsv")));
        m_road = std::make_unique<CPhotoRoad>(m_db, m_folders, m_http, m_notifier);
        m_road->SetBacklog(m_backlog.get(), [this] { return m_online; });
    }
    // Writes a photo into the camera's folder as an upload would, and hands it to the road.
    bool Arrive(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_folders.Images() + QStringLiteral("/CAM1/") + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
        file.close();
        bool answered = false;
        m_road->Stored(QStringLiteral("CAM1"), path, &m_context, [&answered] { answered = true; });
        QDeadlineTimer deadline(10000);
        while (!answered && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return answered;
    }
    QString MedicalImage()
    {
        CTablePatient patient(m_db);
        EXPECT_TRUE(patient.Load(QStringLiteral("20240131001")));
        return patient.m_strMedicalImage;
    }

    QTemporaryDir m_dir;
    CDataFolder m_folders{m_dir.path()};
    CADODatabase m_db;
    CHttpState m_http;
    CPhotoNotifier m_notifier;
    QObject m_context;
    bool m_online = true;
    std::unique_ptr<CPhotoBacklog> m_backlog;
    std::unique_ptr<CPhotoRoad> m_road;
};
} // namespace

TEST_F(PhotoBacklog, PhotosWaitWhileTheServerIsAwayAndAreFiledOnceInOrder)
{
    QSignalSpy filed(&m_notifier, &CPhotoNotifier::patientPhotoChanged);
    QSignalSpy done(m_road.get(), &CPhotoRoad::backlogFiled);
    m_online = false;
    ASSERT_TRUE(Arrive(QStringLiteral("b.jpg"), "first"));
    ASSERT_TRUE(Arrive(QStringLiteral("a.jpg"), "second"));
    // The same photo told again is one entry; a new picture under an old name is another.
    m_road->Stored(QStringLiteral("CAM1"), m_folders.Images() + QStringLiteral("/CAM1/a.jpg"), nullptr, {});
    ASSERT_TRUE(Arrive(QStringLiteral("c.jpg"), "third"));
    EXPECT_EQ(m_backlog->Entries().size(), 3);
    EXPECT_EQ(filed.count(), 0);
    EXPECT_TRUE(MedicalImage().isEmpty());
    EXPECT_FALSE(QFile::exists(m_folders.PatientSub(QStringLiteral("Ann")) + QStringLiteral("/b.jpg")));

    // A restart keeps the list.
    MakeRoad();
    QSignalSpy doneAfterRestart(m_road.get(), &CPhotoRoad::backlogFiled);
    ASSERT_EQ(m_backlog->Entries().size(), 3);

    m_online = true;
    m_road->FileBacklog();
    ASSERT_TRUE(doneAfterRestart.count() > 0 || doneAfterRestart.wait(10000));
    EXPECT_EQ(doneAfterRestart.at(0).at(0).toInt(), 3);
    ASSERT_EQ(filed.count(), 3);
    const QStringList order{QStringLiteral("b.jpg"), QStringLiteral("a.jpg"), QStringLiteral("c.jpg")};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(filed.at(i).at(0).toString().endsWith(order[i])) << qPrintable(filed.at(i).at(0).toString());
    EXPECT_EQ(MedicalImage(), QStringLiteral("b.jpg,a.jpg,c.jpg,"));
    QFile copy(m_folders.PatientSub(QStringLiteral("Ann")) + QStringLiteral("/a.jpg"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("second"));
    EXPECT_TRUE(m_backlog->IsEmpty());
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("Backlog.tsv"))));

    // Filing again files nothing twice.
    m_road->FileBacklog();
    QCoreApplication::processEvents();
    EXPECT_EQ(filed.count(), 3);
    EXPECT_EQ(done.count(), 0) << "the first road never filed";
}

// A photo replaced while it waited is filed as the newer entry only; one deleted is dropped.
TEST_F(PhotoBacklog, APhotoChangedWhileItWaitedIsFiledAsItIsNow)
{
    QSignalSpy filed(&m_notifier, &CPhotoNotifier::patientPhotoChanged);
    m_online = false;
    ASSERT_TRUE(Arrive(QStringLiteral("x.jpg"), "old"));
    ASSERT_TRUE(Arrive(QStringLiteral("gone.jpg"), "gone"));
    ASSERT_TRUE(Arrive(QStringLiteral("x.jpg"), "new"));
    ASSERT_TRUE(QFile::remove(m_folders.Images() + QStringLiteral("/CAM1/gone.jpg")));
    ASSERT_EQ(m_backlog->Entries().size(), 3);
    QSignalSpy done(m_road.get(), &CPhotoRoad::backlogFiled);
    m_online = true;
    m_road->FileBacklog();
    ASSERT_TRUE(done.count() > 0 || done.wait(10000));
    ASSERT_EQ(filed.count(), 1);
    EXPECT_EQ(MedicalImage(), QStringLiteral("x.jpg,"));
    QFile copy(m_folders.PatientSub(QStringLiteral("Ann")) + QStringLiteral("/x.jpg"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("new"));
}

// A line cut short by a crash costs only that line: what was waiting before it and what waits
// after it are read back, and the filed count still skips exactly what was filed.
TEST(PhotoBacklogFile, ALineCutShortLosesNothingElse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString list = dir.filePath(QStringLiteral("Backlog.tsv"));
    QStringList photos;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) {
        photos.append(dir.filePath(QString::fromLatin1(name)));
        QFile photo(photos.last());
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
        photo.write(name);
    }
    {
        CPhotoBacklog backlog(list);
        ASSERT_TRUE(backlog.Add(QStringLiteral("CAM1"), photos[0]));
        ASSERT_TRUE(backlog.Add(QStringLiteral("CAM1"), photos[1]));
        ASSERT_TRUE(backlog.RemoveFirst());
    }
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("CAM1\t0123");
    }
    {
        CPhotoBacklog backlog(list);
        ASSERT_EQ(backlog.Entries().size(), 1);
        ASSERT_TRUE(backlog.Add(QStringLiteral("CAM1"), photos[2]));
        ASSERT_TRUE(backlog.Add(QStringLiteral("CAM1"), photos[3]));
    }
    CPhotoBacklog backlog(list);
    ASSERT_EQ(backlog.Entries().size(), 3);
    EXPECT_EQ(backlog.Entries()[0].path, photos[1]);
    EXPECT_EQ(backlog.Entries()[1].path, photos[2]);
    EXPECT_EQ(backlog.Entries()[2].path, photos[3]);
}
