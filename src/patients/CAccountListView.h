#pragma once

#include "db/CADORecordset.h"
#include "db/CTableUserInfo.h"
#include "widgets/CToolBarTableView.h"

class CAuditLog;

// Workspace page 3: the user accounts.
class CAccountListView : public CToolBarTableView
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

    void OnViewActivated() override;
    QString GetItemText(int row, int item) const override;
    void OnSortOrderChanged(int item, Qt::SortOrder order) override;
    void Refresh();
    QString GetRowCode(int row) const;
    // Where changes to accounts are recorded; none in tests.
    void SetAudit(CAuditLog* audit) { m_pAudit = audit; }

Q_SIGNALS:
    void refreshRequested();

protected:
    SListPage Page() const override;
    void InitToolBar() override;
    bool OnToolCommand(int id) override;
    void OnRowDoubleClick(int row) override;
    void OnSelectionChanged() override;

private:
    void OnAdd();
    void OnModify();
    void OnDelete();
    void UpdateCommands();
    void ShowAccount(const QString& code);
    void Record(int action, const QString& code, bool done = true);

    CADODatabase& m_db;
    // Accounts are few: the whole list is held, positioned per cell.
    mutable CADORecordset m_rs;
    CTableUserInfo m_table;
    CAuditLog* m_pAudit = nullptr;
};
