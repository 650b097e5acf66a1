#include "CDeviceDirView.h"

#include "app/CMainData.h"
#include "images/CPatientImageDialog.h"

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

void CDeviceDirView::InitToolBar()
{
    AddToolButton(CmdRefresh, tr("Refresh\nRefresh"), QStringLiteral("refresh"));
    AddToolSeparator();
    AddToolButton(CmdExit, tr("Logout\nExit"), QStringLiteral("exit"));
    AddToolSeparator();
    AddToolButton(CmdPatientPhoto, tr("Patient photo\nPatient photo"), QStringLiteral("patient-photos"));
    AddToolSeparator();
    AddToolButton(CmdPatientCatalog, tr("Patient catalog\nPatient catalog"), QStringLiteral("patient-folder"));
    SetToolButtonSize();
}

void CDeviceDirView::InitColumns()
{
    const bool high = m_data.IsHighDpi();
    SetRowHeight(high ? 45 : 33);
    SetAutoColumnSizing(false);
    AddColumn(tr("ID"), 0, high ? 180 : 120, 0);
    AddColumn(tr("Name"), 1, high ? 180 : 120, 0);
    AddColumn(tr("Browse photos"), 2, high ? 120 : 100, 1);
    AddColumn(tr("Directory"), 3, high ? 120 : 100, 1);
    SetViewName(QStringLiteral("CDevicePathView"));
    SetRowCount(0);
}

bool CDeviceDirView::OnToolCommand(int id)
{
    switch (id) {
    case CmdRefresh:
        Q_EMIT refreshRequested();
        return true;
    case CmdExit:
        CloseMainWindow();
        return true;
    case CmdPatientPhoto:
        CPatientImageDialog::OpenPatientImageBrowser(m_data, this);
        return true;
    case CmdPatientCatalog:
        return true;
    default:
        return false;
    }
}
