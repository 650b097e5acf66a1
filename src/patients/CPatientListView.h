#pragma once

#include "CDialogPatient.h"
#include "CPatientRows.h"
#include "db/CSqlCondition.h"
#include "widgets/CRecordListView.h"

#include <QStringList>

#include <functional>

class CNotice;

class IPhotoActions;

// Workspace page 2: the patients, newest number first (CPatientRows).
class CPatientListView : public CRecordListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPatientListView)

public:
    enum ECommand
    {
        CmdRefresh = 32806,
        CmdAdd = 32807,
        CmdModify = 32808,
        CmdDelete = 32809,
        CmdFind = 32810,
        CmdClose = 32811,
        CmdExport = 32812
    };

    // The records it opens get `pieces`; the page itself reads the patient table through them.
    CPatientListView(CSettings& settings, const CDialogPatient::SPieces& pieces, QWidget* parent = nullptr);

    using CRecordListView::Refresh;
    // Reads the list again: the patients matching `where`.
    void Refresh(const CSqlCondition& where);
    QString RowKey(int row) const override { return m_rows.IdAt(row); }
    // The patient number shown in a row; empty past the end.
    QString GetRowID(int row) const { return m_rows.IdAt(row); }
    CPatientRows& Rows() { return m_rows; }
    // Export of the chosen patients' photos, and Export and Print in the records this page opens;
    // without it Export stays disabled.
    void SetPhotoActions(IPhotoActions* actions);
    // Where the records it opens get their photo context (read at each opening).
    void SetPhotoContextSource(std::function<SPhotoListContext()> source) { m_context = std::move(source); }

protected:
    SListPage Page() const override;
    IReportCells& Cells() override { return m_rows; }
    void LoadRows() override;
    int RowOfKey(const QString& key) override { return m_rows.FindRow(key); }
    QString EditRecord(const QString& key) override;
    bool DeleteRecord(const QString& key) override;
    bool ConfirmDelete(const QStringList& keys) override;
    void AfterDelete(int deleted) override;
    void OnFind() override;
    void UpdateCommands() override;
    bool OnToolCommand(int id) override;

private:
    // Adds an audit row about patient `id` when the page has an audit trail.
    void Record(int action, const QString& id, bool done = true);
    // A binding the dialog made, changed or cleared.
    void RecordBinding(const QString& before, const CTablePatient& after);

    CDialogPatient::SPieces m_pieces;
    CPatientRows m_rows;
    CSqlCondition m_where;
    IPhotoActions* m_pActions = nullptr;
    std::function<SPhotoListContext()> m_context;
    // The trash entries of the last delete, for its Undo.
    QStringList m_deletedEntries;
    QString m_deletedText;
    CNotice* m_notice = nullptr;
};
