/*
 * The patient list page: it gives the base record list its toolbar and columns, reads rows through
 * CPatientRows, and answers the base class's add, modify, delete, find and export hooks. Editing
 * runs CDialogPatient, then writes audit rows for the opening, the save and any change of camera
 * binding, and offers Undo when the dialog put photos in the trash. Deleting relies on the order
 * ConfirmDelete, then DeleteRecord for each key, then AfterDelete. The first clears
 * m_deletedEntries and builds the notice text, the second collects trash entries, and the last
 * offers one Undo that restores them all.
 */
#include "CPatientListView.h"

#include "CDialogPatient.h"
#include "CDialogPatientFind.h"
#include "CPatientFiles.h"
#include "audit/CAuditLog.h"
#include "core/CDataFolder.h"
#include "core/CTrash.h"
#include "core/CTrashRecords.h"
#include "db/CPhotoList.h"
#include "db/CSettings.h"
#include "db/CTablePatient.h"
#include "widgets/CMessageBox.h"
#include "widgets/CNotice.h"
#include "widgets/CUndoFlow.h"
#include "widgets/IPhotoActions.h"

#include <QAction>
#include <QPointer>

// The dialogs it opens and the row cache read the same database, pieces.db.
CPatientListView::CPatientListView(CSettings& settings, const CDialogPatient::SPieces& pieces, QWidget* parent)
    : CRecordListView(settings, {CmdRefresh, CmdAdd, CmdModify, CmdDelete, CmdFind}, parent), m_pieces(pieces),
      m_rows(pieces.db)
{
    setObjectName(QStringLiteral("CPatientListView"));
}

SListPage CPatientListView::Page() const
{
    using R = CPatientRows;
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
    // The second value of each column must be the CPatientRows column it shows, in the order of
    // CPatientRows::EColumn.
    page.columns = {
        {tr("ID"), R::ColID, 150, 0, 1, 0},
        {tr("Doctor"), R::ColDoctor, 120, 0, 0, 0},
        {tr("Name"), R::ColName, 120, 0, 0, 0},
        {tr("Sex"), R::ColSex, 70, 0, 1, 0},
        {tr("Age"), R::ColAge, 90, 0, 1, 0},
        {tr("Marital Status"), R::ColMarried, 70, 0, 1, 0},
        {tr("Phone"), R::ColPhone, 120, 0, 0, 0},
        {tr("Create Time"), R::ColCreated, 160, 0, 1, 0},
        {tr("Modify Time"), R::ColModified, 160, 0, 1, 0},
        {tr("Company"), R::ColCompany, 250, 0, 0, 0},
        {tr("Address"), R::ColAddress, 300, 0, 0, 0},
        {tr("Binding device"), R::ColBinding, 120, 0, 0, 0},
    };
    page.closeCommand = CmdClose;
    return page;
}

void CPatientListView::Refresh(const CSqlCondition& where)
{
    m_where = where;
    Refresh();
}

void CPatientListView::LoadRows()
{
    // When Open fails the row count is left as it was.
    if (m_rows.Open(m_where))
        SetRowCount(m_rows.RowCount());
    // The next Refresh shows every patient again.
    m_where = CSqlCondition();
}

QString CPatientListView::EditRecord(const QString& id)
{
    // The photo context is fetched at each opening, and is a default one when no source was set.
    CDialogPatient dialog(m_pieces, id, this, m_context ? m_context() : SPhotoListContext());
    if (m_pActions)
        dialog.SetPhotoActions(*m_pActions);
    // The binding is read from the stored row before the dialog can change it, so RecordBinding
    // can compare the two. A new patient has none, so any binding it gets counts as made.
    QString boundBefore;
    if (!id.isEmpty()) {
        Record(CAuditAction::PatientOpened, id);
        if (CTablePatient before(m_pieces.db); before.Load(id))
            boundBefore = before.m_strBindDevice;
    }
    // A cancelled dialog writes no audit row, and the empty result means nothing was saved.
    if (CMessageBox::Exec(dialog) != QDialog::Accepted)
        return QString();
    // The number comes from the dialog because a new patient only has one after its save.
    Record(id.isEmpty() ? CAuditAction::PatientAdded : CAuditAction::PatientChanged, dialog.GetPatient().m_strID);
    RecordBinding(boundBefore, dialog.GetPatient());
    // Photos taken off the record went to the trash: said here, with Undo, as the browsers say it.
    if (const QString entry = dialog.TrashEntry(); !entry.isEmpty()) {
        const CTablePatient& patient = dialog.GetPatient();
        const int count = dialog.TrashedCount();
        if (!m_notice)
            m_notice = new CNotice(this);
        CTrashRecords& trash = m_pieces.trash;
        CUndoFlow::Offer(
            m_pieces.last,
            tr("%n photo(s) of %1 (%2) moved to the trash.", nullptr, count).arg(patient.m_strName, patient.m_strID),
            [&trash, entry] { return trash.Restore(entry); }, this, m_notice);
    }
    // The saved patient's number; empty only on cancel.
    return dialog.GetPatient().m_strID;
}

