#pragma once

#include "widgets/CToolBarTableView.h"

#include <QList>
#include <QString>

// A list page of records (patients, accounts): Refresh, Add, Modify and Delete, and Find where the
// page has it. The commands are enabled by the selection (Modify for one row, Delete for one or
// more) and reached by keys as well: Enter modifies, Delete deletes, Ctrl+F finds; a double click
// modifies. Refresh reads the rows in the list's own order again, so no caption keeps its sort
// arrow. A page supplies its rows and the record dialogs through the hooks below.
class CRecordListView : public CToolBarTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CRecordListView)

public:
    // The page's command numbers; 0 for a command it does not have.
    struct SCommands
    {
        int refresh = 0;
        int add = 0;
        int modify = 0;
        int remove = 0;
        int find = 0;
    };

    CRecordListView(CSettings& settings, const SCommands& commands, QWidget* parent = nullptr);

    void OnViewActivated() override;
    // Reads the rows again in the list's own order.
    void Refresh();
    // The key of the record a row shows; empty past the end.
    virtual QString RowKey(int row) const = 0;

Q_SIGNALS:
    void refreshRequested();

protected:
    // Reads the rows (the list shows none when it fails).
    virtual void LoadRows() = 0;
    // The row showing record `key`; -1 when it is not in the list.
    virtual int RowOfKey(const QString& key) = 0;
    // Opens the record dialog on `key` (empty: a new record); the key of the record saved, empty
    // when nothing was.
    virtual QString EditRecord(const QString& key) = 0;
    virtual bool DeleteRecord(const QString& key) = 0;
    // Asks before `keys` are deleted; true to go ahead.
    virtual bool ConfirmDelete(const QStringList& keys);
    // After a delete of `deleted` records (the list is refreshed already).
    virtual void AfterDelete(int deleted) { Q_UNUSED(deleted) }
    virtual void OnFind() {}
    // Enables the commands for the selection; pages with more commands add theirs.
    virtual void UpdateCommands();

    void InitToolBar() override;
    bool OnToolCommand(int id) override;
    void OnRowDoubleClick(int row) override;
    void OnSelectionChanged() override;

    void OnAdd();
    void OnModify();
    void OnDelete();
    // Refreshes and selects the record `key`.
    void ShowRecord(const QString& key);

    const SCommands m_commands;

private:
    void AddKeys();
};
