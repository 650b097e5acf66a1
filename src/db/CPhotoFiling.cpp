/*
 * Finds which patients list a photo by reading the patient table's MedicalImage column and parsing
 * each row with CPhotoList. Both queries first make sure the patient table exists. They return an
 * empty result when that or the query fails, so a caller sees a failure the same way as no match.
 */
#include "CPhotoFiling.h"

#include "db/CADORecordset.h"
#include "db/CPhotoList.h"
#include "db/CSqlCondition.h"
#include "db/CTablePatient.h"

QStringList CPhotoFiling::PatientsListing(const QString& fileName) const
{
    CTablePatient table(m_db);
    // An empty file name lists no patient.
    if (fileName.isEmpty() || !table.EnsureTable(true))
        return {};
    // The Like narrows the rows down; the list itself decides (a name may be part of another).
    const CSqlCondition where = CSqlCondition::Contains(table.GetFieldName(CTablePatient::FieldMedicalImage), fileName);
    CADORecordset rs(&m_db);
    if (!rs.Open(QStringLiteral("Select [%1],[%2] From [%3] Where %4")
                     .arg(table.GetFieldName(CTablePatient::FieldID),
                          table.GetFieldName(CTablePatient::FieldMedicalImage), table.GetTableName(), where.Text()),
                 where.Values()))
        return {};
    QStringList ids;
    QString id;
    QString images;
    for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext()) {
        rs.GetFieldValue(0, id);
        rs.GetFieldValue(1, images);
        // The check is repeated per row because a row listing "xa.jpg" passes the Like for "a.jpg"
        // while its list holds no such whole name.
        if (CPhotoList(images).Contains(fileName))
            ids << id;
    }
    return ids;
}

QSet<QString> CPhotoFiling::AllListedNames() const
{
    CTablePatient table(m_db);
    if (!table.EnsureTable(true))
        return {};
    CADORecordset rs(&m_db);
    if (!rs.Open(QStringLiteral("Select [%1] From [%2]")
                     .arg(table.GetFieldName(CTablePatient::FieldMedicalImage), table.GetTableName())))
        return {};
    QSet<QString> names;
    QString images;
    for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext()) {
        rs.GetFieldValue(0, images);
        for (const QString& name : CPhotoList(images))
            names.insert(name.toLower());
    }
    return names;
}
