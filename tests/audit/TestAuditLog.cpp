/*
 * Tests the chained audit trail directly on a temporary data folder. Rows are recorded through
 * CAuditLog, altered with raw SQL or a deleted head file, and then verified: Verify must report
 * each fault at its row. Photo events come from the folder's photo signals. Worker threads hash
 * the files and post the rows back, where they wait queued on the log until an immediate record, a
 * verify, a flush or a reopen stores them. The tests use the order WaitForWorkers, then
 * sendPostedEvents, then reading the rows, so the queued rows exist before they are checked.
 */
#include "CTempDataFolder.h"
#include "audit/CAuditLog.h"
#include "audit/CAuditPhotoEvents.h"
#include "db/CTableAuditLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Each test gets a fresh data folder. The head file sits beside its database at the path
// CAuditLog::HeadPathFor gives.
class AuditLog : public ::testing::Test
{
protected:
    QString HeadPath() { return CAuditLog::HeadPathFor(m_folder.Data().Folders().DatabasePath()); }

    // Ten events the way the window records them.
    void RecordTen(CAuditLog& log)
    {
        log.SetAccount(QStringLiteral("Admin"));
        for (int i = 1; i <= 10; ++i) {
            CAuditLog::SSubject subject;
            subject.patient = QStringLiteral("P%1").arg(i);
            ASSERT_TRUE(log.Record(CAuditAction::PatientOpened, subject));
        }
    }

    // Photos written into a camera's folder, announced together the way the photo service does.
    QStringList StorePhotos(int count)
    {
        // Each photo gets 1000 + i bytes of a different letter, so every file differs in size and
        // content. A failed write returns an empty list, which fails the callers' size checks.
        const QString folder = m_folder.FilePath(QStringLiteral("Images/CAM1"));
        QDir().mkpath(folder);
        QStringList paths;
        for (int i = 1; i <= count; ++i) {
            const QString path = folder + QStringLiteral("/photo%1.jpg").arg(i);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(1000 + i, char('a' + i))) != 1000 + i)
                return {};
            file.close();
            paths.append(path);
            // One signal per photo, sent right after its file is closed.
            Q_EMIT m_folder.Data().Photos().cameraPhotoChanged(path, EPhotoChange::Stored);
        }
        return paths;
    }

    // The rows oldest first.
    QList<SAuditRow> Rows()
    {
        // Select returns newest first, so the list is reversed.
        QList<SAuditRow> rows = CTableAuditLog(m_folder.Data().Database()).Select({});
        std::reverse(rows.begin(), rows.end());
        return rows;
    }

    // Raw SQL on the connection, outside the log, used to tamper with the table.
    bool Run(const QString& sql)
    {
        QSqlQuery query(m_folder.Data().Database().Connection());
        return query.exec(sql);
    }

    CTempDataFolder m_folder;
};
} // namespace

TEST_F(AuditLog, RowsChainAcrossRestarts)
{
    {
        CAuditLog log(m_folder.Data().Database(), HeadPath());
        EXPECT_TRUE(log.Verify().Ok()) << "no rows and no head is an empty, intact trail";
        RecordTen(log);
    }
    // Reopening the folder starts a new log on the same database and head file, and its next row
    // must continue the chain.
    m_folder.Reopen();
    CAuditLog log(m_folder.Data().Database(), HeadPath());
    CAuditLog::SSubject subject;
    subject.account = QStringLiteral("nobody");
    // A refused login whose account is named in the subject.
    ASSERT_TRUE(log.Record(CAuditAction::LoginFailed, CAuditAction::Refused, subject));
    const CAuditChain::SResult result = log.Verify();
    EXPECT_TRUE(result.Ok()) << result.Describe().toStdString();
    // The ten earlier rows plus the one recorded after the reopen.
    EXPECT_EQ(result.rows, 11);

    const QList<SAuditRow> rows = CTableAuditLog(m_folder.Data().Database()).Select({});
    ASSERT_EQ(rows.size(), 11);
    EXPECT_EQ(rows.first().id, 11) << "newest first";
    EXPECT_EQ(rows.first().account, QStringLiteral("nobody"));
    EXPECT_EQ(rows.first().result, QStringLiteral("refused"));
    EXPECT_EQ(rows.last().patient, QStringLiteral("P1"));
    EXPECT_FALSE(rows.last().pc.isEmpty());
}

