#include "CAccountListView.h"

#include "CDialogUser.h"
#include "audit/CAuditLog.h"
#include "widgets/CMessageBox.h"

#include <QAction>
#include <QGuiApplication>

CAccountListView::CAccountListView(CSettings& settings, CADODatabase& db, QWidget* parent)
    : CToolBarTableView(settings, parent), m_db(db), m_table(db)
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
    return page;
}

void CAccountListView::InitToolBar()
{
    CToolBarTableView::InitToolBar();
    UpdateCommands();
}

QString CAccountListView::GetItemText(int row, int item) const
{
    if (!m_rs.IsOpen() || row < 0 || row >= static_cast<int>(m_rs.GetRecordCount()) || item < 0 || item > 1)
        return QString();
    m_rs.MoveToPosition(row + 1);
    QString text;
    m_rs.GetFieldValue(item, text);
    return text;
}

QString CAccountListView::GetRowCode(int row) const
{
    return GetItemText(row, 0);
}

void CAccountListView::Refresh()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    SetRowCount(0);
    if (m_table.OpenSelect(m_rs, CSqlCondition(), CTableUserInfo::FieldCode, false,
                           {CTableUserInfo::FieldCode, CTableUserInfo::FieldName}))
        SetRowCount(static_cast<int>(m_rs.GetRecordCount()));
    RedrawReport();
    QGuiApplication::restoreOverrideCursor();
    UpdateCommands();
    Q_EMIT refreshRequested();
}

void CAccountListView::OnSortOrderChanged(int item, Qt::SortOrder order)
{
    QString name;
    if (!m_rs.IsOpen() || m_rs.GetRecordCount() < 2 || !m_rs.GetFieldNameAt(item, name))
        return;
    m_rs.SetSort(name + (order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    RedrawReport();
}

bool CAccountListView::OnToolCommand(int id)
{
    switch (id) {
    case CmdRefresh:
        Refresh();
        return true;
    case CmdAdd:
        OnAdd();
        return true;
    case CmdModify:
        OnModify();
        return true;
    case CmdDelete:
        OnDelete();
        return true;
    default:
        return CToolBarTableView::OnToolCommand(id);
    }
}

void CAccountListView::OnRowDoubleClick(int)
{
    OnModify();
}

void CAccountListView::OnSelectionChanged()
{
    UpdateCommands();
}

void CAccountListView::UpdateCommands()
{
    const qsizetype selected = GetReportControl() ? GetSelectedRows().size() : 0;
    if (QAction* modify = GetToolAction(CmdModify))
        modify->setEnabled(selected == 1);
    if (QAction* remove = GetToolAction(CmdDelete))
        remove->setEnabled(selected >= 1);
}

void CAccountListView::ShowAccount(const QString& code)
{
    Refresh();
    SelectRow(m_table.FindRow(m_rs, code));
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

void CAccountListView::OnAdd()
{
    CDialogUser dialog(m_db, QString(), this);
    if (CMessageBox::Exec(dialog) == QDialog::Accepted) {
        Record(CAuditAction::AccountAdded, dialog.GetAccount().m_strCode);
        ShowAccount(dialog.GetAccount().m_strCode);
    }
}

void CAccountListView::OnModify()
{
    const QList<int> rows = GetSelectedRows();
    if (rows.size() != 1)
        return;
    const QString code = GetRowCode(rows.first());
    if (code.isEmpty())
        return;
    CDialogUser dialog(m_db, code, this);
    if (CMessageBox::Exec(dialog) == QDialog::Accepted) {
        Record(CAuditAction::AccountChanged, dialog.GetAccount().m_strCode);
        ShowAccount(dialog.GetAccount().m_strCode);
    }
}

void CAccountListView::OnDelete()
{
    const QList<int> rows = GetSelectedRows();
    if (rows.isEmpty() || !CMessageBox::Question(this, tr("Confirm deletion of the current selection?")))
        return;
    QStringList codes;
    for (const int row : rows)
        codes << GetRowCode(row);
    int deleted = 0;
    for (const QString& code : std::as_const(codes)) {
        // The administrator is refused by the table and simply stays.
        if (code.isEmpty())
            continue;
        const bool done = CTableUserInfo(m_db).Delete(code);
        Record(CAuditAction::AccountDeleted, code, done);
        deleted += done ? 1 : 0;
    }
    if (deleted > 0)
        Refresh();
}
