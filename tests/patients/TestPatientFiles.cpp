/*
 * Checks how CPatientFiles::Save, and deleting a patient through the trash, lay out patient
 * folders on disk. A patient gets a folder named after it, or the name followed by an underscore
 * and the ID when another patient or a folder already on disk has that name, and the folder
 * follows renames without ever merging into another. Save takes a flag that is true for a new
 * record and false for an edit, the patient root, and an optional picture list, each entry a
 * source path plus its stored name when it is already filed. Most tests use a temporary data
 * folder and a frozen clock; the last one uses a shared PostgreSQL server and threads with their
 * own connections to check that adds at the same moment claim different folders.
 */
#include "CPgServer.h"
#include "CTempDataFolder.h"
#include "base/CClock.h"
#include "db/CADODatabase.h"
#include "db/CADORecordset.h"
#include "db/CPgBackend.h"
#include "db/CTablePatient.h"
#include "patients/CPatientFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {
QStringList Files(const QString& folder)
{
    // Lists only plain files, sorted by name; a folder that does not exist gives an empty list.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

class PatientFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_now = QDateTime(QDate(2024, 1, 31), QTime(9, 0));
        // m_now is read through the captured this, so AddPatient moving it forward moves the time
        // Save sees.
        CClock::SetNowOverride([this] { return m_now; });
        m_root = m_folder.Data().Folders().Patient();
        // The patient root and the picture source folder are created up front, so Save has a root
        // to make folders in.
        ASSERT_TRUE(QDir().mkpath(m_root));
        ASSERT_TRUE(QDir().mkpath(m_folder.FilePath(QStringLiteral("src"))));
    }
    void TearDown() override { CClock::Reset(); }

    // A small picture outside the patient folders.
    QString Picture(const QString& name, Qt::GlobalColor color = Qt::red)
    {
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(color);
        const QString path = m_folder.FilePath(QStringLiteral("src/") + name);
        EXPECT_TRUE(image.save(path, "JPG"));
        return path;
    }

    // Adds a patient through the record dialog's save, with pictures from files.
    CTablePatient AddPatient(const QString& name, const QStringList& pictures = {}, const QString& bind = {})
    {
        CTablePatient p(m_folder.Data().Database());
        p.m_strName = name;
        p.m_strBindDevice = bind;
        QList<CPatientFiles::SImage> images;
        for (const QString& path : pictures)
            images.append({path, QString()});
        // Save must report Saved; afterwards p holds the ID and folder Save assigned.
        EXPECT_EQ(CPatientFiles::Save(p, true, m_root, &images), CPatientFiles::EResult::Saved);
        // A minute passes after each add, so the next patient's times differ.
        m_now = m_now.addSecs(60);
        return p;
    }

    CTempDataFolder m_folder;
    QDateTime m_now;
    QString m_root;
};
} // namespace

TEST_F(PatientFiles, PatientsOfOneNameKeepTheirPhotosApart)
{
    // Two patients with the same non-ASCII name, each with a different picture.
    const CTablePatient first = AddPatient(QStringLiteral("王伟"), {Picture(QStringLiteral("a.jpg"))});
    const CTablePatient second = AddPatient(QStringLiteral("王伟"), {Picture(QStringLiteral("b.jpg"))});
    // The first keeps the plain name, as installations always had it; the second gets its own.
    EXPECT_EQ(first.GetFolder(m_root), m_root + QStringLiteral("/王伟"));
    // The second patient's folder is the name, an underscore, then its ID.
    EXPECT_EQ(second.GetFolder(m_root), m_root + QStringLiteral("/王伟_") + second.m_strID);
    EXPECT_EQ(Files(first.GetFolder(m_root)), QStringList{"a.jpg"});
    EXPECT_EQ(Files(second.GetFolder(m_root)), QStringList{"b.jpg"});

    // Stored with the record: a reload finds the same folder.
    CTablePatient reloaded(m_folder.Data().Database());
    ASSERT_TRUE(reloaded.Load(second.m_strID));
    EXPECT_EQ(reloaded.GetFolder(m_root), second.GetFolder(m_root));

    // Deleting one keeps the other's photos.
    ASSERT_TRUE(m_folder.Data().TrashRecords().PutPatient(first.m_strID));
    EXPECT_FALSE(QFileInfo::exists(first.GetFolder(m_root)));
    EXPECT_EQ(Files(second.GetFolder(m_root)), QStringList{"b.jpg"});
    // The name is free again for a third.
    EXPECT_EQ(AddPatient(QStringLiteral("王伟")).GetFolder(m_root), m_root + QStringLiteral("/王伟"));
}

