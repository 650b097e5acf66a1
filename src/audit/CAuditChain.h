#pragma once

#include "db/SAuditRow.h"

#include <QString>

// The hash chain of the audit trail. Each row's hash is SHA-256 over the previous row's hash and the
// row's own fields (its number included), so an edited row no longer matches its hash, a deleted one
// leaves a gap in the numbers, and rows cut off the end fall short of the head kept outside the table.
class CAuditChain
{
public:
    // The "previous hash" of row 1.
    static QString Origin();
    // The hash row `row` must carry after `previous`.
    static QString RowHash(const QString& previous, const SAuditRow& row);

    enum EFault
    {
        None,
        Missing,      // a row number is absent: that row was deleted
        Edited,       // the row does not match its hash
        CutOff,       // the table ends before the head
        HeadMismatch, // the row the head names has another hash
        NoHead,       // rows exist but the head beside the database is gone
        ReadFailed    // the table could not be read
    };
    struct SResult
    {
        EFault fault = None;
        // The first broken row; for CutOff the first row that is gone.
        qint64 row = 0;
        // Rows checked.
        qint64 rows = 0;
        bool Ok() const { return fault == None; }
        // One line for the command line and the audit page.
        QString Describe() const;
    };

    // The head kept outside the table: the newest row's number and hash; 0 and empty when there is none.
    CAuditChain(qint64 headId, const QString& headHash) : m_headId(headId), m_headHash(headHash) {}

    // Checks rows given in order of their number; false once the chain is broken (stop feeding).
    bool Add(const SAuditRow& row);
    // The outcome once every row was given.
    SResult Finish();
    // Reading the rows failed.
    SResult Unreadable();

private:
    SResult m_result;
    qint64 m_next = 1;
    QString m_previous = Origin();
    qint64 m_headId = 0;
    QString m_headHash;
};
