/*
 * Serves rows of a filtered, sorted patient list by row number without reading the whole table.
 * Open counts the matching rows and builds the select. Row maps a row to a page of PageRows rows,
 * fetches pages on demand into a hash, and Evict keeps that hash to MaxPages by dropping pages far
 * from the one just fetched. Pages nearer the end are read in reversed order with a smaller
 * offset. With the ID sort each full page records its last ID as a seek anchor for the next. Open
 * must succeed before Row or FindRow return anything.
 */
#include "CPatientRowCache.h"

#include "CADODatabase.h"
#include "CADORecordset.h"
#include "CTablePatient.h"
#include "IDbBackend.h"

#include <QStringList>

#include <cstdlib>

CPatientRowCache::CPatientRowCache(CADODatabase& db) : m_db(db) {}
CPatientRowCache::~CPatientRowCache() = default;

void CPatientRowCache::Close()
{
    // The cached last-page pointer points into m_pages, so it is cleared along with them.
    m_nLastPage = -1;
    m_pLastPage = nullptr;
    m_bOpen = false;
    m_nRows = 0;
    m_pages.clear();
    m_anchors.clear();
}

bool CPatientRowCache::Open(const CSqlCondition& where, int sortField, bool descending)
{
    Close();
    CTablePatient table(m_db);
    // An invalid condition, an unknown sort field or a table that cannot be made leaves the cache
    // closed.
    if (!where.IsValid() || table.GetFieldName(sortField).isEmpty() || !table.EnsureTable(true))
        return false;
    m_where = where;
    m_nSortField = sortField;
    m_bDescending = descending;
    QStringList columns;
    for (const int field : CTablePatient::ListFields())
        columns << QLatin1Char('[') + table.GetFieldName(field) + QLatin1Char(']');
    m_strSelect = QStringLiteral("Select %1 From [%2]").arg(columns.join(QLatin1Char(',')), table.GetTableName());

    CADORecordset rs(&m_db);
    QString sql = QStringLiteral("Select count(*) From [%1]").arg(table.GetTableName());
    if (!where.IsEmpty())
        sql += QStringLiteral(" Where ") + where.Text();
    QString count;
    if (!rs.Open(sql, where.Values()) || rs.GetRecordCount() != 1 || !rs.GetFieldValue(0, count))
        return false;
    // The count is taken once; rows added or deleted later are not counted until the next Open,
    // which is why Row checks each page's real size.
    m_nRows = count.toInt();
    m_bOpen = true;
    return true;
}

QString CPatientRowCache::OrderBy(bool reversed) const
{
    const CTablePatient table(m_db);
    const QString id = table.GetFieldName(CTablePatient::FieldID);
    // ID is the tie-breaker, which makes the order total so the reversed one is its exact reverse:
    // name ascending gives "[name] ASC, [id] DESC", and reversed gives "[name] DESC, [id] ASC".
    const auto dir = [reversed](bool descending) {
        return descending != reversed ? QStringLiteral("DESC") : QStringLiteral("ASC");
    };
    if (m_nSortField == CTablePatient::FieldID)
        return QStringLiteral(" Order By [%1] %2").arg(id, dir(m_bDescending));
    // NULLs sort first going up and last going down, so the reversed order is exactly the reverse.
    return QStringLiteral(" Order By [%1] %2, [%3] %4")
        .arg(table.GetFieldName(m_nSortField), dir(m_bDescending), id, dir(true));
}

void CPatientRowCache::Evict(int keep)
{
    // Keeps dropping the page whose number is farthest from `keep` until at most MaxPages remain;
    // with keep 10 and pages 2, 9 and 11, page 2 goes first. Since only a farther page is chosen,
    // `keep` itself is never dropped.
    while (m_pages.size() > MaxPages) {
        int farthest = keep;
        for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it) {
            if (std::abs(it.key() - keep) > std::abs(farthest - keep))
                farthest = it.key();
        }
        if (farthest == keep)
            return;
        m_pages.remove(farthest);
    }
}