TEST_F(AuditLog, TamperingIsFoundAtItsRow)
{
    struct SCase
    {
        const char* name;
        const char* sql; // run on the table; empty: none
        bool dropHead;
        CAuditChain::EFault fault;
        qint64 row;
    };
    // Each case names the fault and the row Verify must report. Deleting every row counts as cut
    // off from row 1. A missing head file is reported at the newest row, 10.
    const SCase cases[] = {
        {"deleted row", "DELETE FROM AuditLog WHERE Id=4", false, CAuditChain::Missing, 4},
        {"edited row", "UPDATE AuditLog SET PatientID='X' WHERE Id=6", false, CAuditChain::Edited, 6},
        {"edited time", "UPDATE AuditLog SET Time='2020-01-01T00:00:00.000Z' WHERE Id=2", false, CAuditChain::Edited,
         2},
        {"newest cut off", "DELETE FROM AuditLog WHERE Id>=9", false, CAuditChain::CutOff, 9},
        {"all cut off", "DELETE FROM AuditLog", false, CAuditChain::CutOff, 1},
        {"head deleted", "", true, CAuditChain::NoHead, 10},
        {"newest rehashed",
         "UPDATE AuditLog SET Hash='"
         "0000000000000000000000000000000000000000000000000000000000000000"
         "' WHERE Id=10",
         false, CAuditChain::Edited, 10},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The table and head file are removed before each case, so every case starts from an empty
        // trail and records rows 1 to 10 as the expected rows assume.
        Run(QStringLiteral("DROP TABLE IF EXISTS AuditLog"));
        m_folder.Data().Database().ForgetTableNames();
        QFile::remove(HeadPath());
        CAuditLog log(m_folder.Data().Database(), HeadPath());
        RecordTen(log);
        if (*c.sql) {
            ASSERT_TRUE(Run(QString::fromLatin1(c.sql)));
        }
        if (c.dropHead) {
            ASSERT_TRUE(QFile::remove(HeadPath()));
        }
        const CAuditChain::SResult result = log.Verify();
        EXPECT_EQ(result.fault, c.fault) << result.Describe().toStdString();
        EXPECT_EQ(result.row, c.row);
    }
}

TEST_F(AuditLog, RehashedRowDiffersFromTheHead)
{
    CAuditLog log(m_folder.Data().Database(), HeadPath());
    RecordTen(log);
    // Someone who edits the newest row and gives it a fitting hash is still caught by the head file.
    const QList<SAuditRow> rows = CTableAuditLog(m_folder.Data().Database()).Select({});
    SAuditRow forged = rows.first();
    forged.patient = QStringLiteral("forged");
    forged.hash = CAuditChain::RowHash(rows.at(1).hash, forged);
    ASSERT_TRUE(Run(QStringLiteral("UPDATE AuditLog SET PatientID='forged', Hash='%1' WHERE Id=10").arg(forged.hash)));
    const CAuditChain::SResult result = log.Verify();
    EXPECT_EQ(result.fault, CAuditChain::HeadMismatch);
    EXPECT_EQ(result.row, 10);
}

TEST_F(AuditLog, PhotosStoredTogetherAreRecordedInOrderInOneGo)
{
    CAuditLog& log = m_folder.Data().Audit();
    CAuditPhotoEvents* photos = m_folder.Data().AuditPhotos();
    ASSERT_NE(photos, nullptr);
    ASSERT_TRUE(log.Record(CAuditAction::Login));
    const QStringList paths = StorePhotos(5);
    ASSERT_EQ(paths.size(), 5);
    // Waits up to 60 seconds for the hashing workers.
    ASSERT_TRUE(photos->WaitForWorkers(60000));
    // The hashed rows come back as posted calls; once they are in, they wait on the log together.
    QCoreApplication::sendPostedEvents(photos, QEvent::MetaCall);
    // Five photo rows wait on the log, and only the login row is stored.
    EXPECT_EQ(log.Pending(), 5);
    EXPECT_EQ(Rows().size(), 1) << "queued rows are not stored one by one";

    // Exactly one recorded signal must come for all five photo rows.
    QSignalSpy recorded(&log, &CAuditLog::recorded);
    ASSERT_TRUE(recorded.wait(10000));
    EXPECT_EQ(recorded.count(), 1) << "the five rows are stored in one go";
    EXPECT_EQ(log.Pending(), 0);
    // A later event comes after the photos.
    ASSERT_TRUE(log.Record(CAuditAction::Logout));

    // The login, the five photos in the order they were stored, and the logout. The photos sit at
    // indexes 1 to 5 with ids 2 to 6.
    const QList<SAuditRow> rows = Rows();
    ASSERT_EQ(rows.size(), 7);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const SAuditRow& row = rows.at(i + 1);
        EXPECT_EQ(row.id, i + 2);
        EXPECT_EQ(row.action, CAuditAction::Key(CAuditAction::PhotoStored));
        EXPECT_EQ(row.photoPath, QDir::toNativeSeparators(paths.at(i)));
        EXPECT_EQ(row.photoSha256, CAuditLog::FileSha256(paths.at(i)));
        EXPECT_EQ(row.detail, QStringLiteral("camera CAM1"));
    }
    EXPECT_EQ(rows.last().action, CAuditAction::Key(CAuditAction::Logout));
    const CAuditChain::SResult result = log.Verify();
    EXPECT_TRUE(result.Ok()) << result.Describe().toStdString();
    EXPECT_EQ(result.rows, 7);
    // The head file must hold the newest row's id and hash.
    qint64 headId = 0;
    QString headHash;
    ASSERT_TRUE(CAuditLog::ReadHead(HeadPath(), headId, headHash));
    EXPECT_EQ(headId, 7);
    EXPECT_EQ(headHash, rows.last().hash);
}

