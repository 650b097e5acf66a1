#include "CPatientListView.h"

CPatientListView::CPatientListView(CMainData& data, QWidget* parent) : CToolBarTableView(data, parent)
{
    setObjectName(QStringLiteral("CPatientListView"));
}

void CPatientListView::OnViewActivated()
{
    // Rows are read on the first visit of the page only.
    if (m_bLoaded)
        return;
    m_bLoaded = true;
    PostCommand(CmdRefresh);
}

void CPatientListView::InitToolBar()
{
    AddToolButton(CmdRefresh, tr("Refresh\nRefresh"), QStringLiteral("refresh"));
    AddToolSeparator();
    AddToolButton(CmdAdd, tr("Add\nAdd"), QStringLiteral("patient-add"));
    AddToolButton(CmdModify, tr("Modify\nModify"), QStringLiteral("edit"));
    AddToolButton(CmdDelete, tr("Delete\nDelete"), QStringLiteral("patient-delete"));
    AddToolSeparator();
    AddToolButton(CmdFind, tr("Find\nFind"), QStringLiteral("find"));
    SetToolButtonSize();
}

void CPatientListView::InitColumns()
{
    RemoveAllColumns();
    AddColumn(tr("ID"), 0, 150, 1);
    AddColumn(tr("Doctor"), 1, 120, 0);
    AddColumn(tr("Name"), 2, 120, 0);
    AddColumn(tr("Sex"), 3, 70, 1);
    AddColumn(tr("Age"), 4, 90, 1);
    AddColumn(tr("Marital Status"), 5, 70, 1);
    AddColumn(tr("Phone"), 6, 120, 0);
    AddColumn(tr("Create Time"), 7, 160, 1);
    AddColumn(tr("Modify Time"), 8, 160, 1);
    AddColumn(tr("Company"), 9, 250, 0);
    AddColumn(tr("Address"), 10, 300, 0);
    AddColumn(tr("Binding device"), 11, 120, 0);
    SetViewName(QStringLiteral("CPatientListView"));
    SetRowCount(0);
}

bool CPatientListView::OnToolCommand(int id)
{
    switch (id) {
    case CmdRefresh:
        Q_EMIT refreshRequested();
        return true;
    case CmdAdd:
    case CmdModify:
    case CmdDelete:
    case CmdFind:
        return true;
    case CmdClose:
        CloseMainWindow();
        return true;
    default:
        return false;
    }
}
