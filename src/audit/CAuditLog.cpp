/*
 * Appends audit rows to the database, numbering and hashing each one on the chain, and mirrors the
 * newest row's number and hash in a head file. Record stores one row at once. Queue collects rows
 * until the size limit or a single-shot timer triggers Flush. Flush numbers the batch after the
 * last known row, inserts it in one go and writes the head. The last row is read from the table on
 * first need and again after a failed insert. Verify replays the table through CAuditChain against
 * the head file.
 */
#include "CAuditLog.h"

#include "backup/CSha256.h"
#include "base/CFolders.h"
#include "db/CTableAuditLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

CAuditLog::CAuditLog(CADODatabase& db, const QString& headPath, QObject* parent)
    : QObject(parent), m_db(db), m_strHeadPath(headPath), m_strPc(PcName())
{
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(kQueueMsecs);
    connect(&m_flushTimer, &QTimer::timeout, this, &CAuditLog::Flush);
}

CAuditLog::~CAuditLog()
{
    // Rows still waiting for the timer are stored here.
    Flush();
}

QString CAuditLog::PcName()
{
    return QSysInfo::machineHostName();
}

QString CAuditLog::HeadPathFor(const QString& databasePath)
{
    return CFolders::AuditHeadPath(databasePath);
}

bool CAuditLog::ReadHead(const QString& path, qint64& id, QString& hash)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The head is one line, "number hash". At most 256 bytes are read, and anything other than
    // exactly two space-separated parts is rejected.
    const QList<QByteArray> parts = file.read(256).trimmed().split(' ');
    bool ok = false;
    id = parts.size() == 2 ? parts[0].toLongLong(&ok) : 0;
    hash = parts.size() == 2 ? QString::fromLatin1(parts[1]) : QString();
    // A valid hash has 64 characters, the length of a hex SHA-256 digest.
    return ok && id > 0 && hash.size() == 64;
}

bool CAuditLog::WriteHead(const QString& path, qint64 id, const QString& hash)
{
    // One short write in place: a rename per event would cost the photo service more than the row itself.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray line = QByteArray::number(id) + ' ' + hash.toLatin1() + '\n';
    // Example: row 42 writes "42", a space, the 64 hex digits and a newline.
    return file.write(line) == line.size();
}

QString CAuditLog::FileSha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return FileSha256(file);
}

QString CAuditLog::FileSha256(QFile& file)
{
    CSha256 sha;
    // Reads in 64 KiB chunks; a read error at any point returns empty rather than a partial
    // digest.
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(buffer.data(), buffer.size());
        if (got < 0)
            return QString();
        if (got == 0)
            break;
        sha.Add(buffer.constData(), got);
    }
    return QString::fromLatin1(sha.HexDigest());
}

bool CAuditLog::LoadLast()
{
    bool ok = false;
    const std::optional<SAuditRow> last = CTableAuditLog(m_db).Last(ok);
    if (!ok)
        return false;
    // An empty table gives id 0 and the origin hash, so the first row gets number 1.
    m_lastId = last ? last->id : 0;
    m_lastHash = last ? last->hash : CAuditChain::Origin();
    return true;
}

SAuditRow CAuditLog::RowOf(CAuditAction::EAction action, CAuditAction::EResult result, const SSubject& subject,
                           const QDateTime& at) const
{
    SAuditRow row;
    // UTC with milliseconds and a Z suffix, so the stored text does not depend on the PC's time
    // zone.
    row.time = at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
    row.account = subject.account.isEmpty() ? m_strAccount : subject.account;
    row.pc = m_strPc;
    row.action = CAuditAction::Key(action);
    row.patient = subject.patient;
    row.photoPath = subject.photoPath;
    row.photoSha256 = subject.photoSha256;
    row.result = CAuditAction::Key(result);
    row.detail = subject.detail;
    return row;
}

bool CAuditLog::Record(CAuditAction::EAction action, CAuditAction::EResult result, const SSubject& subject)
{
    // Appended behind the queued rows, so one Flush stores all of them in the order they were
    // taken.
    m_pending.append(RowOf(action, result, subject, QDateTime::currentDateTimeUtc()));
    return Flush();
}

void CAuditLog::Queue(CAuditAction::EAction action, const SSubject& subject)
{
    Queue(action, subject, QDateTime::currentDateTimeUtc());
}

void CAuditLog::Queue(CAuditAction::EAction action, const SSubject& subject, const QDateTime& at)
{
    m_pending.append(RowOf(action, CAuditAction::Done, subject, at));
    // The timer starts with the first queued row and is not restarted by later ones, so the oldest
    // row waits about kQueueMsecs at most.
    if (m_pending.size() >= kQueueRows)
        Flush();
    else if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

bool CAuditLog::Flush()
{
    m_flushTimer.stop();
    if (m_pending.isEmpty())
        return true;
    QList<SAuditRow> rows;
    // From here on m_pending is empty, whatever the outcome.
    rows.swap(m_pending);
    // -1 means the newest row is unknown: it is read now, and a read failure returns false.
    if (m_lastId < 0 && !LoadLast())
        return false;
    CTableAuditLog table(m_db);
    // A second try after reading the newest row again: another connection may have added one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Numbers and hashes follow the order the rows were taken in.
        qint64 id = m_lastId;
        QString hash = m_lastHash;
        for (SAuditRow& row : rows) {
            // Example: last id 9 and three rows give ids 10, 11 and 12, each hash built on the one
            // before.
            row.id = ++id;
            row.hash = CAuditChain::RowHash(hash, row);
            hash = row.hash;
        }
        if (table.InsertAll(rows)) {
            // The cached newest row moves only after the insert succeeded.
            m_lastId = id;
            m_lastHash = hash;
            WriteHead(m_strHeadPath, id, hash);
            Q_EMIT recorded();
            return true;
        }
        if (!LoadLast())
            break;
    }
    // Both tries failed: the newest row is marked unknown, so the next Flush reads it from the
    // table again.
    m_lastId = -1;
    return false;
}

CAuditChain::SResult CAuditLog::Verify()
{
    Flush();
    qint64 headId = 0;
    QString headHash;
    // An unreadable head leaves 0 and empty, which the chain treats as no head.
    ReadHead(m_strHeadPath, headId, headHash);
    CAuditChain chain(headId, headHash);
    // A failed ForEach is reported as ReadFailed, keeping the count of rows checked before it.
    if (!CTableAuditLog(m_db).ForEach([&chain](const SAuditRow& row) { return chain.Add(row); }))
        return chain.Unreadable();
    return chain.Finish();
}
