#include "CAuditChain.h"

#include <QCoreApplication>

#include <algorithm>
#include <charconv>
#include <iterator>

namespace {
constexpr qsizetype kHexSize = 64;
// A separator no text holds keeps "ab","c" apart from "a","bc".
constexpr char kSeparator = '\x1f';

// The row as its text, for hashing a row the program holds as strings.
struct SRowBytes
{
    explicit SRowBytes(const SAuditRow& row)
        : bytes{QByteArray(),        row.time.toUtf8(),    row.account.toUtf8(),   row.pc.toUtf8(),
                row.action.toUtf8(), row.patient.toUtf8(), row.photoPath.toUtf8(), row.photoSha256.toUtf8(),
                row.result.toUtf8(), row.detail.toUtf8(),  row.hash.toUtf8()}
    {
        for (int i = 0; i < SAuditRowText::kFields; ++i)
            text.fields[i] = bytes[i];
    }
    QByteArray bytes[SAuditRowText::kFields];
    SAuditRowText text;
};
} // namespace

CAuditChain::CAuditChain(qint64 headId, const QString& headHash) : m_headHash(headHash.toLatin1()), m_headId(headId)
{
    std::fill(std::begin(m_previous), std::end(m_previous), '0');
}

QString CAuditChain::Origin()
{
    return QString(kHexSize, QLatin1Char('0'));
}

void CAuditChain::Hash(CSha256& sha, QByteArrayView previous, qint64 id, const SAuditRowText& row, char* hex)
{
    sha.Add(previous.data(), previous.size());
    sha.Add(&kSeparator, 1);
    // The number as QString::number writes it.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, id).ptr;
    sha.Add(digits, end - digits);
    sha.Add(&kSeparator, 1);
    for (int field = 1; field <= 9; ++field) {
        sha.Add(row.fields[field].data(), row.fields[field].size());
        sha.Add(&kSeparator, 1);
    }
    sha.HexDigestTo(hex);
}

QString CAuditChain::RowHash(const QString& previous, const SAuditRow& row)
{
    CSha256 sha;
    char hex[kHexSize];
    Hash(sha, previous.toUtf8(), row.id, SRowBytes(row).text, hex);
    return QString::fromLatin1(hex, kHexSize);
}

bool CAuditChain::Add(const SAuditRow& row)
{
    SRowBytes bytes(row);
    const QByteArray id = QByteArray::number(row.id);
    bytes.text.fields[0] = id;
    return Add(bytes.text);
}

bool CAuditChain::Add(const SAuditRowText& row)
{
    if (!m_result.Ok())
        return false;
    bool numbered = false;
    const qint64 id = row.fields[0].toLongLong(&numbered);
    if (!numbered || id != m_next) {
        m_result.fault = Missing;
        m_result.row = m_next;
        return false;
    }
    char hash[kHexSize];
    Hash(m_sha, QByteArrayView(m_previous, kHexSize), id, row, hash);
    const QByteArrayView stored = row.fields[SAuditRowText::kFields - 1];
    if (stored != QByteArrayView(hash, kHexSize)) {
        m_result.fault = Edited;
        m_result.row = id;
        return false;
    }
    if (id == m_headId && stored != m_headHash) {
        m_result.fault = HeadMismatch;
        m_result.row = id;
        return false;
    }
    std::copy(hash, hash + kHexSize, m_previous);
    ++m_next;
    ++m_result.rows;
    return true;
}

CAuditChain::SResult CAuditChain::Finish()
{
    if (!m_result.Ok())
        return m_result;
    const qint64 last = m_next - 1;
    if (m_headId <= 0) {
        if (last > 0) {
            m_result.fault = NoHead;
            m_result.row = last;
        }
        return m_result;
    }
    if (last < m_headId) {
        m_result.fault = CutOff;
        m_result.row = last + 1;
    }
    // Rows past the head are accepted: the newest row's head may not have been written when the program stopped.
    return m_result;
}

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
