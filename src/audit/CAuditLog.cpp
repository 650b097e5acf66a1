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
}

CAuditLog::~CAuditLog() = default;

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
    const QList<QByteArray> parts = file.read(256).trimmed().split(' ');
    bool ok = false;
    id = parts.size() == 2 ? parts[0].toLongLong(&ok) : 0;
    hash = parts.size() == 2 ? QString::fromLatin1(parts[1]) : QString();
    return ok && id > 0 && hash.size() == 64;
}

bool CAuditLog::WriteHead(const QString& path, qint64 id, const QString& hash)
{
    // One short write in place: a rename per event would cost the photo service more than the row itself.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray line = QByteArray::number(id) + ' ' + hash.toLatin1() + '\n';
    return file.write(line) == line.size();
}

QString CAuditLog::FileSha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    CSha256 sha;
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
    m_lastId = last ? last->id : 0;
    m_lastHash = last ? last->hash : CAuditChain::Origin();
    return true;
}

bool CAuditLog::Record(CAuditAction::EAction action, CAuditAction::EResult result, const SSubject& subject)
{
    if (m_lastId < 0 && !LoadLast())
        return false;
    SAuditRow row;
    row.time = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
    row.account = subject.account.isEmpty() ? m_strAccount : subject.account;
    row.pc = m_strPc;
    row.action = CAuditAction::Key(action);
    row.patient = subject.patient;
    row.photoPath = subject.photoPath;
    row.photoSha256 = subject.photoSha256;
    row.result = CAuditAction::Key(result);
    row.detail = subject.detail;
    CTableAuditLog table(m_db);
    // A second try after reading the newest row again: another connection may have added one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        row.id = m_lastId + 1;
        row.hash = CAuditChain::RowHash(m_lastHash, row);
        if (table.Insert(row)) {
            m_lastId = row.id;
            m_lastHash = row.hash;
            WriteHead(m_strHeadPath, row.id, row.hash);
            Q_EMIT recorded();
            return true;
        }
        if (!LoadLast())
            break;
    }
    m_lastId = -1;
    return false;
}

CAuditChain::SResult CAuditLog::Verify()
{
    qint64 headId = 0;
    QString headHash;
    ReadHead(m_strHeadPath, headId, headHash);
    CAuditChain chain(headId, headHash);
    if (!CTableAuditLog(m_db).ForEach([&chain](const SAuditRow& row) { return chain.Add(row); }))
        return chain.Unreadable();
    return chain.Finish();
}
