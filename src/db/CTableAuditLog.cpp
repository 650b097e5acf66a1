/*
 * Writes and reads the audit trail table through CADODatabase. Insert adds one row and InsertAll
 * adds a batch inside one transaction. Last, ForEach, Select and Distinct read rows back, and each
 * first checks that the table exists, so a missing table reads as empty rather than as an error.
 * Every read selects Columns() and maps the results by position through RowOf, so the field enum,
 * kNames, Columns and RowOf must all keep one order. Queries written with TOP are passed through
 * the backend's Translate before they run.
 */
#include "CTableAuditLog.h"

#include "CADODatabase.h"
#include "CSqlCondition.h"

#include <QSqlQuery>
#include <QVariant>

namespace {
// The column getter lets one mapping serve both QSqlQuery results and bulk-read value lists;
// positions 0 to 10 follow the EField order.
SAuditRow RowOf(const std::function<QVariant(int)>& value)
{
    SAuditRow row;
    row.id = value(0).toLongLong();
    row.time = value(1).toString();
    row.account = value(2).toString();
    row.pc = value(3).toString();
    row.action = value(4).toString();
    row.patient = value(5).toString();
    row.photoPath = value(6).toString();
    row.photoSha256 = value(7).toString();
    row.result = value(8).toString();
    row.detail = value(9).toString();
    row.hash = value(10).toString();
    return row;
}
} // namespace

CTableAuditLog::CTableAuditLog(CADODatabase& db) : CTableBase(db)
{
    m_strTableName = QStringLiteral("AuditLog");
}

QString CTableAuditLog::GetFieldName(int field) const
{
    // The index is the EField value, and this order is also the column order of Columns, RowOf and
    // Insert's VALUES list.
    static const char* const kNames[FieldCount] = {
        "Id", "Time", "Account", "PC", "Action", "PatientID", "PhotoPath", "PhotoSha256", "Result", "Detail", "Hash"};
    // A number outside the range gives an empty name, which callers such as Distinct treat as an
    // unknown field.
    return field >= 0 && field < FieldCount ? QString::fromLatin1(kNames[field]) : QString();
}

QString CTableAuditLog::GetCreateSql() const
{
    // The first arg call fills %1 to %12 in order, and the second fills the remaining %13 with the
    // Id column name for the key.
    return QStringLiteral("CREATE TABLE %1(%2,%3,%4,%5,%6,%7,%8,%9,%10,%11,%12, CONSTRAINT [AuditKey] PRIMARY KEY "
                          "([%13]));")
        .arg(GetTableName(), QString(IntFieldDef(FieldId) + QStringLiteral(" NOT NULL")),
             TextFieldDef(FieldTime, 30, true), MemoFieldDef(FieldAccount), MemoFieldDef(FieldPC),
             TextFieldDef(FieldAction, 40, true), MemoFieldDef(FieldPatient), MemoFieldDef(FieldPhotoPath),
             TextFieldDef(FieldPhotoSha256, 64), TextFieldDef(FieldResult, 20, true), MemoFieldDef(FieldDetail),
             TextFieldDef(FieldHash, 64, true))
        .arg(GetFieldName(FieldId));
}

bool CTableAuditLog::OnTableCreated()
{
    CADODatabase* db = Database();
    // The Time index serves Select's time-range filters. This runs inside EnsureTable's
    // transaction, so a failure here undoes the table creation as well.
    return db &&
           db->Execute(
               QStringLiteral("CREATE INDEX [AuditTime] ON [%1]([%2]);").arg(GetTableName(), GetFieldName(FieldTime)));
}

QString CTableAuditLog::Columns() const
{
    // Builds the list "[Id],[Time],...,[Hash]" in field order.
    QString columns;
    for (int field = 0; field < FieldCount; ++field)
        columns += (field ? QStringLiteral(",[") : QStringLiteral("[")) + GetFieldName(field) + QLatin1Char(']');
    return columns;
}

bool CTableAuditLog::Insert(const SAuditRow& row)
{
    CADODatabase* db = Database();
    // The first insert creates the table.
    if (!EnsureTable(true) || !db)
        return false;
    // The Id comes from the caller and is not generated here; the eleven placeholders take the
    // row's members in field order.
    return db->Execute(
        QStringLiteral("INSERT INTO [%1](%2) VALUES(?,?,?,?,?,?,?,?,?,?,?);").arg(GetTableName(), Columns()),
        {row.id, row.time, row.account, row.pc, row.action, row.patient, row.photoPath, row.photoSha256, row.result,
         row.detail, row.hash});
}

bool CTableAuditLog::InsertAll(const QList<SAuditRow>& rows)
{
    CADODatabase* db = Database();
    if (!EnsureTable(true) || !db)
        return false;
    // One commit for the lot: each commit waits for the disk.
    QSqlDatabase connection = db->Connection();
    // When no transaction could be started, the rows are still inserted one by one, but a failure
    // then keeps the rows already written.
    const bool inTransaction = connection.transaction();
    bool ok = true;
    for (const SAuditRow& row : rows) {
        if (!Insert(row)) {
            ok = false;
            break;
        }
    }
    // A failed insert or a failed commit rolls back every row added since the transaction began.
    if (inTransaction) {
        if (ok)
            ok = connection.commit();
        if (!ok)
            connection.rollback();
    }
    return ok;
}

