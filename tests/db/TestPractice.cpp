// The practice server's own rules: its address, its schema, numbers it hands out, moving a PC's
// database onto it, and what stays on this PC (a network data folder is refused).
#include "base/CClock.h"
#include "db/CADODatabase.h"
#include "db/CADORecordset.h"
#include "db/CDatabaseCopy.h"
#include "db/CDatabaseLocation.h"
#include "db/CDeviceNames.h"
#include "db/CPgBackend.h"
#include "db/CPgUri.h"
#include "db/CPracticeFeed.h"
#include "db/CSettings.h"
#include "db/CSqliteBackend.h"
#include "db/CTablePatient.h"
#include "db/CTableUserInfo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CPgServer.h"

#include <memory>

namespace {
class PracticeServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QString why;
        m_server = CPgServer::Shared(why);
        ASSERT_TRUE(m_server) << qPrintable(why);
        m_uri = m_server->Uri(CPgServer::DatabaseFor(m_dir.path()));
        ASSERT_TRUE(m_server->CreateDatabase(CPgServer::DatabaseFor(m_dir.path()), why)) << qPrintable(why);
    }
    void TearDown() override { CClock::Reset(); }

    std::unique_ptr<CADODatabase> Connect(QString* error = nullptr)
    {
        auto db = std::make_unique<CADODatabase>(std::make_unique<CPgBackend>());
        QString why;
        if (db->OpenFile(m_uri, why))
            return db;
        if (error)
            *error = why;
        else
            ADD_FAILURE() << qPrintable(why);
        return nullptr;
    }

    QTemporaryDir m_dir;
    CPgServer* m_server = nullptr;
    QString m_uri;
};
} // namespace