bool CPatientListView::ConfirmDelete(const QStringList& keys)
{
    // A trash period of zero or less is shown as the default period.
    const int days = CSettings(m_pieces.db).GetInt(EParam::TrashDays, CTrash::kDefaultDays);
    const QString kept = tr("They stay in the trash for %n day(s).", nullptr, days > 0 ? days : CTrash::kDefaultDays);
    // Photos are summed over every key. The name is that of the last patient that loaded and is
    // used only for a single key. A patient that fails to load adds nothing, so two patients with
    // 3 and 0 photos ask "Delete 2 patients and their 3 photo(s)?".
    int photos = 0;
    QString name;
    for (const QString& id : keys) {
        CTablePatient patient(m_pieces.db);
        if (patient.Load(id)) {
            photos += int(CPhotoList(patient.m_strMedicalImage).Names().size());
            name = patient.m_strName;
        }
    }
    QString question;
    if (keys.size() == 1) {
        question = tr("Delete patient %1 (%2) and their %n photo(s)?", nullptr, photos).arg(name, keys.first());
        m_deletedText = tr("Patient %1 (%2) moved to the trash.").arg(name, keys.first());
    } else {
        question = tr("Delete %1 patients and their %n photo(s)?", nullptr, photos).arg(keys.size());
        m_deletedText = tr("%n patient(s) moved to the trash.", nullptr, int(keys.size()));
    }
    // Cleared before asking, so the Undo that follows covers only this delete.
    m_deletedEntries.clear();
    return CMessageBox::Confirm(this, question + QLatin1Char(' ') + kept, tr("Delete"));
}

bool CPatientListView::DeleteRecord(const QString& id)
{
    QString entry;
    // An entry is kept whenever one was made, even if the move then reported failure. The audit
    // row records the outcome either way.
    const bool done = m_pieces.trash.PutPatient(id, &entry);
    if (!entry.isEmpty())
        m_deletedEntries << entry;
    Record(CAuditAction::PatientDeleted, id, done);
    return done;
}

void CPatientListView::AfterDelete(int deleted)
{
    // Nothing was trashed, so there is nothing to undo.
    if (deleted == 0 || m_deletedEntries.isEmpty())
        return;
    if (!m_notice)
        m_notice = new CNotice(this);
    // Copied so that a later delete, which clears m_deletedEntries, does not change this Undo.
    const QStringList entries = m_deletedEntries;
    CTrashRecords& trash = m_pieces.trash;
    // The Undo may run after the page is gone; the guard then skips the refresh.
    QPointer<CPatientListView> page(this);
    CUndoFlow::Offer(
        m_pieces.last, m_deletedText,
        [&trash, entries, page] {
            bool all = true;
            for (const QString& entry : entries)
                all = trash.Restore(entry) && all;
            if (page)
                page->Refresh();
            return all;
        },
        this, m_notice);
}

void CPatientListView::RecordBinding(const QString& before, const CTablePatient& after)
{
    if (!m_pieces.audit || before == after.m_strBindDevice)
        return;
    CAuditLog::SSubject subject;
    subject.patient = after.m_strID;
    // The detail is the new device, or the old one when the binding was cleared. From "" to "CamB"
    // gives BindingMade with CamB, from "CamA" to "" gives BindingCleared with CamA, and from
    // "CamA" to "CamB" gives BindingMade with CamB.
    subject.detail = after.m_strBindDevice.isEmpty() ? before : after.m_strBindDevice;
    m_pieces.audit->Record(after.m_strBindDevice.isEmpty() ? CAuditAction::BindingCleared : CAuditAction::BindingMade,
                           subject);
}

void CPatientListView::Record(int action, const QString& id, bool done)
{
    if (!m_pieces.audit)
        return;
    CAuditLog::SSubject subject;
    subject.patient = id;
    // `action` is cast to CAuditAction::EAction as it stands, and a false `done` logs it as
    // Failed.
    m_pieces.audit->Record(static_cast<CAuditAction::EAction>(action), done ? CAuditAction::Done : CAuditAction::Failed,
                           subject);
}

void CPatientListView::OnFind()
{
    // A cancelled search leaves the list as it is. A given condition lasts for one load only, as
    // LoadRows clears it.
    if (const std::optional<CSqlCondition> where = CDialogPatientFind::Run(this))
        Refresh(*where);
}

void CPatientListView::SetPhotoActions(IPhotoActions* actions)
{
    m_pActions = actions;
    UpdateCommands();
}

void CPatientListView::UpdateCommands()
{
    CRecordListView::UpdateCommands();
    // Export needs photo actions, a report control and at least one selected row.
    if (QAction* exportAction = GetToolAction(CmdExport))
        exportAction->setEnabled(m_pActions && GetReportControl() && !GetSelectedRows().isEmpty());
}

bool CPatientListView::OnToolCommand(int id)
{
    // Export is always reported handled, even when there are no photo actions to run it.
    if (id != CmdExport)
        return CRecordListView::OnToolCommand(id);
    if (!m_pActions)
        return true;
    QStringList ids;
    // Rows with no key and repeated keys are skipped, so each patient is exported once.
    for (const int row : GetSelectedRows()) {
        const QString key = RowKey(row);
        if (!key.isEmpty() && !ids.contains(key))
            ids << key;
    }
    if (!ids.isEmpty())
        m_pActions->ExportPatients(this, ids);
    return true;
}
