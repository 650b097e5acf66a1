/*
 * Copies the program's tables from one open database into another in three passes. First it
 * refuses a target in which any table marked as holding practice data already has rows. Then it
 * makes each table's schema through the program's own table classes. Last, inside one transaction
 * on the target, it empties each table and inserts the source's rows in row-id order. A failure
 * after the transaction starts rolls back, calls ForgetTableNames on the target and clears
 * `copied`, so the caller sees all tables or none.
 */
#include "CDatabaseCopy.h"

#include "CADODatabase.h"
#include "CADORecordset.h"
#include "CDeviceNames.h"
#include "CSettings.h"
#include "CTableAuditLog.h"
#include "CTablePatient.h"
#include "CTableToothTag.h"
#include "CTableUserInfo.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

namespace {
// One program table: its name, whether rows in it count as practice data for the emptiness check,
// and how to make it in a database.
struct SProgramTable
{
    QString name;
    // Whether rows in the target mean it already holds a practice's data.
    bool holdsData;
    // Makes the table in the given database and reports success; for SysParam and DeviceInfo
    // success means Table() returned a non-empty name.
    std::function<bool(CADODatabase&)> ensure;
};

// Every pass (emptiness check, schema, rows) walks this list top to bottom. SysParam and UserInfo
// are not checked for rows because a new target holds default rows there, which the copy replaces.
QList<SProgramTable> ProgramTables()
{
    return {
        {QStringLiteral("SysParam"), false, [](CADODatabase& db) { return !CSettings(db).Table().isEmpty(); }},
        {QStringLiteral("UserInfo"), false, [](CADODatabase& db) { return CTableUserInfo(db).EnsureTable(true); }},
        {QStringLiteral("DeviceInfo"), true, [](CADODatabase& db) { return !CDeviceNames(db).Table().isEmpty(); }},
        {QStringLiteral("Patient"), true, [](CADODatabase& db) { return CTablePatient(db).EnsureTable(true); }},
        {QStringLiteral("ToothTag"), true, [](CADODatabase& db) { return CTableToothTag(db).EnsureTable(true); }},
        {QStringLiteral("AuditLog"), true, [](CADODatabase& db) { return CTableAuditLog(db).EnsureTable(true); }},
    };
}

// Returns -1 when the count cannot be read; since Copy asks for a count of exactly 0, an
// unreadable table is refused like one with rows.
qint64 RowCount(CADODatabase& db, const QString& table)
{
    CADORecordset rs(&db);
    qint64 count = -1;
    QString text;
    if (rs.Open(QStringLiteral("Select count(*) From [%1]").arg(table)) && rs.GetFieldValue(0, text))
        count = text.toLongLong();
    return count;
}

// Prefers the driver's own message and falls back to Qt's combined error text when the driver gave
// none.
QString DriverError(const QSqlQuery& q)
{
    return q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText();
}
} // namespace

