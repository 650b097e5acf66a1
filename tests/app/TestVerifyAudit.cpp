// `quillmark --verify-audit` on copies of a data folder whose audit trail was tampered with.
#include "CTempDataFolder.h"
#include "app/CMainData.h"
#include "audit/CAuditLog.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// The quillmark executable under test, found through the build directory that QM_BINARY_DIR gives
// at compile time.
const QString kQuillmark = QStringLiteral(QM_BINARY_DIR "/src/quillmark");

struct SRun
{
    int code = -1;
    QString output;
};

// Runs the check on one folder with stderr merged into the output, so the messages are searchable
// whatever stream they use. A run past 60 seconds is killed and returns code -1 with empty output.
// A crash also gives -1, which no case expects.
SRun VerifyAudit(const QString& home)
{
    QProcess process;
    process.setProgram(kQuillmark);
    process.setArguments({QStringLiteral("--verify-audit"), QStringLiteral("--home"), home});
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    SRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}
} // namespace

TEST(VerifyAudit, NamesTheDeletedTheEditedAndTheCutOffRow)
{
    CTempDataFolder original;
    CAuditLog& log = original.Data().Audit();
    log.SetAccount(QStringLiteral("Admin"));
    for (int i = 1; i <= 10; ++i) {
        CAuditLog::SSubject subject;
        subject.patient = QStringLiteral("P%1").arg(i);
        ASSERT_TRUE(log.Record(CAuditAction::PatientOpened, subject));
    }
    const QString database = original.Data().Folders().DatabasePath();
    const QString head = CAuditLog::HeadPathFor(database);
    // Closed before the loop copies the file, so each copy is taken from a closed database.
    original.Data().Database().Close();

    struct SCase
    {
        const char* sql;
        int code;
        const char* named;
    };
    // The case with empty SQL is the untouched copy: exit 0 and a row count. Each tampering must
    // give exit 1 and a message naming the affected row.
    const SCase cases[] = {
        {"", 0, "10 rows"},
        {"DELETE FROM AuditLog WHERE Id=3", 1, "Row 3 is missing"},
        {"UPDATE AuditLog SET Account='Eve' WHERE Id=5", 1, "Row 5 was changed"},
        {"DELETE FROM AuditLog WHERE Id=10", 1, "from 10 on are missing"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.named);
        // Each case gets a fresh copy of the database with its head file beside it, so one case's
        // tampering never reaches the next.
        QTemporaryDir copy;
        ASSERT_TRUE(copy.isValid());
        const QString copiedDatabase = copy.filePath(QFileInfo(database).fileName());
        ASSERT_TRUE(QFile::copy(database, copiedDatabase));
        ASSERT_TRUE(QFile::copy(head, CAuditLog::HeadPathFor(copiedDatabase)));
        if (*c.sql) {
            CADODatabase db;
            QString error;
            ASSERT_TRUE(db.OpenFile(copiedDatabase, error)) << error.toStdString();
            ASSERT_TRUE(db.Execute(QString::fromLatin1(c.sql)));
            db.Close();
        }
        const SRun run = VerifyAudit(copy.path());
        EXPECT_EQ(run.code, c.code) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QLatin1String(c.named))) << run.output.toStdString();
    }
}

// A folder with no database must give exit 2 and must not gain a database file from the check.
TEST(VerifyAudit, AFolderWithoutDatabaseIsNotChecked)
{
    QTemporaryDir empty;
    const SRun run = VerifyAudit(empty.path());
    EXPECT_EQ(run.code, 2) << run.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(empty.filePath(QStringLiteral("appinfo.adb"))));
}
