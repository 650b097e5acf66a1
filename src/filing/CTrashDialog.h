#pragma once

#include "core/CTrash.h"

#include <QDialog>

class CSettings;
class CTrashRecords;
class QLabel;
class QPushButton;
class QTreeWidget;

// The trash: what was deleted, when, from where, and how many photos; the chosen entries are
// restored to where they came from (or beside it) or deleted for good; Empty trash asks once.
class CTrashDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTrashDialog)

public:
    CTrashDialog(CTrashRecords& records, const CSettings& settings, QWidget* parent = nullptr);

    QTreeWidget* List() const { return m_pList; }
    // The text a row shows for an entry's content.
    static QString Describe(const CTrash::SEntry& entry);
    void RestoreSelected();
    void DeleteSelected();
    void EmptyTrash();

private:
    void Fill();
    QStringList SelectedIds() const;
    void UpdateButtons();

    CTrashRecords& m_records;
    const CSettings& m_settings;
    QTreeWidget* m_pList = nullptr;
    QLabel* m_pSummary = nullptr;
    QPushButton* m_pRestore = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pEmpty = nullptr;
};
