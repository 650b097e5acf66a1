#pragma once

#include "widgets/CToolBarTableView.h"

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

    explicit CAccountListView(CMainData& data, QWidget* parent = nullptr);

    void OnViewActivated() override;

Q_SIGNALS:
    void refreshRequested();

protected:
    SListPage Page() const override;
    bool OnToolCommand(int id) override;
};
