#pragma once

#include "CDialogPatient.h"
#include "CPatientRowCache.h"
#include "db/CSqlCondition.h"
#include "widgets/CToolBarTableView.h"

class CExportActions;

// Workspace page 2: the patients, newest number first. Rows are read as the list shows them
// (CPatientRowCache), so the page opens at once whatever the number of patients.
class CPatientListView : public CToolBarTableView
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

    void OnViewActivated() override;
    QString GetItemText(int row, int item) const override;
    void OnSortOrderChanged(int item, Qt::SortOrder order) override;

    // Reads the list again: every patient, or those matching `where`.
    void Refresh(const CSqlCondition& where = CSqlCondition());
    // The patient number shown in a row; empty past the end.
    QString GetRowID(int row) const;
    CPatientRowCache& GetRows() { return m_rows; }
    // Export of the chosen patients' photos, and the same commands in the records this page opens;
    // without it Export stays disabled.
    void SetExportActions(CExportActions* actions);

Q_SIGNALS:
    void refreshRequested();

protected:
    SListPage Page() const override;
    void InitToolBar() override;
    bool OnToolCommand(int id) override;
    void OnRowDoubleClick(int row) override;
    void OnSelectionChanged() override;

private:
    void OnAdd();
    void OnModify();
    void OnDelete();
    void OnFind();
    void OnExport();
    void UpdateCommands();
    void ShowPatient(const QString& id);

    CDialogPatient::SPieces m_pieces;
    // Reading a row moves the cache's pages, which the list's const cell reads may do.
    mutable CPatientRowCache m_rows;
    CSqlCondition m_where;
    CExportActions* m_pExport = nullptr;
};