std::optional<SAuditRow> CTableAuditLog::Last(bool& ok)
{
    // `ok` starts false, so each early return reports failure; the one exception is a missing
    // table, which is a readable but empty trail.
    ok = false;
    std::optional<SAuditRow> last;
    CADODatabase* db = Database();
    if (!db || !db->TableExists(GetTableName())) {
        // Open database without the table gives ok true and no row; a closed database gives ok
        // false.
        ok = db != nullptr;
        return last;
    }
    QSqlQuery query(db->Connection());
    // The row with the highest Id is the newest.
    if (!query.exec(db->Backend().Translate(QStringLiteral("SELECT TOP 1 %1 FROM [%2] ORDER BY [%3] DESC")
                                                .arg(Columns(), GetTableName(), GetFieldName(FieldId)))))
        return last;
    // A query that ran but found no rows is still a successful read.
    ok = true;
    if (query.next())
        last = RowOf([&query](int column) { return query.value(column); });
    return last;
}

bool CTableAuditLog::ForEach(const std::function<bool(const SAuditRow&)>& visit)
{
    CADODatabase* db = Database();
    if (!db)
        return false;
    if (!db->TableExists(GetTableName()))
        return true;
    // A long trail is read in slices by number: memory stays small, and each slice is read the
    // backend's fast way where it has one.
    constexpr int kSlice = 50000;
    // Each slice asks for the rows above the last Id already seen, ordered by Id, so no OFFSET has
    // to be skipped over.
    const QString sql =
        db->Backend().Translate(QStringLiteral("SELECT TOP %1 %2 FROM [%3] WHERE [%4] > ? ORDER BY [%4]")
                                    .arg(kSlice)
                                    .arg(Columns(), GetTableName(), GetFieldName(FieldId)));
    // -1 is below every non-negative Id, so the first slice starts at the beginning.
    qint64 after = -1;
    for (;;) {
        qsizetype got = 0;
        IDbBackend::SResult result;
        // Besides Read and Failed, BulkRead can report that the backend has no fast path; the else
        // branch then runs the same statement with QSqlQuery.
        const IDbBackend::ERead read = db->BulkRead(sql, {after}, result);
        if (read == IDbBackend::ERead::Failed)
            return false;
        if (read == IDbBackend::ERead::Read) {
            for (const QVariantList& values : std::as_const(result.rows)) {
                const SAuditRow row = RowOf([&values](int column) { return values.value(column); });
                // `after` advances with each delivered row, so the next slice starts just past it.
                after = row.id;
                ++got;
                // A visitor that stops early is not a failure.
                if (!visit(row))
                    return true;
            }
        } else {
            QSqlQuery query(db->Connection());
            query.setForwardOnly(true);
            if (!query.prepare(sql))
                return false;
            query.addBindValue(after);
            if (!query.exec())
                return false;
            while (query.next()) {
                const SAuditRow row = RowOf([&query](int column) { return query.value(column); });
                after = row.id;
                ++got;
                if (!visit(row))
                    return true;
            }
        }
        // A short slice means the end was reached. With 100000 rows the slices hold 50000, then
        // 50000, then 0.
        if (got < kSlice)
            return true;
    }
}

QList<SAuditRow> CTableAuditLog::Select(const SFilter& filter)
{
    QList<SAuditRow> rows;
    CADODatabase* db = Database();
    if (!db || !db->TableExists(GetTableName()))
        return rows;
    // Times are compared as text in this UTC format with milliseconds, so the filter bounds are
    // formatted the same way for text order to match time order.
    const QString format = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ");
    CSqlCondition where;
    // `from` is inclusive and `to` is exclusive.
    if (filter.from.isValid())
        where = where.And(CSqlCondition(QStringLiteral("([%1] >= ?)").arg(GetFieldName(FieldTime)),
                                        {filter.from.toUTC().toString(format)}));
    if (filter.to.isValid())
        where = where.And(CSqlCondition(QStringLiteral("([%1] < ?)").arg(GetFieldName(FieldTime)),
                                        {filter.to.toUTC().toString(format)}));
    if (!filter.account.isEmpty())
        where = where.And(CSqlCondition::Equals(GetFieldName(FieldAccount), filter.account));
    // Patient matches part of the stored text, while account and action must match exactly.
    if (!filter.patient.isEmpty())
        where = where.And(CSqlCondition::Contains(GetFieldName(FieldPatient), filter.patient));
    if (!filter.action.isEmpty())
        where = where.And(CSqlCondition::Equals(GetFieldName(FieldAction), filter.action));
    // A limit of 0 or below means no limit.
    QString sql = filter.limit > 0
                      ? QStringLiteral("SELECT TOP %1 %2 FROM [%3]").arg(filter.limit).arg(Columns(), GetTableName())
                      : QStringLiteral("SELECT %1 FROM [%2]").arg(Columns(), GetTableName());
    if (!where.IsEmpty())
        sql += QStringLiteral(" WHERE ") + where.Text();
    sql += QStringLiteral(" ORDER BY [%1] DESC").arg(GetFieldName(FieldId));
    QSqlQuery query(db->Connection());
    query.setForwardOnly(true);
    if (!query.prepare(db->Backend().Translate(sql)))
        return rows;
    // The values are bound in where.Values() order, which must match the placeholders in
    // where.Text().
    for (const QVariant& value : where.Values())
        query.addBindValue(value);
    if (!query.exec())
        return rows;
    while (query.next())
        rows.append(RowOf([&query](int column) { return query.value(column); }));
    return rows;
}

QStringList CTableAuditLog::Distinct(int field)
{
    QStringList values;
    CADODatabase* db = Database();
    const QString name = GetFieldName(field);
    // An unknown field number or a missing table gives an empty list.
    if (!db || name.isEmpty() || !db->TableExists(GetTableName()))
        return values;
    QSqlQuery query(db->Connection());
    // `<> ''` drops empty texts, and NULLs too, since a comparison with NULL is never true.
    if (!query.exec(
            QStringLiteral("SELECT DISTINCT [%1] FROM [%2] WHERE [%1] <> '' ORDER BY [%1]").arg(name, GetTableName())))
        return values;
    while (query.next())
        values.append(query.value(0).toString());
    return values;
}