TEST_F(AuditLog, PhotoRowsKeepTheBytesTimeAndOrderOfTheirEvents)
{
    // Hashing waits for the cameras to pause; what happens to a photo meanwhile must not change its
    // row: it carries the bytes that were stored, the time of its event and its place among the others.
    CAuditLog& log = m_folder.Data().Audit();
    CAuditPhotoEvents* photos = m_folder.Data().AuditPhotos();
    ASSERT_NE(photos, nullptr);
    log.SetAccount(QStringLiteral("dentist1"));
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QStringList paths = StorePhotos(2);
    ASSERT_EQ(paths.size(), 2);
    const QString stored0 = CAuditLog::FileSha256(paths.at(0));
    const QString stored1 = CAuditLog::FileSha256(paths.at(1));
    // The first is replaced by another upload of its name, the second moved away and announced deleted.
    const QString other = m_folder.FilePath(QStringLiteral("Images/CAM1/other.jpg"));
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(5000, 'z'));
    }
    // A new file takes the first photo's name, so its content now differs from what was stored.
    ASSERT_TRUE(QFile::remove(paths.at(0)) && QFile::rename(other, paths.at(0)));
    ASSERT_TRUE(QFile::rename(paths.at(1), m_folder.FilePath(QStringLiteral("gone.jpg"))));
    Q_EMIT m_folder.Data().Photos().cameraPhotoChanged(paths.at(1), EPhotoChange::Deleted);
    // The account is cleared before hashing runs, so the rows must carry the account that was set
    // when the events happened.
    log.SetAccount(QString());

    ASSERT_TRUE(photos->WaitForWorkers(60000));
    QCoreApplication::sendPostedEvents(photos, QEvent::MetaCall);
    ASSERT_TRUE(log.Flush());
    const QList<SAuditRow> rows = Rows();
    ASSERT_EQ(rows.size(), 3);
    const QString stored = CAuditAction::Key(CAuditAction::PhotoStored);
    EXPECT_EQ(rows.at(0).action, stored);
    EXPECT_EQ(rows.at(1).action, stored);
    EXPECT_EQ(rows.at(2).action, CAuditAction::Key(CAuditAction::PhotoDeleted));
    EXPECT_EQ(rows.at(2).photoPath, QDir::toNativeSeparators(paths.at(1)));
#ifndef Q_OS_WIN
    EXPECT_EQ(rows.at(0).photoSha256, stored0) << "the replaced photo is hashed as it was stored";
    EXPECT_EQ(rows.at(1).photoSha256, stored1) << "the deleted photo is hashed as it was stored";
#endif
    // The time format has a fixed width, so comparing the strings orders the times.
    const QString earliest = before.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
    for (const SAuditRow& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(row.account, QStringLiteral("dentist1")) << "the account of the event, not of the later row";
        EXPECT_GE(row.time, earliest);
        EXPECT_GE(row.time, rows.first().time);
        EXPECT_LE(row.time, rows.last().time);
    }
    EXPECT_TRUE(log.Verify().Ok());
}

TEST_F(AuditLog, QueuedRowsAreStoredBeforeTheirTurnComes)
{
    // Rows still waiting are stored first by an immediate event, by a check of the chain, and when
    // the program stops, even with their photos' hashes still running.
    CAuditLog& log = m_folder.Data().Audit();
    // The immediate Login record stores the queued delete first. Rows() is oldest first here, so
    // the delete is the first row.
    log.Queue(CAuditAction::PhotoDeleted, {});
    ASSERT_TRUE(log.Record(CAuditAction::Login));
    EXPECT_EQ(Rows().size(), 2);
    EXPECT_EQ(Rows().first().action, CAuditAction::Key(CAuditAction::PhotoDeleted));

    log.Queue(CAuditAction::PhotoDeleted, {});
    // A verify stores the row still waiting before it checks, making three rows.
    const CAuditChain::SResult checked = log.Verify();
    EXPECT_TRUE(checked.Ok()) << checked.Describe().toStdString();
    EXPECT_EQ(checked.rows, 3);

    const QStringList paths = StorePhotos(4);
    ASSERT_EQ(paths.size(), 4);
    // Queued while the four photos may still be hashing. Reopening must store them all: 3 earlier
    // rows, this delete at index 3, then the four photos at indexes 4 to 7.
    log.Queue(CAuditAction::PhotoDeleted, {});
    m_folder.Reopen();
    const QList<SAuditRow> rows = Rows();
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows.at(3).action, CAuditAction::Key(CAuditAction::PhotoDeleted));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rows.at(4 + i).photoPath, QDir::toNativeSeparators(paths.at(i))) << i;
    const CAuditChain::SResult result = m_folder.Data().Audit().Verify();
    EXPECT_TRUE(result.Ok()) << result.Describe().toStdString();
    EXPECT_EQ(result.rows, 8);
}
