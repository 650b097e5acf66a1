/*
 * Holds one recordset of every account's code and name, opened sorted by code. Each cell read
 * moves that shared cursor to the row and reads one field, so reads are sequential rather than
 * cached. A sort change re-sorts the open recordset in place.
 */
#include "CAccountRows.h"

CAccountRows::CAccountRows(CADODatabase& db) : m_table(db) {}

bool CAccountRows::Open()
{
    return m_table.OpenSelect(m_rs, CSqlCondition(), CTableUserInfo::FieldCode, false,
                              {CTableUserInfo::FieldCode, CTableUserInfo::FieldName});
}

int CAccountRows::RowCount() const
{
    return m_rs.IsOpen() ? static_cast<int>(m_rs.GetRecordCount()) : 0;
}

QString CAccountRows::GetItemText(int row, int item) const
{
    if (row < 0 || row >= RowCount() || item < 0 || item >= ColCount)
        return QString();
    // Recordset positions start at 1, so row 0 is position 1.
    m_rs.MoveToPosition(row + 1);
    QString text;
    m_rs.GetFieldValue(item, text);
    return text;
}

void CAccountRows::OnSortOrderChanged(int item, Qt::SortOrder order)
{
    QString name;
    // With fewer than two rows, or a column index the recordset does not know, the order is left
    // unchanged.
    if (RowCount() < 2 || !m_rs.GetFieldNameAt(item, name))
        return;
    m_rs.SetSort(name + (order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
}

int CAccountRows::FindRow(const QString& code)
{
    return m_table.FindRow(m_rs, code);
}
