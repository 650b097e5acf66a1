/*
 * Keeps each photo's tooth tags in the ToothTag table, as one row per tagged tooth plus a Tooth 0
 * row that holds the findings and note. LoadMany reads these rows in chunks and folds them back
 * into one SRow per photo. Save replaces all of a photo's rows at once. Rename and RenameFolder
 * carry the rows along when photos or folders are renamed, and PhotosWith finds photos by tooth,
 * by finding, or by both. Each public method calls EnsureTable first, so the table is created on
 * first use.
 */
#include "CTableToothTag.h"

#include "CADODatabase.h"
#include "CADORecordset.h"
#include "CJetSql.h"

#include <QSqlDatabase>

#include <algorithm>

namespace {
// Bound values per statement when many photos are read at once.
constexpr int kChunk = 400;

// The findings column keeps a leading and a trailing comma, so one code is found with LIKE '%,code,%'.
QString JoinFindings(const QStringList& findings)
{
    // Example: {"C1","C2"} becomes ",C1,C2,", while an empty list gives an empty string rather
    // than ",,".
    return findings.isEmpty() ? QString()
                              : QString(QLatin1Char(',') + findings.join(QLatin1Char(',')) + QLatin1Char(','));
}
} // namespace

CTableToothTag::CTableToothTag(CADODatabase& db) : CTableBase(db)
{
    m_strTableName = QStringLiteral("ToothTag");
}

QString CTableToothTag::GetFieldName(int field) const
{
    switch (field) {
    case FieldPath:
        return QStringLiteral("Path");
    case FieldTooth:
        return QStringLiteral("Tooth");
    case FieldFindings:
        return QStringLiteral("Findings");
    case FieldNote:
        return QStringLiteral("Note");
    default:
        return QString();
    }
}

QString CTableToothTag::GetCreateSql() const
{
    // The key (Path, Tooth) allows one row per tooth per photo, with tooth 0 reserved for the
    // findings and note.
    return QStringLiteral("CREATE TABLE %1(%2,%3 NOT NULL,%4,%5, CONSTRAINT [Index1] PRIMARY KEY ([%6],[%7]));")
        .arg(GetTableName(), TextFieldDef(FieldPath, 1024, true), IntFieldDef(FieldTooth),
             TextFieldDef(FieldFindings, 200), MemoFieldDef(FieldNote), GetFieldName(FieldPath),
             GetFieldName(FieldTooth));
}

bool CTableToothTag::OnTableCreated()
{
    // The browsers filter by tooth over every photo.
    CADODatabase* db = Database();
    return db && db->Execute(QStringLiteral("CREATE INDEX [ToothTagTooth] ON [%1]([%2]);")
                                 .arg(GetTableName(), GetFieldName(FieldTooth)));
}

bool CTableToothTag::Run(const QString& statement, const QVariantList& params)
{
    CADODatabase* db = Database();
    return db && db->Execute(statement, params);
}

CTableToothTag::SRow CTableToothTag::Load(const QString& photo)
{
    // A photo without rows yields a default SRow.
    return LoadMany({photo}).value(photo);
}

