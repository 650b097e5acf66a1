// bench_audit_verify DIR ROWS: fills DIR's database with ROWS chained audit rows, then prints the
// best of three full chain checks and, as the floor, the best of three reads of the same rows
// without any hashing: "verify <seconds> read <seconds> rows <n>".
#include "audit/CAuditChain.h"
#include "audit/CAuditLog.h"
#include "db/CADODatabase.h"
#include "db/CTableAuditLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Exactly two arguments are needed; any other count prints the usage and exits with 2, while
    // open, insert and verify failures exit with 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_audit_verify DIR ROWS\n");
        return 2;
    }
    // The head file's path is derived from this same database path further down, so both always
    // refer to the same database.
    const QString database = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/appinfo.adb");
    // A non-numeric ROWS gives 0 from toLongLong, so no rows are inserted and the head is written
    // with zero rows and the origin value.
    const qint64 rows = QByteArray(argv[2]).toLongLong();
    CADODatabase db;
    QString error;
    if (!db.OpenFile(database, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    CTableAuditLog table(db);
    if (!table.EnsureTable(true))
        return 1;
    // Rows like the photo service's: a camera's photo with its path and hash.
    QSqlDatabase connection = db.Connection();
    // One transaction covers every insert and is committed after the loop, so the fill does not
    // pay for a commit per row.
    connection.transaction();
    QSqlQuery insert(connection);
    insert.prepare(QStringLiteral("INSERT INTO AuditLog(Id,Time,Account,PC,Action,PatientID,PhotoPath,PhotoSha256,"
                                  "Result,Detail,Hash) VALUES(?,?,?,?,?,?,?,?,?,?,?)"));
    // The chain starts from the origin value, and each row's hash is computed from the previous
    // row's hash and the row itself, so changing any earlier row changes every later hash.
    QString previous = CAuditChain::Origin();
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
    SAuditRow row;
    row.pc = QStringLiteral("RECEPTION-PC");
    row.action = QStringLiteral("photo.stored");
    row.result = QStringLiteral("done");
    row.photoSha256 = QString(64, QLatin1Char('a'));
    for (qint64 id = 1; id <= rows; ++id) {
        row.id = id;
        // Rows are 1.5 s apart starting from 08:00 UTC: id 1 gives 08:00:01.500Z and id 2 gives
        // 08:00:03.000Z.
        row.time = start.addMSecs(id * 1500).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
        // Every third id (3, 6, ...) gets an empty account, so the chain also covers rows without
        // an account.
        row.account = id % 3 ? QStringLiteral("dentist1") : QString();
        row.patient = QStringLiteral("P%1").arg(id % 5000);
        row.photoPath =
            QStringLiteral("/home/practice/Quillmark/Images/CAM1/2026%1.jpg").arg(id, 10, 10, QLatin1Char('0'));
        row.detail = QStringLiteral("camera CAM1");
        row.hash = CAuditChain::RowHash(previous, row);
        previous = row.hash;
        // The bind order must match the column list of the prepared INSERT; a new column needs its
        // value added at the same position.
        for (const QVariant& value :
             {QVariant(row.id), QVariant(row.time), QVariant(row.account), QVariant(row.pc), QVariant(row.action),
              QVariant(row.patient), QVariant(row.photoPath), QVariant(row.photoSha256), QVariant(row.result),
              QVariant(row.detail), QVariant(row.hash)})
            insert.addBindValue(value);
        if (!insert.exec())
            return 1;
    }
    connection.commit();
    // The head records the row count and the last hash, and the log opened below on the same head
    // path checks the table against them.
    CAuditLog::WriteHead(CAuditLog::HeadPathFor(database), rows, previous);

    CAuditLog log(db, CAuditLog::HeadPathFor(database));
    // Both start far above any real time, so the first run always replaces them and each ends as
    // the best of three.
    double verify = 1e9, read = 1e9;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        const CAuditChain::SResult result = log.Verify();
        verify = std::min(verify, timer.nsecsElapsed() / 1e9);
        // A chain that fails, or that counts a number of rows other than ROWS, ends the run with
        // its description and exit code 1, so no timing is printed for it.
        if (!result.Ok() || result.rows != rows) {
            std::fprintf(stderr, "%s\n", qPrintable(result.Describe()));
            return 1;
        }
        timer.start();
        qint64 seen = 0;
        // The callback returns true on every row and only counts it, so this time is reading the
        // same rows without any hashing.
        table.ForEach([&seen](const SAuditRow&) { return ++seen > 0; });
        read = std::min(read, timer.nsecsElapsed() / 1e9);
    }
    std::printf("verify %.3f read %.3f rows %lld\n", verify, read, static_cast<long long>(rows));
    return 0;
}
