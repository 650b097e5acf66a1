/*
 * Declares the accounts page: its command ids, row keys taken from the account code, and
 * CAccountRows as the source of both cells and rows. The base class drives editing and deleting
 * through the overrides.
 */
#pragma once

#include "CAccountRows.h"
#include "widgets/CRecordListView.h"

// Workspace page 3: the user accounts (CAccountRows).
class CAccountListView : public CRecordListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAccountListView)

public:
    enum ECommand
    {
        CmdRefresh = 32800,
        CmdAdd = 32801,
        CmdModify = 32802,
        CmdDelete = 32803,
        CmdClose = 32805
    };

    CAccountListView(CSettings& settings, CADODatabase& db, QWidget* parent = nullptr);

    // Both this and GetRowCode read the code column, so they are empty past the last row.
    QString RowKey(int row) const override { return m_rows.CodeAt(row); }
    QString GetRowCode(int row) const { return m_rows.CodeAt(row); }
    CAccountRows& Rows() { return m_rows; }

protected:
    SListPage Page() const override;
    IReportCells& Cells() override { return m_rows; }
    void LoadRows() override;
    // Returns -1 when the account is not listed.
    int RowOfKey(const QString& key) override { return m_rows.FindRow(key); }
    QString EditRecord(const QString& key) override;
    bool DeleteRecord(const QString& key) override;

private:
    CADODatabase& m_db;
    CAccountRows m_rows;
};