TEST_F(PatientFiles, ARenameMovesTheFolderAndNeverMerges)
{
    CTablePatient test = AddPatient(QStringLiteral("test"), {Picture(QStringLiteral("t.jpg"))});
    const CTablePatient demo = AddPatient(QStringLiteral("demo"), {Picture(QStringLiteral("d.jpg"))});
    // A stray folder on disk also counts as taken.
    ASSERT_TRUE(QDir().mkpath(m_root + QStringLiteral("/stray")));

    struct SCase
    {
        const char* what;
        QString newName;
        QString folder;
    } cases[] = {
        {"to a free name", QStringLiteral("fresh"), QStringLiteral("fresh")},
        {"onto another patient's name", QStringLiteral("demo"), QStringLiteral("demo_") + test.m_strID},
        {"onto a folder on disk", QStringLiteral("stray"), QStringLiteral("stray_") + test.m_strID},
        {"back to a free name", QStringLiteral("test"), QStringLiteral("test")},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CTablePatient edit(m_folder.Data().Database());
        ASSERT_TRUE(edit.Load(test.m_strID));
        edit.m_strName = c.newName;
        ASSERT_EQ(CPatientFiles::Save(edit, false, m_root, nullptr), CPatientFiles::EResult::Saved);
        EXPECT_EQ(edit.GetFolder(m_root), m_root + QLatin1Char('/') + c.folder);
        EXPECT_EQ(Files(edit.GetFolder(m_root)), QStringList{"t.jpg"});
        EXPECT_EQ(Files(demo.GetFolder(m_root)), QStringList{"d.jpg"});
        EXPECT_TRUE(Files(m_root + QStringLiteral("/stray")).isEmpty());
    }
}

TEST_F(PatientFiles, SavingCopiesNewPicturesDeletesRemovedOnesAndMovesTheBinding)
{
    const QString a = Picture(QStringLiteral("a.jpg"));
    const QString b = Picture(QStringLiteral("b.jpg"));
    // The missing file is skipped, so the stored list holds only a.jpg and b.jpg, each followed by
    // a comma.
    CTablePatient ann = AddPatient(QStringLiteral("Ann"), {a, b, m_folder.FilePath(QStringLiteral("src/missing.jpg"))},
                                   QStringLiteral("Chair 1"));
    EXPECT_EQ(ann.m_strMedicalImage, QStringLiteral("a.jpg,b.jpg,"));
    const QDateTime created = ann.m_dtCreate;
    // Adding Bob with the same camera name clears it from Ann.
    const CTablePatient bob = AddPatient(QStringLiteral("Bob"), {}, QStringLiteral("Chair 1"));

    // Ann lost the binding to Bob.
    CTablePatient check(m_folder.Data().Database());
    ASSERT_TRUE(check.Load(ann.m_strID));
    EXPECT_TRUE(check.m_strBindDevice.isEmpty());

    // Edit: b removed, c added, a picture named like one already filed is listed, not copied.
    const QString folder = ann.GetFolder(m_root);
    // A file is placed in Ann's folder directly, then a different picture of the same name is
    // offered as new; Save lists the filed one rather than copying the new one.
    QFile::copy(Picture(QStringLiteral("filed.jpg"), Qt::blue), folder + QStringLiteral("/filed.jpg"));
    // a.jpg is kept through its filed path and stored name, b.jpg is left out and so deleted,
    // c.jpg is new.
    QList<CPatientFiles::SImage> images = {{folder + QStringLiteral("/a.jpg"), QStringLiteral("a.jpg")},
                                           {Picture(QStringLiteral("c.jpg")), QString()},
                                           {m_folder.FilePath(QStringLiteral("src/filed.jpg")), QString()}};
    m_now = m_now.addDays(1);
    CTablePatient edit(m_folder.Data().Database());
    ASSERT_TRUE(edit.Load(ann.m_strID));
    // Ann takes the binding back, which clears it from Bob.
    edit.m_strBindDevice = QStringLiteral("Chair 1");
    ASSERT_EQ(CPatientFiles::Save(edit, false, m_root, &images), CPatientFiles::EResult::Saved);
    ASSERT_TRUE(check.Load(ann.m_strID));
    EXPECT_EQ(check.m_strMedicalImage, QStringLiteral("a.jpg,c.jpg,filed.jpg,"));
    EXPECT_EQ(Files(folder), (QStringList{"a.jpg", "c.jpg", "filed.jpg"}));
    EXPECT_EQ(check.m_strID, ann.m_strID);
    EXPECT_EQ(check.m_dtCreate, created);
    // The modify time is the clock at this save, while ID and creation time stay.
    EXPECT_EQ(check.m_dtModify, m_now);
    EXPECT_EQ(check.m_strBindDevice, QStringLiteral("Chair 1"));
    ASSERT_TRUE(check.Load(bob.m_strID));
    EXPECT_TRUE(check.m_strBindDevice.isEmpty());

    // Removing every picture deletes the files and empties the list.
    images.clear();
    ASSERT_TRUE(edit.Load(ann.m_strID));
    ASSERT_EQ(CPatientFiles::Save(edit, false, m_root, &images), CPatientFiles::EResult::Saved);
    EXPECT_TRUE(Files(folder).isEmpty());
    ASSERT_TRUE(check.Load(ann.m_strID));
    EXPECT_TRUE(check.m_strMedicalImage.isEmpty());
}

