/*
 * Builds each audit row's hash and checks the stored rows against it in number order. RowHash
 * feeds the previous hash, the row number and nine text fields into SHA-256, each field followed
 * by a separator byte. Add keeps the expected next number and the previous hash. The first fault
 * sticks, so every later Add returns false without checking. Finish then compares how far the rows
 * reached with the head.
 */
#include "CAuditChain.h"

#include "backup/CSha256.h"

#include <QCoreApplication>

namespace {
void AddField(CSha256& sha, const QString& field)
{
    // UTF-8, so the hash is the same whatever the platform's local encoding.
    const QByteArray bytes = field.toUtf8();
    sha.Add(bytes.constData(), bytes.size());
    // A separator no text holds keeps "ab","c" apart from "a","bc".
    sha.Add("\x1f", 1);
}
} // namespace

QString CAuditChain::Origin()
{
    return QString(64, QLatin1Char('0'));
}

QString CAuditChain::RowHash(const QString& previous, const SAuditRow& row)
{
    CSha256 sha;
    AddField(sha, previous);
    AddField(sha, QString::number(row.id));
    // Field order is part of the hash: changing it would make every stored row fail verification.
    for (const QString* field : {&row.time, &row.account, &row.pc, &row.action, &row.patient, &row.photoPath,
                                 &row.photoSha256, &row.result, &row.detail})
        AddField(sha, *field);
    return QString::fromLatin1(sha.HexDigest());
}

bool CAuditChain::Add(const SAuditRow& row)
{
    if (!m_result.Ok())
        return false;
    // The expected number is reported: rows 1, 2, 4 give Missing at row 3.
    if (row.id != m_next) {
        m_result.fault = Missing;
        m_result.row = m_next;
        return false;
    }
    if (RowHash(m_previous, row) != row.hash) {
        m_result.fault = Edited;
        m_result.row = row.id;
        return false;
    }
    // Checked only after the row matched its own hash, so an edited head row reports Edited.
    if (row.id == m_headId && row.hash != m_headHash) {
        m_result.fault = HeadMismatch;
        m_result.row = row.id;
        return false;
    }
    m_previous = row.hash;
    ++m_next;
    ++m_result.rows;
    return true;
}

CAuditChain::SResult CAuditChain::Finish()
{
    if (!m_result.Ok())
        return m_result;
    // m_next is one past the last accepted row; with no rows it stays 1, so last is 0.
    const qint64 last = m_next - 1;
    // Without a readable head, an empty table passes, but any rows give NoHead at the last row's
    // number.
    if (m_headId <= 0) {
        if (last > 0) {
            m_result.fault = NoHead;
            m_result.row = last;
        }
        return m_result;
    }
    // Example: the head names row 10 and rows 1 to 7 pass, so last is 7 and CutOff is reported at
    // row 8.
    if (last < m_headId) {
        m_result.fault = CutOff;
        m_result.row = last + 1;
    }
    // Rows past the head are accepted: the newest row's head may not have been written when the program stopped.
    return m_result;
}

// The rows counted so far are kept, so the result still tells how far the reading got.
CAuditChain::SResult CAuditChain::Unreadable()
{
    m_result.fault = ReadFailed;
    return m_result;
}

QString CAuditChain::SResult::Describe() const
{
    switch (fault) {
    case None:
        return QCoreApplication::translate("CAuditChain", "The audit trail is intact: %1 rows.").arg(rows);
    case Missing:
        return QCoreApplication::translate("CAuditChain", "Row %1 is missing: it was deleted.").arg(row);
    case Edited:
        return QCoreApplication::translate("CAuditChain", "Row %1 was changed: it does not match its hash.").arg(row);
    case CutOff:
        return QCoreApplication::translate("CAuditChain",
                                           "The rows from %1 on are missing: the newest rows were cut off.")
            .arg(row);
    case HeadMismatch:
        return QCoreApplication::translate("CAuditChain",
                                           "Row %1 differs from the copy of its hash kept beside the database.")
            .arg(row);
    case NoHead:
        return QCoreApplication::translate(
                   "CAuditChain",
                   "The file that keeps the newest row's hash beside the database is missing (last row %1).")
            .arg(row);
    case ReadFailed:
        return QCoreApplication::translate("CAuditChain", "The audit trail cannot be read.");
    }
    return QString();
}
