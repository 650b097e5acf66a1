#include "CDeviceListView.h"

#include "core/CMainData.h"

CDeviceListView::CDeviceListView(CMainData& data, QWidget* parent) : CToolBarTableView(data, parent)
{
    setObjectName(QStringLiteral("CDeviceListView"));
    m_bPlainItemText = true;
}

void CDeviceListView::InitToolBar()
{
    AddToolButton(CmdSearch, tr("Search device\nSearch device"), QStringLiteral("search"));
    AddToolSeparator();
    AddToolButton(CmdExit, tr("Logout\nExit"), QStringLiteral("exit"));
    SetToolButtonSize();
}

void CDeviceListView::InitColumns()
{
    const bool high = m_data.IsHighDpi();
    SetRowHeight(high ? 45 : 33);
    SetAutoColumnSizing(false);
    AddColumn(tr("Status"), 0, high ? 120 : 100, 0);
    AddColumn(tr("ID"), 1, high ? 150 : 100, 1);
    AddColumn(tr("Name"), 2, high ? 150 : 100, 0);
    AddColumn(tr("Auto Connect"), 3, high ? 100 : 80, 1);
    AddColumn(tr("Operation"), 4, high ? 100 : 80, 1);
    AddColumn(tr("Browse photos"), 5, high ? 100 : 80, 1);
    AddColumn(tr("Directory"), 6, high ? 100 : 80, 1);
    AddColumn(tr("ScreenShare"), 7, high ? 100 : 80, 1);
    AddColumn(tr("Connection Info"), 8, high ? 200 : 150, 0, 1);
    SetViewName(QStringLiteral("CDeviceView"));
    SetRowCount(0);
}

bool CDeviceListView::OnToolCommand(int id)
{
    switch (id) {
    case CmdSearch:
        Q_EMIT searchRequested();
        return true;
    case CmdExit:
        CloseMainWindow();
        return true;
    default:
        return false;
    }
}