bool CDatabaseCopy::Copy(CADODatabase& from, CADODatabase& to, QList<STable>& copied, QString& why)
{
    copied.clear();
    why.clear();
    if (!from.IsOpen() || !to.IsOpen()) {
        why = QStringLiteral("Both databases must be open.");
        return false;
    }
    const QList<SProgramTable> tables = ProgramTables();
    for (const SProgramTable& table : tables) {
        // A table the target lacks counts as empty; it is made in the next pass.
        if (table.holdsData && to.TableExists(table.name) && RowCount(to, table.name) != 0) {
            why = QStringLiteral("The target database already holds data (table %1). The copy goes only into an "
                                 "empty database: make a new one on the server and try again.")
                      .arg(table.name);
            return false;
        }
    }
    // The schema first, as the program makes it (each table with its indexes).
    for (const SProgramTable& table : tables) {
        // These run before the transaction starts, so tables made here are not undone by a later
        // rollback.
        if (!table.ensure(to)) {
            why =
                QStringLiteral("The table %1 cannot be made in the target: %2").arg(table.name, to.GetLastErrorText());
            return false;
        }
    }
    QSqlDatabase target = to.Connection();
    if (!to.BeginTransaction()) {
        why = target.lastError().text();
        return false;
    }
    // Every failure from here on goes through this lambda, so none can leave a half-copied target
    // or a partly filled `copied` list.
    const auto fail = [&](const QString& reason) {
        to.Rollback();
        to.ForgetTableNames();
        copied.clear();
        why = reason;
        return false;
    };
    for (const SProgramTable& table : tables) {
        STable done{table.name, 0};
        // A table the PC never made keeps the target's first rows (the administrator account).
        if (!from.TableExists(table.name)) {
            copied.append(done);
            continue;
        }
        // Emptying the target first is what replaces its default rows, such as the first account
        // in UserInfo, with the source's.
        if (!to.Execute(QStringLiteral("DELETE FROM [%1]").arg(table.name)))
            return fail(QStringLiteral("The table %1 cannot be emptied in the target.").arg(table.name));
        // The target's columns: a column the source lacks (an older table) stays empty.
        QSqlQuery columns(target);
        // `Where 1=0` reads no rows but yields the target's column list. Names are lower-cased so
        // the match with the source ignores case, and the target's row-id column is left out.
        if (!columns.exec(to.Backend().Translate(QStringLiteral("Select * From [%1] Where 1=0").arg(table.name))))
            return fail(DriverError(columns));
        QStringList wanted;
        const QSqlRecord record = columns.record();
        for (int i = 0; i < record.count(); ++i) {
            if (record.fieldName(i).compare(to.Backend().RowId(), Qt::CaseInsensitive) != 0)
                wanted << record.fieldName(i).toLower();
        }
        columns.finish();

        // In the order the rows were made, so "the latest row" stays the latest.
        QSqlQuery read(from.Connection());
        read.setForwardOnly(true);
        if (!read.exec(from.Backend().Translate(
                QStringLiteral("Select * From [%1] Order By %2").arg(table.name, from.Backend().RowId()))))
            return fail(QStringLiteral("The table %1 cannot be read: %2").arg(table.name, DriverError(read)));
        const QSqlRecord source = read.record();
        QList<int> sourceColumns;
        QStringList names;
        for (int i = 0; i < source.count(); ++i) {
            // Each source column needs a target column, or the whole copy fails. For example,
            // source columns Code and Name against target code, name and auto pass, and auto stays
            // empty in every copied row.
            if (!wanted.contains(source.fieldName(i).toLower()))
                return fail(
                    QStringLiteral("The target's table %1 has no column %2.").arg(table.name, source.fieldName(i)));
            sourceColumns << i;
            names << QLatin1Char('[') + source.fieldName(i) + QLatin1Char(']');
        }
        QSqlQuery write(target);
        // One prepared insert per table, with one positional placeholder per source column, is
        // reused for every row.
        if (!write.prepare(to.Backend().Translate(
                QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                    .arg(table.name, names.join(QLatin1Char(',')),
                         QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))))))
            return fail(DriverError(write));
        while (read.next()) {
            for (int i = 0; i < sourceColumns.size(); ++i)
                write.bindValue(i, read.value(sourceColumns.at(i)));
            // done.rows + 1 is the one-based number of the failing row: after 41 rows went in, a
            // failure reports row 42.
            if (!write.exec())
                return fail(QStringLiteral("Row %1 of %2 cannot be copied: %3")
                                .arg(done.rows + 1)
                                .arg(table.name, DriverError(write)));
            ++done.rows;
        }
        // next() returns false both at the end and on a read error; checking the error keeps a
        // cut-short read from being committed.
        if (read.lastError().isValid())
            return fail(QStringLiteral("The table %1 cannot be read: %2").arg(table.name, DriverError(read)));
        copied.append(done);
    }
    // A failed commit also goes through fail, so `copied` is cleared then too.
    if (!to.Commit())
        return fail(target.lastError().text());
    to.NoteChange();
    return true;
}
