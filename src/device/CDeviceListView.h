#pragma once

#include "widgets/CToolBarTableView.h"

// Workspace page 0: the cameras found on the network.
class CDeviceListView : public CToolBarTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDeviceListView)

public:
    enum ECommand
    {
        CmdSearch = 32787,
        CmdExit = 32788
    };

    explicit CDeviceListView(CMainData& data, QWidget* parent = nullptr);

Q_SIGNALS:
    // A device search was asked for (toolbar, or the main window when it is first shown).
    void searchRequested();

protected:
    SListPage Page() const override;
    bool OnToolCommand(int id) override;
};
