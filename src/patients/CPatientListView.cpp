#include "CPatientListView.h"

#include "CDialogPatient.h"
#include "CDialogPatientFind.h"
#include "CPatientFiles.h"
#include "core/CDataFolder.h"
#include "db/CADORecordset.h"
#include "db/CTablePatient.h"
#include "export/CExportActions.h"
#include "widgets/CMessageBox.h"

#include <QAction>
#include <QGuiApplication>
#include <QTableView>

CPatientListView::CPatientListView(CSettings& settings, const CDialogPatient::SPieces& pieces, QWidget* parent)
    : CToolBarTableView(settings, parent), m_pieces(pieces), m_rows(pieces.db)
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
        SListPage::Separator(),
        {CmdExport, tr("Export\nExport the photos of the chosen patients"), QStringLiteral("export")},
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
    return page;
}

void CPatientListView::InitToolBar()
{
    CToolBarTableView::InitToolBar();
    UpdateCommands();
}

QString CPatientListView::GetItemText(int row, int item) const
{
    const CADORecordset* rs = m_rows.Row(row);
    if (!rs || item < 0 || item > 11)
        return QString();
    int number = 0;
    QString text;
    switch (item) {
    case 3:
        if (!rs->GetFieldValue(item, number))
            return QString();
        return number == 0 ? tr("Man") : number == 1 ? tr("Women") : QString();
    case 4:
        return rs->GetFieldValue(item, number) && number >= 1 ? QString::number(number) : QString();
    case 5:
        if (!rs->GetFieldValue(item, number))
            return QString();
        return number == 0 ? tr("married") : number == 1 ? tr("unmarried") : QString();
    case 7:
    case 8: {
        // Times are stored in the very form the list shows; anything else goes through a real date.
        if (rs->GetFieldValue(item, text) && text.size() == 19 && text.at(4) == QLatin1Char('-') &&
            text.at(10) == QLatin1Char(' '))
            return text;
        QDateTime time;
        return rs->GetFieldValue(item, time) && time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                                               : QString();
    }
    default:
        rs->GetFieldValue(item, text);
        return text;
    }
}

QString CPatientListView::GetRowID(int row) const
{
    QString id;
    if (const CADORecordset* rs = m_rows.Row(row))
        rs->GetFieldValue(0, id);
    return id;
}

void CPatientListView::Refresh(const CSqlCondition& where)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    SetRowCount(0);
    m_where = where;
    if (m_rows.Open(where, CTablePatient::FieldID, true))
        SetRowCount(m_rows.RowCount());
    // A fresh list starts at its newest patient.
    GetReportControl()->scrollToTop();
    RedrawReport();
    QGuiApplication::restoreOverrideCursor();
    UpdateCommands();
    Q_EMIT refreshRequested();
}

void CPatientListView::OnSortOrderChanged(int item, Qt::SortOrder order)
{
    if (!m_rows.IsOpen() || m_rows.RowCount() < 2 || item < 0 || item >= CTablePatient::ListFields().size())
        return;
    m_rows.Open(m_where, CTablePatient::ListFields().at(item), order == Qt::DescendingOrder);
    RedrawReport();
}

bool CPatientListView::OnToolCommand(int id)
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
    case CmdFind:
        OnFind();
        return true;
    case CmdExport:
        OnExport();
        return true;
    default:
        return CToolBarTableView::OnToolCommand(id);
    }
}

void CPatientListView::OnRowDoubleClick(int)
{
    OnModify();
}

void CPatientListView::OnSelectionChanged()
{
    UpdateCommands();
}

void CPatientListView::UpdateCommands()
{
    const qsizetype selected = GetReportControl() ? GetSelectedRows().size() : 0;
    if (QAction* modify = GetToolAction(CmdModify))
        modify->setEnabled(selected == 1);
    if (QAction* remove = GetToolAction(CmdDelete))
        remove->setEnabled(selected >= 1);
    if (QAction* exportAction = GetToolAction(CmdExport))
        exportAction->setEnabled(m_pExport && selected >= 1);
}

void CPatientListView::SetExportActions(CExportActions* actions)
{
    m_pExport = actions;
    UpdateCommands();
}

void CPatientListView::OnExport()
{
    if (!m_pExport)
        return;
    QStringList ids;
    for (const int row : GetSelectedRows()) {
        const QString id = GetRowID(row);
        if (!id.isEmpty() && !ids.contains(id))
            ids << id;
    }
    if (!ids.isEmpty())
        m_pExport->ExportPatients(this, ids);
}

void CPatientListView::ShowPatient(const QString& id)
{
    Refresh();
    SelectRow(m_rows.FindRow(id));
}

void CPatientListView::OnAdd()
{
    CDialogPatient dialog(m_pieces, QString(), this);
    if (m_pExport)
        dialog.SetExportActions(*m_pExport);
    if (CMessageBox::Exec(dialog) == QDialog::Accepted)
        ShowPatient(dialog.GetPatient().m_strID);
}

void CPatientListView::OnModify()
{
    const QList<int> rows = GetSelectedRows();
    if (rows.size() != 1 || !m_rows.IsOpen())
        return;
    const QString id = GetRowID(rows.first());
    if (id.isEmpty())
        return;
    CDialogPatient dialog(m_pieces, id, this);
    if (m_pExport)
        dialog.SetExportActions(*m_pExport);
    if (CMessageBox::Exec(dialog) == QDialog::Accepted)
        ShowPatient(dialog.GetPatient().m_strID);
}

void CPatientListView::OnDelete()
{
    const QList<int> rows = GetSelectedRows();
    if (rows.isEmpty() || !CMessageBox::Question(this, tr("Confirm deletion of the current selection?")))
        return;
    // Numbers first: deleting changes what the rows show.
    QStringList ids;
    for (const int row : rows) {
        const QString id = GetRowID(row);
        if (!id.isEmpty())
            ids << id;
    }
    int deleted = 0;
    for (const QString& id : std::as_const(ids))
        deleted += CPatientFiles::DeletePatient(m_pieces.db, id, m_pieces.folders.Patient()) ? 1 : 0;
    if (deleted > 0)
        Refresh();
}

void CPatientListView::OnFind()
{
    if (const std::optional<CSqlCondition> where = CDialogPatientFind::Run(this))
        Refresh(*where);
}
