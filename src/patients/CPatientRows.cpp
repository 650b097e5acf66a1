/*
 * Adapts the paged patient cache to the list's cell interface. Open remembers its condition so
 * that a later sort re-reads the same patients in the new order. Each column's stored value is
 * formatted for display, and a blank is shown for values that fail to read or fall out of range.
 */
#include "CPatientRows.h"

#include "db/CADORecordset.h"
#include "db/CTablePatient.h"

CPatientRows::CPatientRows(CADODatabase& db) : m_rows(db) {}

bool CPatientRows::Open(const CSqlCondition& where)
{
    m_where = where;
    // Ordered by number with `true`, the same flag OnSortOrderChanged passes for a descending
    // sort.
    return m_rows.Open(where, CTablePatient::FieldID, true);
}

int CPatientRows::RowCount() const
{
    return m_rows.IsOpen() ? m_rows.RowCount() : 0;
}

QString CPatientRows::GetItemText(int row, int item) const
{
    const CADORecordset* rs = m_rows.Row(row);
    if (!rs || item < 0 || item >= ColCount)
        return QString();
    int number = 0;
    QString text;
    switch (item) {
    case ColSex:
        if (!rs->GetFieldValue(item, number))
            return QString();
        // 0 and 1 are the only codes shown; any other value is blank.
        return number == 0 ? tr("Man") : number == 1 ? tr("Women") : QString();
    case ColAge:
        // Ages below 1 show blank.
        return rs->GetFieldValue(item, number) && number >= 1 ? QString::number(number) : QString();
    case ColMarried:
        if (!rs->GetFieldValue(item, number))
            return QString();
        return number == 0 ? tr("married") : number == 1 ? tr("unmarried") : QString();
    case ColCreated:
    case ColModified: {
        // Times are stored in the very form the list shows; anything else goes through a real date.
        if (rs->GetFieldValue(item, text) && text.size() == 19 && text.at(4) == QLatin1Char('-') &&
            text.at(10) == QLatin1Char(' '))
            return text;
        QDateTime time;
        return rs->GetFieldValue(item, time) && time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                                               : QString();
    }
    default:
        rs->GetFieldValue(item, text);
        return text;
    }
}

void CPatientRows::OnSortOrderChanged(int item, Qt::SortOrder order)
{
    // With fewer than two rows there is nothing to reorder. Otherwise the cache is reopened with
    // the chosen field, under the same condition.
    if (!m_rows.IsOpen() || m_rows.RowCount() < 2 || item < 0 || item >= ColCount)
        return;
    m_rows.Open(m_where, CTablePatient::ListFields().at(item), order == Qt::DescendingOrder);
}

QString CPatientRows::IdAt(int row) const
{
    QString id;
    if (const CADORecordset* rs = m_rows.Row(row))
        rs->GetFieldValue(ColID, id);
    return id;
}

int CPatientRows::FindRow(const QString& id)
{
    return m_rows.FindRow(id);
}
