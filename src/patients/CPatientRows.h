#pragma once

#include "db/CPatientRowCache.h"
#include "db/CSqlCondition.h"
#include "widgets/IReportCells.h"

#include <QCoreApplication>

class CADODatabase;

// The patient list's rows and cells: read a page at a time (CPatientRowCache), so the list opens at
// once whatever the number of patients; newest number first until a caption is clicked.
class CPatientRows final : public IReportCells
{
    Q_DECLARE_TR_FUNCTIONS(CPatientRows)

public:
    // The columns, in the order of CTablePatient::ListFields().
    enum EColumn
    {
        ColID,
        ColDoctor,
        ColName,
        ColSex,
        ColAge,
        ColMarried,
        ColPhone,
        ColCreated,
        ColModified,
        ColCompany,
        ColAddress,
        ColBinding,
        ColCount
    };

    explicit CPatientRows(CADODatabase& db);

    // Reads every patient matching `where`, newest number first.
    bool Open(const CSqlCondition& where);
    int RowCount() const;
    QString GetItemText(int row, int item) const override;
    void OnSortOrderChanged(int item, Qt::SortOrder order) override;
    // The patient number shown in a row; empty past the end.
    QString IdAt(int row) const;
    // The row showing patient `id`; -1 when it is not listed.
    int FindRow(const QString& id);
    CPatientRowCache& Cache() { return m_rows; }

private:
    // Reading a row moves the cache's pages, which the list's const cell reads may do.
    mutable CPatientRowCache m_rows;
    CSqlCondition m_where;
};