TEST_F(PatientFiles, NamesThatCannotBeFoldersAreRefused)
{
    // Names with a path separator, a parent reference or a colon are refused with NameInvalid.
    for (const QString& name :
         {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral(".."), QStringLiteral("a:b")}) {
        SCOPED_TRACE(qPrintable(name));
        CTablePatient p(m_folder.Data().Database());
        p.m_strName = name;
        EXPECT_EQ(CPatientFiles::Save(p, true, m_root, nullptr), CPatientFiles::EResult::NameInvalid);
    }
}

// A database from before the Folder column, where two patients of one name share a folder.
TEST_F(PatientFiles, AnOlderTableGetsTheFolderColumnAndSharedFoldersLoseOnlyTheDeletedPatientsPhotos)
{
    CTablePatient modern(m_folder.Data().Database());
    // The old table is built from the current create statement with the Folder column definition
    // cut out, and nothing else in it may mention Folder.
    QString oldCreate = modern.GetCreateSql();
    oldCreate.replace(QStringLiteral(",[Folder] text (100)"), QString());
    ASSERT_FALSE(oldCreate.contains(QStringLiteral("Folder")));
    ASSERT_TRUE(m_folder.Data().Database().Execute(oldCreate));
    // Two rows share one name, each with one picture and no Folder value.
    ASSERT_TRUE(m_folder.Data().Database().Execute(
        QStringLiteral("INSERT INTO [Patient]([ID],[Name],[MedicalImage]) VALUES('20200101001','Li','one.jpg,'),"
                       "('20200101002','Li','two.jpg,')")));
    // After reopening, both rows still load, with an empty Folder.
    m_folder.Reopen();
    const QString shared = m_root + QStringLiteral("/Li");
    ASSERT_TRUE(QDir().mkpath(shared));
    QFile::copy(Picture(QStringLiteral("one.jpg")), shared + QStringLiteral("/one.jpg"));
    QFile::copy(Picture(QStringLiteral("two.jpg")), shared + QStringLiteral("/two.jpg"));

    CTablePatient first(m_folder.Data().Database());
    ASSERT_TRUE(first.Load(QStringLiteral("20200101001")));
    EXPECT_TRUE(first.m_strFolder.isEmpty());
    // An empty Folder falls back to the plain name, so both patients share one folder.
    EXPECT_EQ(first.GetFolder(m_root), shared);
    CADORecordset rs(&m_folder.Data().Database());
    ASSERT_TRUE(rs.Open(QStringLiteral("Select count(*) From [Patient]")));
    QString count;
    rs.GetFieldValue(0, count);
    EXPECT_EQ(count, QStringLiteral("2"));

    // Deleting the first removes only the picture its row lists; the other's file and the shared
    // folder stay.
    ASSERT_TRUE(m_folder.Data().TrashRecords().PutPatient(QStringLiteral("20200101001")));
    EXPECT_EQ(Files(shared), QStringList{"two.jpg"});
}

