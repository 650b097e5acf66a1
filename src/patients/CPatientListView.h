#pragma once

#include "widgets/CToolBarTableView.h"

// Workspace page 2: the patients, newest number first.
class CPatientListView : public CToolBarTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPatientListView)

public:
    enum ECommand
    {
        CmdRefresh = 32806,
        CmdAdd = 32807,
        CmdModify = 32808,
        CmdDelete = 32809,
        CmdFind = 32810,
        CmdClose = 32811
    };

    explicit CPatientListView(CMainData& data, QWidget* parent = nullptr);

    void OnViewActivated() override;

Q_SIGNALS:
    void refreshRequested();

protected:
    SListPage Page() const override;
    bool OnToolCommand(int id) override;
};
