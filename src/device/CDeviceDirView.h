#pragma once

#include "widgets/CToolBarTableView.h"

// Workspace page 1: the camera folders under the photo root.
class CDeviceDirView : public CToolBarTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDeviceDirView)

public:
    enum ECommand
    {
        CmdRefresh = 32798,
        CmdExit = 32788,
        CmdPatientPhoto = 32812,
        CmdPatientCatalog = 32813
    };

    explicit CDeviceDirView(CMainData& data, QWidget* parent = nullptr);

    void OnViewActivated() override;

Q_SIGNALS:
    void refreshRequested();

protected:
    SListPage Page() const override;
    bool OnToolCommand(int id) override;
};
