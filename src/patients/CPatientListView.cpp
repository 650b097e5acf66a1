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

SListPage CPatientListView::Page() const
{
    SListPage page;
    page.viewName = QStringLiteral("CPatientListView");
    page.tools = {
        {CmdRefresh, tr("Refresh\nRefresh"), QStringLiteral("refresh")},
        SListPage::Separator(),
        {CmdAdd, tr("Add\nAdd"), QStringLiteral("patient-add")},
        {CmdModify, tr("Modify\nModify"), QStringLiteral("edit")},
        {CmdDelete, tr("Delete\nDelete"), QStringLiteral("patient-delete")},
        SListPage::Separator(),
        {CmdFind, tr("Find\nFind"), QStringLiteral("find")},
    };
    page.columns = {
        {tr("ID"), 0, 150, 0, 1, 0},          {tr("Doctor"), 1, 120, 0, 0, 0},
        {tr("Name"), 2, 120, 0, 0, 0},        {tr("Sex"), 3, 70, 0, 1, 0},
        {tr("Age"), 4, 90, 0, 1, 0},          {tr("Marital Status"), 5, 70, 0, 1, 0},
        {tr("Phone"), 6, 120, 0, 0, 0},       {tr("Create Time"), 7, 160, 0, 1, 0},
        {tr("Modify Time"), 8, 160, 0, 1, 0}, {tr("Company"), 9, 250, 0, 0, 0},
        {tr("Address"), 10, 300, 0, 0, 0},    {tr("Binding device"), 11, 120, 0, 0, 0},
    };
    page.closeCommand = CmdClose;
    page.quietCommands = {CmdAdd, CmdModify, CmdDelete, CmdFind};
    return page;
}

bool CPatientListView::OnToolCommand(int id)
{
    if (id == CmdRefresh) {
        Q_EMIT refreshRequested();
        return true;
    }
    return CToolBarTableView::OnToolCommand(id);
}
