#pragma once

#include "CSqlCondition.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class CADODatabase;
class CADORecordset;

// The rows of the patient list, read from the database a page at a time as the list asks for
// them, so a practice with a hundred thousand patients opens and scrolls the page without a
// pause. Only the count is read when the list opens. In the list's own order (number, newest
// first) each page is found from the last number of the page above it through the key index;
// a page far from any page read so far is read from whichever end of the list is nearer.
class CPatientRowCache
{
public:
    explicit CPatientRowCache(CADODatabase& db);
    ~CPatientRowCache();
    CPatientRowCache(const CPatientRowCache&) = delete;
    CPatientRowCache& operator=(const CPatientRowCache&) = delete;

    // Counts the patients matching `where` and forgets every page read before. `sortField` is a
    // patient field (the list's columns); rows of equal value keep the order by number, newest first.
    bool Open(const CSqlCondition& where, int sortField, bool descending);
    void Close();
    bool IsOpen() const { return m_bOpen; }
    int RowCount() const { return m_nRows; }

    // The row's values, in the order of CTablePatient::ListFields(), positioned on the row; null
    // for a row past the end or one that could not be read (it was deleted meanwhile).
    const CADORecordset* Row(int row);
    // The row showing patient `id` (any letter case); -1 when it is not in the list.
    int FindRow(const QString& id);

    static constexpr int PageRows = 256;
    // Pages kept in memory; the ones farthest from the latest asked for go first.
    static constexpr int MaxPages = 64;

private:
    struct SPage
    {
        std::shared_ptr<CADORecordset> rs;
        bool reversed = false;
    };
    SPage* FetchPage(int page);
    QString OrderBy(bool reversed) const;
    void Evict(int keep);

    CADODatabase& m_db;
    bool m_bOpen = false;
    int m_nRows = 0;
    CSqlCondition m_where;
    int m_nSortField = 0;
    bool m_bDescending = true;
    QString m_strSelect;
    QHash<int, SPage> m_pages;
    // The page asked for last: a list asks for every cell of a row in turn.
    int m_nLastPage = -1;
    SPage* m_pLastPage = nullptr;
    // Page -> number of the last row of the page before it, for pages that follow a page read.
    QHash<int, QString> m_anchors;
};
