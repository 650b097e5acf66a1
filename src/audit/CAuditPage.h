#pragma once

#include "db/CTableAuditLog.h"

#include <QWidget>

class CADODatabase;
class CAuditLog;
class CAuditModel;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QTableView;

// The audit trail page: whether the chain is intact, the events filtered by days, account, patient
// and action in sortable columns, and the filtered rows exported as CSV. Its own use is recorded.
class CAuditPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAuditPage)

public:
    // The newest rows the page lists at most.
    static constexpr int kMaxRows = 50000;

    CAuditPage(CAuditLog& log, CADODatabase& db, QWidget* parent = nullptr);

    // The page became the visible one: records that, checks the chain and lists the rows.
    void OnActivated();
    // Lists the rows of the filters as they are set.
    void Refresh();
    // Writes the listed rows to `path`; false with a message when it could not be written.
    bool ExportTo(const QString& path);

    CTableAuditLog::SFilter Filter() const;
    QTableView* Table() const { return m_pTable; }
    CAuditModel* Model() const { return m_pModel; }
    QLabel* ChainLabel() const { return m_pChain; }
    QDateEdit* FromEdit() const { return m_pFrom; }
    QDateEdit* ToEdit() const { return m_pTo; }
    QComboBox* AccountBox() const { return m_pAccount; }
    QLineEdit* PatientEdit() const { return m_pPatient; }
    QComboBox* ActionBox() const { return m_pAction; }

private:
    void CheckChain();
    void FillAccounts();
    void OnExport();

    CAuditLog& m_log;
    CADODatabase& m_db;
    QLabel* m_pChain = nullptr;
    QDateEdit* m_pFrom = nullptr;
    QDateEdit* m_pTo = nullptr;
    QComboBox* m_pAccount = nullptr;
    QLineEdit* m_pPatient = nullptr;
    QComboBox* m_pAction = nullptr;
    QTableView* m_pTable = nullptr;
    CAuditModel* m_pModel = nullptr;
    QSortFilterProxyModel* m_pSorted = nullptr;
    QLabel* m_pCount = nullptr;
};