// Two PCs on one practice server add a patient of the same name at the same moment: the second
// waits for the first one's claim of the folder name and takes "<name>_<ID>".
TEST(PatientFilesOnServer, TwoPcsAddingOneNameAtOnceGetTwoFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString why;
    CPgServer* server = CPgServer::Shared(why);
    ASSERT_TRUE(server) << qPrintable(why);
    // The test gets a database of its own on the shared server, named from the temporary
    // directory's path.
    const QString name = CPgServer::DatabaseFor(dir.path());
    ASSERT_TRUE(server->CreateDatabase(name, why)) << qPrintable(why);
    const QString uri = server->Uri(name);
    const QString root = dir.filePath(QStringLiteral("Patient"));
    // Each call opens a new connection and gives null if it cannot.
    const auto connect = [&uri] {
        auto db = std::make_unique<CADODatabase>(std::make_unique<CPgBackend>());
        QString error;
        return db->OpenFile(uri, error) ? std::move(db) : nullptr;
    };
    const auto folders = [](CADODatabase& db) {
        CADORecordset rs(&db);
        // Folders are lowered, so names that differ only in letter case count as duplicates in the
        // check at the end.
        EXPECT_TRUE(rs.Open(QStringLiteral("Select lower([Folder]) From [Patient] Order By [ID]")));
        QStringList out;
        for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext()) {
            QString folder;
            rs.GetFieldValue(0, folder);
            out << folder;
        }
        return out;
    };
    // One PC saves a patient of that name on a thread of its own, with its own connection.
    const auto saveOnOtherPc = [&](const QString& patientName, QString& folder) {
        // The name is captured by value and everything else by reference; folder is set only when
        // the save succeeds, so it must be read after join.
        return std::thread([&, patientName] {
            auto db = connect();
            if (!db)
                return;
            CTablePatient record(*db);
            record.m_strName = patientName;
            if (CPatientFiles::Save(record, true, root, nullptr) == CPatientFiles::EResult::Saved)
                folder = record.m_strFolder;
        });
    };

    auto reception = connect();
    ASSERT_TRUE(reception);
    ASSERT_TRUE(CTablePatient(*reception).EnsureTable(true));
    // Reception is in the middle of saving Ann: it holds the name and has written its row.
    ASSERT_TRUE(reception->BeginHolding({CPatientFiles::FolderHold(QStringLiteral("ANN"))}));
    CTablePatient ann(*reception);
    ann.m_strID = QStringLiteral("20240101001");
    ann.m_strName = QStringLiteral("Ann");
    ann.m_strFolder = QStringLiteral("Ann");
    ASSERT_TRUE(ann.Add());
    QString surgeryFolder;
    std::thread surgery = saveOnOtherPc(QStringLiteral("ann"), surgeryFolder);
    QDeadlineTimer deadline(20000);
    int waiting = 0;
    // Polls every 20 ms, for up to 20 seconds, until PostgreSQL reports an ungranted lock, meaning
    // the other PC is blocked on the claim.
    while (!deadline.hasExpired()) {
        QSqlQuery q(reception->Connection());
        if (q.exec(QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted")) && q.next() &&
            (waiting = q.value(0).toInt()) > 0)
            break;
        QThread::msleep(20);
    }
    EXPECT_EQ(waiting, 1) << "the surgery did not wait for reception's claim";
    // Committing releases the claim and makes Ann's row visible; the waiting save then finds the
    // name taken and falls back to the name with the ID.
    ASSERT_TRUE(reception->Commit());
    surgery.join();
    ASSERT_FALSE(surgeryFolder.isEmpty());
    // The fallback is the lowered name, an underscore and the ID, which here starts with 2.
    EXPECT_TRUE(surgeryFolder.startsWith(QStringLiteral("ann_2"))) << qPrintable(surgeryFolder);

    // Both PCs add the same names at once, as fast as they can: every patient has a folder of its own.
    std::vector<std::thread> pcs;
    // Two connections each add the same eight names as fast as they can, so every name is claimed
    // by both at nearly the same time.
    for (int pc = 0; pc < 2; ++pc) {
        pcs.emplace_back([&connect, &root, pc] {
            auto db = connect();
            for (int i = 0; db && i < 8; ++i) {
                CTablePatient record(*db);
                record.m_strName = QStringLiteral("Name %1").arg(i);
                EXPECT_EQ(CPatientFiles::Save(record, true, root, nullptr), CPatientFiles::EResult::Saved) << pc;
            }
        });
    }
    for (std::thread& pc : pcs)
        pc.join();
    const QStringList all = folders(*reception);
    // Two rows from the first part plus two times eight.
    EXPECT_EQ(all.size(), 2 + 16);
    // A set as large as the list means no two patients share a folder, even ignoring letter case.
    EXPECT_EQ(QSet<QString>(all.cbegin(), all.cend()).size(), all.size()) << qPrintable(all.join(QLatin1Char(',')));
}