CPatientRowCache::SPage* CPatientRowCache::FetchPage(int page)
{
    if (auto it = m_pages.find(page); it != m_pages.end())
        return &it.value();
    // A page covers rows from first up to the smaller of the row count and the next page's start;
    // a page at or past the count gives null.
    const int first = page * PageRows;
    const int end = qMin(m_nRows, first + PageRows);
    if (first >= end)
        return nullptr;

    QString where = m_where.Text();
    QVariantList values = m_where.Values();
    bool reversed = false;
    QString limit;
    const QString id = CTablePatient::ColumnName(CTablePatient::FieldID);
    // Anchors exist only for the ID sort, and only for a page that follows a fully fetched one;
    // every other page is read by offset.
    if (m_nSortField == CTablePatient::FieldID && m_anchors.contains(page)) {
        // The next page of the key index: a seek, however deep into the list.
        const QString term =
            QStringLiteral("([%1] %2 ?)").arg(id, m_bDescending ? QStringLiteral("<") : QStringLiteral(">"));
        where = where.isEmpty() ? term : where + QStringLiteral(" And ") + term;
        values << m_anchors.value(page);
        limit = m_db.Backend().Page(end - first);
    } else if (first > m_nRows - end) {
        // Nearer the end: read the reversed order from its start.
        reversed = true;
        // With pages of 100 rows and 1050 rows, page 10 covers rows 1000 to 1049; 1000 rows lie
        // before it and none after, so it reads 50 rows of the reversed order at offset 0.
        limit = m_db.Backend().Page(end - first, m_nRows - end);
    } else {
        limit = m_db.Backend().Page(end - first, first);
    }
    QString sql = m_strSelect;
    if (!where.isEmpty())
        sql += QStringLiteral(" Where ") + where;
    sql += OrderBy(reversed) + limit;

    SPage fetched;
    fetched.rs = std::make_shared<CADORecordset>(&m_db);
    fetched.reversed = reversed;
    if (!fetched.rs->Open(sql, values))
        return nullptr;
    const int got = static_cast<int>(fetched.rs->GetRecordCount());
    // Only a full page sets an anchor: a short page is the last one, or rows have gone since the
    // count.
    if (got > 0 && m_nSortField == CTablePatient::FieldID && got == end - first) {
        // The last number of this page leads to the next one.
        fetched.rs->MoveToPosition(reversed ? 1 : got);
        QString last;
        if (fetched.rs->GetFieldValue(0, last))
            m_anchors.insert(page + 1, last);
    }
    // The insert may rehash m_pages, so the pointer to the last page is dropped before it.
    m_nLastPage = -1;
    m_pLastPage = nullptr;
    m_pages.insert(page, std::move(fetched));
    // Removing pages may move the others in the hash: look the new one up again.
    Evict(page);
    return &m_pages.find(page).value();
}

const CADORecordset* CPatientRowCache::Row(int row)
{
    if (!m_bOpen || row < 0 || row >= m_nRows)
        return nullptr;
    // A row on the same page as the previous call needs no hash lookup.
    SPage* page = row / PageRows == m_nLastPage ? m_pLastPage : nullptr;
    if (!page) {
        page = FetchPage(row / PageRows);
        if (!page)
            return nullptr;
        // Valid until the next page is fetched, which is the only change to the hash.
        m_nLastPage = row / PageRows;
        m_pLastPage = page;
    }
    const int count = static_cast<int>(page->rs->GetRecordCount());
    int position = row % PageRows;
    if (page->reversed)
        position = qMin(m_nRows, (row / PageRows + 1) * PageRows) - 1 - row;
    if (position >= count)
        return nullptr; // rows deleted since the count
    // MoveToPosition is one-based; the returned recordset stays on this row until another call
    // moves it or an eviction frees its page.
    page->rs->MoveToPosition(position + 1);
    return page->rs.get();
}

int CPatientRowCache::FindRow(const QString& id)
{
    if (!m_bOpen || id.isEmpty())
        return -1;
    const CTablePatient table(m_db);
    const QString idName = table.GetFieldName(CTablePatient::FieldID);
    if (m_nSortField == CTablePatient::FieldID) {
        // The row is the number of rows that sort before it.
        QString sql = QStringLiteral("Select count(*) From [%1] Where ([%2] %3 ?)")
                          .arg(table.GetTableName(), idName, m_bDescending ? QStringLiteral(">") : QStringLiteral("<"));
        if (!m_where.IsEmpty())
            sql += QStringLiteral(" And ") + m_where.Text();
        CADORecordset rs(&m_db);
        QString before;
        if (!rs.Open(sql, QVariantList{id} + m_where.Values()) || !rs.GetFieldValue(0, before))
            return -1;
        const int row = before.toInt();
        const CADORecordset* found = Row(row);
        QString text;
        // Reading the row back confirms the ID is in the list; an ID that does not match the
        // filter gives -1.
        return found && found->GetFieldValue(0, text) && text.compare(id, Qt::CaseInsensitive) == 0 ? row : -1;
    }
    // Any other sort scans rows from the top and fetches pages as it goes, so a miss reads the
    // whole list.
    QString text;
    for (int row = 0; row < m_nRows; ++row) {
        const CADORecordset* found = Row(row);
        if (found && found->GetFieldValue(0, text) && text.compare(id, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}