QHash<QString, CTableToothTag::SRow> CTableToothTag::LoadMany(const QStringList& photos)
{
    QHash<QString, SRow> rows;
    if (photos.isEmpty() || !EnsureTable(true))
        return rows;
    // Text compares without regard to case: the rows come back under the names asked for.
    QHash<QString, QString> asked;
    // If two asked names differ only in case, the later one is the one returned.
    for (const QString& photo : photos)
        asked.insert(photo.toLower(), photo);
    // The query runs in chunks of kChunk, so 1000 photos take three statements (400, 400 and 200
    // values).
    for (qsizetype first = 0; first < photos.size(); first += kChunk) {
        const QStringList chunk = photos.mid(first, kChunk);
        QStringList marks(chunk.size(), QStringLiteral("?"));
        QVariantList params;
        for (const QString& photo : chunk)
            params.append(photo);
        CADORecordset rs(Database());
        const QString sql = QStringLiteral("Select [%1],[%2],[%3],[%4] From [%5] Where [%1] In (%6) Order By [%2]")
                                .arg(GetFieldName(FieldPath), GetFieldName(FieldTooth), GetFieldName(FieldFindings),
                                     GetFieldName(FieldNote), GetTableName(), marks.join(QLatin1Char(',')));
        // If a chunk's query fails, that chunk is skipped, and its photos are simply missing from
        // the result.
        if (!rs.Open(sql, params))
            continue;
        for (; !rs.IsEof(); rs.MoveNext()) {
            QString path, findings, note;
            int tooth = 0;
            rs.GetFieldValue(GetFieldName(FieldPath), path);
            rs.GetFieldValue(GetFieldName(FieldTooth), tooth);
            rs.GetFieldValue(GetFieldName(FieldFindings), findings);
            rs.GetFieldValue(GetFieldName(FieldNote), note);
            // A stored path matching no asked name under any case stays under its own spelling.
            SRow& row = rows[asked.value(path.toLower(), path)];
            // Ordering by Tooth puts the tooth 0 row first and the teeth in ascending order; a
            // nonzero row adds only its tooth number.
            if (tooth != 0) {
                row.teeth.append(tooth);
                continue;
            }
            // Skipping empty parts drops the surrounding commas, so ",C1,C2," gives ["C1","C2"].
            row.findings = findings.split(QLatin1Char(','), Qt::SkipEmptyParts);
            row.note = note;
        }
    }
    return rows;
}

bool CTableToothTag::Save(const QString& photo, const SRow& row)
{
    if (photo.isEmpty() || !EnsureTable(true))
        return false;
    CADODatabase& connection = *Database();
    // If no transaction could be started, the statements still run but are neither committed nor
    // rolled back here.
    const bool inTransaction = connection.BeginTransaction();
    // All old rows go first, so Save replaces the tags instead of merging them; a row with no
    // teeth, findings or note leaves the photo with no rows.
    bool ok =
        Run(QStringLiteral("DELETE FROM [%1] WHERE [%2]=?").arg(GetTableName(), GetFieldName(FieldPath)), {photo});
    const QString insert = QStringLiteral("INSERT INTO [%1]([%2],[%3],[%4],[%5]) VALUES(?,?,?,?)")
                               .arg(GetTableName(), GetFieldName(FieldPath), GetFieldName(FieldTooth),
                                    GetFieldName(FieldFindings), GetFieldName(FieldNote));
    if (ok && (!row.findings.isEmpty() || !row.note.isEmpty()))
        ok = Run(insert, {photo, 0, JoinFindings(row.findings), row.note});
    // Sorting and removing duplicates keeps the primary key from rejecting a repeated tooth, so
    // [21,11,21] inserts 11 and 21; values of 0 or less are skipped, because 0 is the findings
    // row.
    QList<int> teeth = row.teeth;
    std::sort(teeth.begin(), teeth.end());
    teeth.erase(std::unique(teeth.begin(), teeth.end()), teeth.end());
    // After the first failure, the remaining inserts are skipped.
    for (int tooth : std::as_const(teeth)) {
        if (ok && tooth > 0)
            ok = Run(insert, {photo, tooth, QVariant(), QVariant()});
    }
    // A rollback undoes the delete as well, so the photo keeps its earlier tags.
    if (inTransaction) {
        if (ok)
            ok = connection.Commit();
        else
            connection.Rollback();
    }
    return ok;
}

