/*
 * Runs the shared commands of a record list page. OnToolCommand dispatches the command numbers
 * given in SCommands to Refresh, add, modify, delete and find, and the keys on the report control
 * go through the same dispatch. Subclasses supply rows, keys and the record dialog through the
 * pure hooks. After a successful edit or delete the list is read again, and after an edit the
 * saved record is selected. UpdateCommands keeps Modify and Delete in step with the selection.
 */
#include "CRecordListView.h"

#include "widgets/CMessageBox.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QTableView>

CRecordListView::CRecordListView(CSettings& settings, const SCommands& commands, QWidget* parent)
    : CToolBarTableView(settings, parent), m_commands(commands)
{
}

void CRecordListView::OnViewActivated()
{
    // Rows are read on the first visit of the page only.
    if (m_bLoaded)
        return;
    m_bLoaded = true;
    // The first load goes through the refresh command, like a click on it.
    PostCommand(m_commands.refresh);
}

void CRecordListView::InitToolBar()
{
    CToolBarTableView::InitToolBar();
    AddKeys();
    UpdateCommands();
}

void CRecordListView::AddKeys()
{
    // The keys act while the list has the focus; each goes through its command, so a disabled
    // command stays silent.
    const auto bind = [this](const QKeySequence& keys, int id) {
        // A command number of 0 means the page lacks that command, so no key is bound.
        if (id == 0 || !GetReportControl())
            return;
        auto* shortcut = new QShortcut(keys, GetReportControl());
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, id] {
            const QAction* action = GetToolAction(id);
            // A command with no toolbar action still runs.
            if (!action || action->isEnabled())
                SendCommand(id);
        });
    };
    bind(QKeySequence(Qt::Key_Return), m_commands.modify);
    bind(QKeySequence(Qt::Key_Enter), m_commands.modify);
    bind(QKeySequence(QKeySequence::Delete), m_commands.remove);
    bind(QKeySequence(QKeySequence::Find), m_commands.find);
}

void CRecordListView::Refresh()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Emptying first means a failed LoadRows leaves an empty list rather than the old rows.
    SetRowCount(0);
    LoadRows();
    ClearSortIndicator();
    // A fresh list starts at its top.
    GetReportControl()->scrollToTop();
    RedrawReport();
    QGuiApplication::restoreOverrideCursor();
    UpdateCommands();
    Q_EMIT refreshRequested();
}

bool CRecordListView::OnToolCommand(int id)
{
    // Checked before the comparisons: missing commands are 0, so id 0 would otherwise match the
    // first of them, such as refresh.
    if (id == 0)
        return CToolBarTableView::OnToolCommand(id);
    if (id == m_commands.refresh)
        Refresh();
    else if (id == m_commands.add)
        OnAdd();
    else if (id == m_commands.modify)
        OnModify();
    else if (id == m_commands.remove)
        OnDelete();
    else if (id == m_commands.find)
        OnFind();
    else
        return CToolBarTableView::OnToolCommand(id);
    return true;
}

void CRecordListView::OnRowDoubleClick(int)
{
    OnModify();
}

void CRecordListView::OnSelectionChanged()
{
    UpdateCommands();
}

void CRecordListView::UpdateCommands()
{
    // Example: two selected rows enable Delete but not Modify.
    const qsizetype selected = GetReportControl() ? GetSelectedRows().size() : 0;
    if (QAction* modify = GetToolAction(m_commands.modify))
        modify->setEnabled(selected == 1);
    if (QAction* remove = GetToolAction(m_commands.remove))
        remove->setEnabled(selected >= 1);
}

void CRecordListView::ShowRecord(const QString& key)
{
    Refresh();
    SelectRow(RowOfKey(key));
}

void CRecordListView::OnAdd()
{
    const QString key = EditRecord(QString());
    if (!key.isEmpty())
        ShowRecord(key);
}

void CRecordListView::OnModify()
{
    const QList<int> rows = GetSelectedRows();
    if (rows.size() != 1)
        return;
    const QString key = RowKey(rows.first());
    if (key.isEmpty())
        return;
    // The key returned by the dialog is the one shown, and it need not equal the key opened.
    const QString saved = EditRecord(key);
    if (!saved.isEmpty())
        ShowRecord(saved);
}

bool CRecordListView::ConfirmDelete(const QStringList& keys)
{
    Q_UNUSED(keys)
    return CMessageBox::Question(this, tr("Confirm deletion of the current selection?"));
}

void CRecordListView::OnDelete()
{
    const QList<int> rows = GetSelectedRows();
    if (rows.isEmpty())
        return;
    // Keys first: deleting changes what the rows show.
    QStringList keys;
    for (const int row : rows) {
        const QString key = RowKey(row);
        if (!key.isEmpty())
            keys << key;
    }
    if (!ConfirmDelete(keys))
        return;
    int deleted = 0;
    for (const QString& key : std::as_const(keys))
        deleted += DeleteRecord(key) ? 1 : 0;
    // Example: three rows chosen and two deleted, so the list is read again and AfterDelete gets
    // 2. With none deleted the list stays as it is, but AfterDelete still runs with 0.
    if (deleted > 0)
        Refresh();
    AfterDelete(deleted);
}
