#include "CTempDataFolder.h"
#include "audit/CAuditLog.h"
#include "db/CTableAuditLog.h"

#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {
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
    m_folder.Reopen();
    CAuditLog log(m_folder.Data().Database(), HeadPath());
    CAuditLog::SSubject subject;
    subject.account = QStringLiteral("nobody");
    ASSERT_TRUE(log.Record(CAuditAction::LoginFailed, CAuditAction::Refused, subject));
    const CAuditChain::SResult result = log.Verify();
    EXPECT_TRUE(result.Ok()) << result.Describe().toStdString();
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
