#pragma once

#include "CAccountRows.h"
#include "widgets/CRecordListView.h"

class CAuditLog;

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

    QString RowKey(int row) const override { return m_rows.CodeAt(row); }
    QString GetRowCode(int row) const { return m_rows.CodeAt(row); }
    CAccountRows& Rows() { return m_rows; }
    // Where changes to accounts are recorded; none in tests.
    void SetAudit(CAuditLog* audit) { m_pAudit = audit; }

protected:
    SListPage Page() const override;
    IReportCells& Cells() override { return m_rows; }
    void LoadRows() override;
    int RowOfKey(const QString& key) override { return m_rows.FindRow(key); }
    QString EditRecord(const QString& key) override;
    bool DeleteRecord(const QString& key) override;

private:
    void Record(int action, const QString& code, bool done = true);

    CADODatabase& m_db;
    CAccountRows m_rows;
    CAuditLog* m_pAudit = nullptr;
};