TEST(PracticeAddress, ReadsLibpqAddressesAndRefusesPasswords)
{
    struct SCase
    {
        const char* text;
        bool ok;
        const char* host;
        int port;
        const char* user;
        const char* database;
        const char* reason; // part of the refusal
    };
    const SCase cases[] = {
        {"postgresql://quillmark@server:5433/practice", true, "server", 5433, "quillmark", "practice", ""},
        {"postgres://reception@10.0.0.5/practice?sslmode=require", true, "10.0.0.5", 5432, "reception", "practice", ""},
        {"postgresql://quillmark:secret@server/practice", false, "", 0, "", "", ".pgpass"},
        {"postgresql://quillmark@server/practice?password=secret", false, "", 0, "", "", ".pgpass"},
        {"postgresql://quillmark@server/", false, "", 0, "", "", "no database"},
        {"/home/dr/appinfo.adb", false, "", 0, "", "", "not a PostgreSQL address"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        CPgUri uri;
        QString why;
        EXPECT_EQ(uri.Parse(QString::fromUtf8(c.text), why), c.ok) << qPrintable(why);
        if (c.ok) {
            EXPECT_EQ(uri.Host(), QString::fromUtf8(c.host));
            EXPECT_EQ(uri.Port(), c.port);
            EXPECT_EQ(uri.User(), QString::fromUtf8(c.user));
            EXPECT_EQ(uri.Database(), QString::fromUtf8(c.database));
        } else {
            EXPECT_TRUE(why.contains(QString::fromUtf8(c.reason))) << qPrintable(why);
            // The secret is never repeated in a message.
            EXPECT_FALSE(why.contains(QLatin1String("secret")));
        }
    }
}

TEST(PracticeAddress, ThePcsChoiceIsKeptWithoutAPassword)
{
    QTemporaryDir dir;
    CDatabaseLocation location(dir.path());
    EXPECT_EQ(location.Resolve(), dir.path() + QStringLiteral("/appinfo.adb"));
    QString why;
    EXPECT_FALSE(location.SetServer(QStringLiteral("postgresql://q:pw@s/p"), why));
    EXPECT_TRUE(location.Server().isEmpty());
    ASSERT_TRUE(location.SetServer(QStringLiteral("postgresql://q@s/p"), why)) << qPrintable(why);
    EXPECT_EQ(CDatabaseLocation(dir.path()).Resolve(), QStringLiteral("postgresql://q@s/p"));
    // --database wins for one run; choosing "This PC only" again goes back to the file.
    EXPECT_EQ(location.Resolve(QStringLiteral("postgresql://q@t/p")), QStringLiteral("postgresql://q@t/p"));
    ASSERT_TRUE(location.SetServer(QString(), why));
    EXPECT_EQ(location.Resolve(), dir.path() + QStringLiteral("/appinfo.adb"));
}

TEST(PracticeAddress, APcsNameIsMadeOnceAndEachDataFolderHasItsOwn)
{
    QTemporaryDir one;
    QTemporaryDir two;
    const QString id = CDatabaseLocation(one.path()).PcId();
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(CDatabaseLocation(one.path()).PcId(), id);
    EXPECT_NE(CDatabaseLocation(two.path()).PcId(), id);
}

// This PC's own file keeps every setting under its plain name, whatever PC it is told it is.
TEST(PracticeAddress, APcsOwnFileKeepsSettingsUnderTheirPlainNames)
{
    QTemporaryDir dir;
    CADODatabase db(std::make_unique<CSqliteBackend>());
    QString why;
    ASSERT_TRUE(db.OpenFile(dir.filePath(QStringLiteral("appinfo.adb")), why)) << qPrintable(why);
    db.SetPcId(QStringLiteral("pc-a"));
    ASSERT_TRUE(CSettings(db).SetInt(EParam::Language, 1));
    CADORecordset rs(&db);
    ASSERT_TRUE(rs.Open(QStringLiteral("Select [ID] From [SysParam]")));
    ASSERT_EQ(rs.GetRecordCount(), 1);
    QString id;
    rs.GetFieldValue(0, id);
    EXPECT_EQ(id, QStringLiteral("language"));
}

TEST(PracticeAddress, NetworkFileSystemsAreKnownByTheirMagic)
{
    const struct
    {
        quint64 magic;
        const char* name;
    } cases[] = {{0x6969, "NFS"},      {0x517B, "SMB"},         {0xFE534D42, "SMB"}, {0xFF534D42, "CIFS"},
                 {0x65735546, "FUSE"}, {0xEF53, ""} /* ext4 */, {0x01021994, ""} /* tmpfs */};
    for (const auto& c : cases)
        EXPECT_EQ(CSqliteBackend::NetworkFileSystem(c.magic), QString::fromUtf8(c.name)) << c.magic;
    QTemporaryDir local;
    EXPECT_TRUE(CSqliteBackend::RefuseNetworkFolder(local.filePath(QStringLiteral("appinfo.adb"))).isEmpty());
}

TEST_F(PracticeServer, SchemaIsMadeOnceAndANewerOneIsRefused)
{
    auto db = Connect();
    ASSERT_TRUE(db);
    auto second = Connect();
    ASSERT_TRUE(second);
    QSqlQuery q(db->Connection());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT version FROM qm_schema")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), CPgBackend::kSchemaVersion);
    EXPECT_FALSE(q.next()) << "one version row";
    // The program's internal tables are not among its tables.
    QStringList names;
    ASSERT_TRUE(db->GetTableNames(names));
    EXPECT_TRUE(names.filter(QStringLiteral("qm_")).isEmpty()) << qPrintable(names.join(QLatin1Char(',')));

    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE qm_schema SET version = %1").arg(CPgBackend::kSchemaVersion + 1)));
    QString why;
    EXPECT_FALSE(Connect(&why));
    EXPECT_TRUE(why.contains(QLatin1String("newer Quillmark"))) << qPrintable(why);
}

TEST_F(PracticeServer, TwoPcsNeverMakeTheSamePatientId)
{
    CClock::SetNowOverride([] { return QDateTime(QDate(2024, 5, 6), QTime(9, 0)); });
    auto a = Connect();
    auto b = Connect();
    ASSERT_TRUE(a && b);
    // Both ask before either has saved: the server's count keeps them apart.
    CTablePatient first(*a), second(*b);
    first.m_strID = first.MakeNewId();
    second.m_strID = second.MakeNewId();
    EXPECT_NE(first.m_strID, second.m_strID);
    first.m_strName = QStringLiteral("Ann");
    second.m_strName = QStringLiteral("Ann");
    ASSERT_TRUE(first.Add());
    ASSERT_TRUE(second.Add());
    // The next one follows both, also when rows were added with numbers of their own.
    CTablePatient typed(*a);
    typed.m_strID = QStringLiteral("20240506050");
    typed.m_strName = QStringLiteral("Bo");
    ASSERT_TRUE(typed.Add());
    EXPECT_EQ(CTablePatient(*b).MakeNewId(), QStringLiteral("20240506051"));
}

// Closing a PC lets go of its own cameras only: another surgery's patient stays bound.
TEST_F(PracticeServer, ClosingUnbindsOnlyThisPcsCameras)
{
    auto reception = Connect();
    ASSERT_TRUE(reception);
    ASSERT_TRUE(CDeviceNames(*reception).Set(QStringLiteral("CAM-1"), QStringLiteral("Surgery 1"), false));
    const struct
    {
        const char* id;
        const char* bound;
    } rows[] = {{"20240101001", "Surgery 1"}, {"20240101002", "CAM-2"}, {"20240101003", "Surgery 3"}};
    for (const auto& row : rows) {
        CTablePatient patient(*reception);
        patient.m_strID = QString::fromUtf8(row.id);
        patient.m_strName = patient.m_strID;
        patient.m_strBindDevice = QString::fromUtf8(row.bound);
        ASSERT_TRUE(patient.Add());
    }
    CTablePatient(*reception).ClearBindingsAtClose({QStringLiteral("cam-1"), QStringLiteral("CAM-2")});
    CADORecordset rs(reception.get());
    ASSERT_TRUE(rs.Open(QStringLiteral("Select [ID] From [Patient] Where [BindDevice] > '' Order By [ID]")));
    ASSERT_EQ(rs.GetRecordCount(), 1);
    QString id;
    rs.GetFieldValue(0, id);
    EXPECT_EQ(id, QStringLiteral("20240101003"));
}

TEST_F(PracticeServer, APcsDatabaseMovesOntoTheServer)
{
    CADODatabase local(std::make_unique<CSqliteBackend>());
    QString why;
    ASSERT_TRUE(local.OpenFile(m_dir.filePath(QStringLiteral("appinfo.adb")), why)) << qPrintable(why);
    ASSERT_TRUE(CSettings(local).Set(QStringLiteral("PracticeName"), QStringLiteral("Smile & Co")));
    ASSERT_TRUE(CTableUserInfo(local).EnsureTable(true));
    ASSERT_TRUE(CDeviceNames(local).Set(QStringLiteral("CAM-1"), QStringLiteral("Chair 1"), true));
    for (int i = 1; i <= 3; ++i) {
        CTablePatient patient(local);
        patient.m_strID = QStringLiteral("2024010100%1").arg(i);
        patient.m_strName = QStringLiteral("Patient %1").arg(i);
        ASSERT_TRUE(patient.Add());
    }
    auto server = Connect();
    ASSERT_TRUE(server);
    QList<CDatabaseCopy::STable> copied;
    ASSERT_TRUE(CDatabaseCopy::Copy(local, *server, copied, why)) << qPrintable(why);
    QHash<QString, qint64> counts;
    for (const auto& table : copied)
        counts.insert(table.name, table.rows);
    EXPECT_EQ(counts.value(QStringLiteral("Patient")), 3);
    EXPECT_EQ(counts.value(QStringLiteral("DeviceInfo")), 1);
    // The accounts are the PC's, not a second default administrator beside them.
    CADORecordset users(&local);
    ASSERT_TRUE(users.Open(QStringLiteral("Select count(*) From [UserInfo]")));
    QString localUsers;
    users.GetFieldValue(0, localUsers);
    EXPECT_EQ(counts.value(QStringLiteral("UserInfo")), localUsers.toLongLong());

    auto other = Connect();
    ASSERT_TRUE(other);
    EXPECT_EQ(CSettings(*other).Get(QStringLiteral("practicename"), QString()), QStringLiteral("Smile & Co"));
    EXPECT_EQ(CDeviceNames(*other).Name(QStringLiteral("cam-1")), QStringLiteral("Chair 1"));
    CTablePatient found(*other);
    ASSERT_TRUE(found.Load(QStringLiteral("20240101002")));
    EXPECT_EQ(found.m_strName, QStringLiteral("Patient 2"));

    // A second copy would mix two practices: refused, and nothing changes.
    EXPECT_FALSE(CDatabaseCopy::Copy(local, *server, copied, why));
    EXPECT_TRUE(why.contains(QLatin1String("already holds data"))) << qPrintable(why);
}

// What one PC changes reaches the other through the server's notification; what a PC missed while
// its connection was down comes when it starts listening again; its own changes are not echoed.
TEST_F(PracticeServer, ChangesOfOtherPcsArriveAndMissedOnesCatchUp)
{
    auto surgery = Connect();
    auto reception = Connect();
    ASSERT_TRUE(surgery && reception);
    CPracticeFeed feed(*surgery);
    ASSERT_TRUE(feed.IsShared());
    ASSERT_TRUE(feed.Start());
    QList<SPracticeChange> heard;
    QObject::connect(&feed, &CPracticeFeed::changed, [&heard](const SPracticeChange& c) { heard.append(c); });
    const auto waitFor = [&heard](qsizetype n) {
        QDeadlineTimer deadline(10000);
        while (heard.size() < n && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return heard.size() >= n;
    };

    CTablePatient patient(*reception);
    patient.m_strID = QStringLiteral("20240101001");
    patient.m_strName = QStringLiteral("Ann");
    ASSERT_TRUE(patient.Add());
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(heard[0].kind, QStringLiteral("patient"));
    EXPECT_EQ(heard[0].op, QStringLiteral("INSERT"));
    EXPECT_EQ(heard[0].key, QStringLiteral("20240101001"));
    EXPECT_EQ(heard[0].detail, QStringLiteral("Ann"));

    // The surgery's own changes are not news to it.
    CPracticeFeed own(*reception);
    ASSERT_TRUE(own.Start());
    ASSERT_TRUE(feed.Publish(QStringLiteral("photo"), QStringLiteral("INSERT"), QStringLiteral("CAM-1"),
                             QStringLiteral("Images/CAM-1/a.jpg")));
    ASSERT_TRUE(own.Publish(QStringLiteral("photo"), QStringLiteral("INSERT"), QStringLiteral("CAM-2"),
                            QStringLiteral("Images/CAM-2/b.jpg")));
    ASSERT_TRUE(waitFor(2));
    EXPECT_EQ(heard[1].kind, QStringLiteral("photo"));
    EXPECT_EQ(heard[1].detail, QStringLiteral("Images/CAM-2/b.jpg"));

    // The surgery's connection goes down; meanwhile a camera is named and the patient deleted.
    surgery->Close();
    ASSERT_TRUE(CDeviceNames(*reception).Set(QStringLiteral("CAM-2"), QStringLiteral("Surgery 2"), false));
    ASSERT_TRUE(CTablePatient(*reception).Delete(QStringLiteral("20240101001")));
    ASSERT_TRUE(surgery->Open());
    ASSERT_TRUE(feed.Start());
    ASSERT_TRUE(waitFor(4));
    EXPECT_EQ(heard[2].kind, QStringLiteral("camera"));
    EXPECT_EQ(heard[2].detail, QStringLiteral("Surgery 2"));
    EXPECT_EQ(heard[3].op, QStringLiteral("DELETE"));
    // And it listens again.
    patient.m_strID = QStringLiteral("20240101002");
    ASSERT_TRUE(patient.Add());
    ASSERT_TRUE(waitFor(5));
    EXPECT_EQ(heard[4].key, QStringLiteral("20240101002"));
    QCoreApplication::processEvents();
    EXPECT_EQ(heard.size(), 5) << "each change once";
}

// A practice shares its name, its PACS, its Wi-Fi and its rules; each PC keeps its language, its
// photo root, its remembered login and its layouts, so one PC's "log in by itself" never logs in
// another PC.
TEST_F(PracticeServer, EachPcKeepsItsOwnSettingsAndSharesThePracticesOnes)
{
    auto reception = Connect();
    auto surgery = Connect();
    ASSERT_TRUE(reception && surgery);
    reception->SetPcId(QStringLiteral("Reception1"));
    surgery->SetPcId(QStringLiteral("surgery2"));
    CSettings atReception(*reception);
    CSettings inSurgery(*surgery);
    const struct
    {
        QString key;
        bool ownToPc;
    } cases[] = {
        {CSettings::Key(EParam::Language), true},
        {CSettings::Key(EParam::LogAccount), true},
        {CSettings::Key(EParam::LogPassword), true},
        {CSettings::Key(EParam::LogSavePassword), true},
        {CSettings::Key(EParam::LogAuto), true},
        {CSettings::Key(EParam::HttpPath), true},
        {CSettings::Key(EParam::HttpAllowAnyPeer), true},
        {CSettings::Key(EParam::AutomaticStartup), true},
        {CSettings::Key(EParam::TrashDays), true},
        {CSettings::Key(EParam::BindingsCleared), true},
        {QStringLiteral("ReportCol_CPatientListView"), true},
        {QStringLiteral("BackupFolder"), true},
        {CSettings::Key(EParam::PracticeName), false},
        {CSettings::Key(EParam::PacsHost), false},
        {CSettings::Key(EParam::WifiAccount), false},
        {CSettings::Key(EParam::AutoLogoffMinutes), false},
        {CSettings::Key(EParam::ToothNotation), false},
        {CSettings::Key(EParam::DicomUidSalt), false},
    };
    for (const auto& c : cases) {
        const QString value = QStringLiteral("reception's ") + c.key;
        ASSERT_TRUE(atReception.Set(c.key, value)) << qPrintable(c.key);
        EXPECT_EQ(atReception.Get(c.key, QStringLiteral("unset")), value) << qPrintable(c.key);
        EXPECT_EQ(inSurgery.Get(c.key, QStringLiteral("unset")), c.ownToPc ? QStringLiteral("unset") : value)
            << qPrintable(c.key);
    }
    ASSERT_TRUE(inSurgery.SetInt(EParam::Language, 0));
    EXPECT_EQ(inSurgery.GetInt(EParam::Language, -1), 0);
    EXPECT_EQ(atReception.Get(EParam::Language, QString()), QStringLiteral("reception's Language"));
}