bool CTableToothTag::Rename(const QString& from, const QString& to)
{
    if (from.isEmpty() || to.isEmpty() || !EnsureTable(true))
        return false;
    // Since text compares without regard to case, deleting the rows of `to` would also delete
    // those of `from`, so a case-only rename is just updated.
    if (from.compare(to, Qt::CaseInsensitive) == 0)
        return Run(QStringLiteral("UPDATE [%1] SET [%2]=? WHERE [%2]=?").arg(GetTableName(), GetFieldName(FieldPath)),
                   {to, from});
    CADODatabase& connection = *Database();
    const bool inTransaction = connection.BeginTransaction();
    // Clearing the target's rows first keeps the update from clashing with the primary key; any
    // tags the target had are lost.
    bool ok = Run(QStringLiteral("DELETE FROM [%1] WHERE [%2]=?").arg(GetTableName(), GetFieldName(FieldPath)), {to}) &&
              Run(QStringLiteral("UPDATE [%1] SET [%2]=? WHERE [%2]=?").arg(GetTableName(), GetFieldName(FieldPath)),
                  {to, from});
    if (inTransaction) {
        if (ok)
            ok = connection.Commit();
        else
            connection.Rollback();
    }
    return ok;
}

bool CTableToothTag::RenameFolder(const QString& from, const QString& to)
{
    if (from.isEmpty() || to.isEmpty() || !EnsureTable(true))
        return false;
    // Swaps the prefix using substr, which counts from 1. Example: for "P/Ann/x.jpg" with from
    // "P/Ann" (5 characters) and to "P/Ann_7", the text from position 6 is "/x.jpg", giving
    // "P/Ann_7/x.jpg". The prefix is escaped so that % and _ in it match literally.
    return Run(QStringLiteral("UPDATE [%1] SET [%2]=? || substr([%2], ?) WHERE [%2] LIKE ? ESCAPE '\\'")
                   .arg(GetTableName(), GetFieldName(FieldPath)),
               {to, int(from.size()) + 1, QString(CJetSql::EscapeLike(from) + QLatin1Char('%'))});
}

bool CTableToothTag::Remove(const QString& photo)
{
    if (!EnsureTable(true))
        return false;
    return Run(QStringLiteral("DELETE FROM [%1] WHERE [%2]=?").arg(GetTableName(), GetFieldName(FieldPath)), {photo});
}

QStringList CTableToothTag::PhotosWith(int fdi, const QString& finding)
{
    QStringList photos;
    if (!EnsureTable(true))
        return photos;
    const QString path = GetFieldName(FieldPath);
    QString sql;
    QVariantList params;
    // When both are given, the result is photos with a row for tooth fdi whose tooth 0 row
    // contains the finding.
    if (fdi > 0 && !finding.isEmpty()) {
        sql = QStringLiteral("Select [%1] From [%2] Where [%3]=? And [%1] In (Select [%1] From [%2] Where [%3]=0 And "
                             "[%4] Like ? ESCAPE '\\')")
                  .arg(path, GetTableName(), GetFieldName(FieldTooth), GetFieldName(FieldFindings));
        // Wrapping the code in commas means "C1" matches ",C1," but not ",C12,".
        params = {fdi, QString(QStringLiteral("%,") + CJetSql::EscapeLike(finding) + QStringLiteral(",%"))};
    } else if (fdi > 0) {
        sql = QStringLiteral("Select [%1] From [%2] Where [%3]=?").arg(path, GetTableName(), GetFieldName(FieldTooth));
        params = {fdi};
    } else if (!finding.isEmpty()) {
        sql = QStringLiteral("Select [%1] From [%2] Where [%3]=0 And [%4] Like ? ESCAPE '\\'")
                  .arg(path, GetTableName(), GetFieldName(FieldTooth), GetFieldName(FieldFindings));
        params = {QString(QStringLiteral("%,") + CJetSql::EscapeLike(finding) + QStringLiteral(",%"))};
    } else {
        // With neither filter, every tagged photo is listed once; Distinct is needed because a
        // photo has a row per tooth.
        sql = QStringLiteral("Select Distinct [%1] From [%2]").arg(path, GetTableName());
    }
    CADORecordset rs(Database());
    // A failed query gives an empty list, the same as finding nothing.
    if (!rs.Open(sql, params))
        return photos;
    for (; !rs.IsEof(); rs.MoveNext()) {
        QString photo;
        rs.GetFieldValue(path, photo);
        photos.append(photo);
    }
    return photos;
}
