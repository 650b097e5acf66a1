/*
 * Shows the user accounts as a CRecordListView page. The constructor hands the base class the
 * commands it handles. Page describes the toolbar and the two columns; LoadRows opens CAccountRows
 * and sets the row count from it. Adding and modifying go through CDialogUser, and deleting goes
 * to CTableUserInfo.
 */
#include "CAccountListView.h"

#include "CDialogUser.h"
#include "widgets/CMessageBox.h"

CAccountListView::CAccountListView(CSettings& settings, CADODatabase& db, QWidget* parent)
    : CRecordListView(settings, {CmdRefresh, CmdAdd, CmdModify, CmdDelete, 0}, parent), m_db(db), m_rows(db)
{
    setObjectName(QStringLiteral("CAccountListView"));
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
        {tr("Account"), CAccountRows::ColCode, 150, 0, 0, 0},
        {tr("Name"), CAccountRows::ColName, 250, 0, 0, 0},
    };
    page.closeCommand = CmdClose;
    return page;
}

void CAccountListView::LoadRows()
{
    // If Open fails, the view keeps its former row count.
    if (m_rows.Open())
        SetRowCount(m_rows.RowCount());
}

QString CAccountListView::EditRecord(const QString& code)
{
    CDialogUser dialog(m_db, code, this);
    // Returns the saved account's code, or an empty string when the dialog is cancelled.
    return CMessageBox::Exec(dialog) == QDialog::Accepted ? dialog.GetAccount().m_strCode : QString();
}

bool CAccountListView::DeleteRecord(const QString& code)
{
    // The administrator is refused by the table and simply stays.
    return CTableUserInfo(m_db).Delete(code);
}
