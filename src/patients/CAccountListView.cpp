#include "CAccountListView.h"

CAccountListView::CAccountListView(CMainData& data, QWidget* parent) : CToolBarTableView(data, parent)
{
    setObjectName(QStringLiteral("CAccountListView"));
}

void CAccountListView::OnViewActivated()
{
    if (m_bLoaded)
        return;
    m_bLoaded = true;
    PostCommand(CmdRefresh);
}

void CAccountListView::InitToolBar()
{
    AddToolButton(CmdRefresh, tr("Refresh\nRefresh"), QStringLiteral("refresh"));
    AddToolSeparator();
    AddToolButton(CmdAdd, tr("Add\nAdd"), QStringLiteral("account-add"));
    AddToolButton(CmdModify, tr("Modify\nModify"), QStringLiteral("edit"));
    AddToolButton(CmdDelete, tr("Delete\nDelete"), QStringLiteral("account-delete"));
    SetToolButtonSize();
}

void CAccountListView::InitColumns()
{
    RemoveAllColumns();
    AddColumn(tr("Account"), 0, 150, 0);
    AddColumn(tr("Name"), 1, 250, 0);
    SetViewName(QStringLiteral("CUserListView"));
    SetRowCount(0);
}

bool CAccountListView::OnToolCommand(int id)
{
    switch (id) {
    case CmdRefresh:
        Q_EMIT refreshRequested();
        return true;
    case CmdAdd:
    case CmdModify:
    case CmdDelete:
        return true;
    case CmdClose:
        CloseMainWindow();
        return true;
    default:
        return false;
    }
}
