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

SListPage CAccountListView::Page() const
{
    SListPage page;
    page.viewName = QStringLiteral("CUserListView");
    page.tools = {
        {CmdRefresh, tr("Refresh\nRefresh"), QStringLiteral("refresh")},
        SListPage::Separator(),
        {CmdAdd, tr("Add\nAdd"), QStringLiteral("account-add")},
        {CmdModify, tr("Modify\nModify"), QStringLiteral("edit")},
        {CmdDelete, tr("Delete\nDelete"), QStringLiteral("account-delete")},
    };
    page.columns = {
        {tr("Account"), 0, 150, 0, 0, 0},
        {tr("Name"), 1, 250, 0, 0, 0},
    };
    page.closeCommand = CmdClose;
    page.quietCommands = {CmdAdd, CmdModify, CmdDelete};
    return page;
}

bool CAccountListView::OnToolCommand(int id)
{
    if (id == CmdRefresh) {
        Q_EMIT refreshRequested();
        return true;
    }
    return CToolBarTableView::OnToolCommand(id);
}
