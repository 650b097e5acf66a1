#pragma once

#include "db/CADORecordset.h"
#include "db/CTableUserInfo.h"
#include "widgets/IReportCells.h"

// The account list's rows and cells. Accounts are few: the whole list is held, by account.
class CAccountRows final : public IReportCells
{
public:
    enum EColumn
    {
        ColCode,
        ColName,
        ColCount
    };

    explicit CAccountRows(CADODatabase& db);

    bool Open();
    int RowCount() const;
    QString GetItemText(int row, int item) const override;
    void OnSortOrderChanged(int item, Qt::SortOrder order) override;
    // The account shown in a row; empty past the end.
    QString CodeAt(int row) const { return GetItemText(row, ColCode); }
    // The row showing account `code` (any letter case); -1 when it is not listed.
    int FindRow(const QString& code);

private:
    CTableUserInfo m_table;
    // Positioned per cell.
    mutable CADORecordset m_rs;
};
