#include "CDeviceDirView.h"

#include "core/CMainData.h"

namespace {
// The list fills itself the first time any directory view is shown in this run.
bool g_bActivatedOnce = false;
} // namespace

CDeviceDirView::CDeviceDirView(CMainData& data, QWidget* parent) : CToolBarTableView(data, parent)
{
    setObjectName(QStringLiteral("CDeviceDirView"));
}

void CDeviceDirView::OnViewActivated()
{
    if (g_bActivatedOnce)
        return;
    g_bActivatedOnce = true;
    PostCommand(CmdRefresh);
}

SListPage CDeviceDirView::Page() const
{
    SListPage page;
    page.viewName = QStringLiteral("CDevicePathView");
    page.tools = {
        {CmdRefresh, tr("Refresh\nRefresh"), QStringLiteral("refresh")},
        SListPage::Separator(),
        {CmdExit, tr("Logout\nExit"), QStringLiteral("exit")},
        SListPage::Separator(),
        {CmdPatientPhoto, tr("Patient photo\nPatient photo"), QStringLiteral("patient-photos")},
        SListPage::Separator(),
        {CmdPatientCatalog, tr("Patient catalog\nPatient catalog"), QStringLiteral("patient-folder")},
    };
    page.rowHeight = 33;
    page.highDpiRowHeight = 45;
    page.autoColumnSizing = false;
    page.columns = {
        {tr("ID"), 0, 120, 180, 0, 0},
        {tr("Name"), 1, 120, 180, 0, 0},
        {tr("Browse photos"), 2, 100, 120, 1, 0},
        {tr("Directory"), 3, 100, 120, 1, 0},
    };
    page.closeCommand = CmdExit;
    page.quietCommands = {CmdPatientPhoto, CmdPatientCatalog};
    return page;
}

bool CDeviceDirView::OnToolCommand(int id)
{
    if (id == CmdRefresh) {
        Q_EMIT refreshRequested();
        return true;
    }
    return CToolBarTableView::OnToolCommand(id);
}
