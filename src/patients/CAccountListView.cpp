#include "CAccountListView.h"

#include "CDialogUser.h"
#include "audit/CAuditLog.h"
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
    if (m_rows.Open())
        SetRowCount(m_rows.RowCount());
}

QString CAccountListView::EditRecord(const QString& code)
{
    CDialogUser dialog(m_db, code, this);
    if (CMessageBox::Exec(dialog) != QDialog::Accepted)
        return QString();
    Record(code.isEmpty() ? CAuditAction::AccountAdded : CAuditAction::AccountChanged, dialog.GetAccount().m_strCode);
    return dialog.GetAccount().m_strCode;
}

bool CAccountListView::DeleteRecord(const QString& code)
{
    // The administrator is refused by the table and simply stays.
    const bool done = CTableUserInfo(m_db).Delete(code);
    Record(CAuditAction::AccountDeleted, code, done);
    return done;
}

void CAccountListView::Record(int action, const QString& code, bool done)
{
    if (!m_pAudit)
        return;
    CAuditLog::SSubject subject;
    subject.detail = code;
    m_pAudit->Record(static_cast<CAuditAction::EAction>(action), done ? CAuditAction::Done : CAuditAction::Refused,
                     subject);
}
