#include "CDeviceListView.h"

#include "core/CMainData.h"

CDeviceListView::CDeviceListView(CMainData& data, QWidget* parent) : CToolBarTableView(data, parent)
{
    setObjectName(QStringLiteral("CDeviceListView"));
}

SListPage CDeviceListView::Page() const
{
    SListPage page;
    page.viewName = QStringLiteral("CDeviceView");
    page.tools = {
        {CmdSearch, tr("Search device\nSearch device"), QStringLiteral("search")},
        SListPage::Separator(),
        {CmdExit, tr("Logout\nExit"), QStringLiteral("exit")},
    };
    page.rowHeight = 33;
    page.highDpiRowHeight = 45;
    page.autoColumnSizing = false;
    page.plainItemText = true;
    page.columns = {
        {tr("Status"), 0, 100, 120, 0, 0},
        {tr("ID"), 1, 100, 150, 1, 0},
        {tr("Name"), 2, 100, 150, 0, 0},
        {tr("Auto Connect"), 3, 80, 100, 1, 0},
        {tr("Operation"), 4, 80, 100, 1, 0},
        {tr("Browse photos"), 5, 80, 100, 1, 0},
        {tr("Directory"), 6, 80, 100, 1, 0},
        {tr("ScreenShare"), 7, 80, 100, 1, 0},
        {tr("Connection Info"), 8, 150, 200, 0, 1},
    };
    page.closeCommand = CmdExit;
    return page;
}

bool CDeviceListView::OnToolCommand(int id)
{
    if (id == CmdSearch) {
        Q_EMIT searchRequested();
        return true;
    }
    return CToolBarTableView::OnToolCommand(id);
}
