#include "CSqliteBackend.h"

#include "CJetSql.h"
#include "CSqliteStatement.h"
#include "CStandardSql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#if defined(Q_OS_LINUX)
#include <sys/vfs.h>
#endif

CSqliteBackend::CSqliteBackend() = default;
CSqliteBackend::~CSqliteBackend() = default;

QString CSqliteBackend::DriverName() const
{
    return QStringLiteral("QSQLITE");
}

QString CSqliteBackend::NetworkFileSystem(quint64 magic)
{
    switch (magic) {
    case 0x6969:
        return QStringLiteral("NFS");
    case 0x517B:
    case 0xFE534D42:
        return QStringLiteral("SMB");
    case 0xFF534D42:
        return QStringLiteral("CIFS");
    case 0x65735546:
        return QStringLiteral("FUSE");
    default:
        return QString();
    }
}

QString CSqliteBackend::RefuseNetworkFolder(const QString& path)
{
#if defined(Q_OS_LINUX)
    const QString folder = QFileInfo(path).absolutePath();
    struct statfs info
    {
    };
    if (statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return QString();
    const QString kind = NetworkFileSystem(static_cast<quint64>(info.f_type));
    if (kind.isEmpty())
        return QString();
    return QStringLiteral("The data folder %1 is on a network file system (%2). The database file must stay on this "
                          "PC's own disk: choose a local data folder (--home), and share patients and photos "
                          "through a practice server and a practice folder.")
        .arg(QDir::toNativeSeparators(folder), kind);
#else
    Q_UNUSED(path);
    return QString();
#endif
}

bool CSqliteBackend::CreateIfMissing(const QString& location, QString& error) const
{
    error = RefuseNetworkFolder(location);
    if (!error.isEmpty())
        return false;
    if (!QFileInfo::exists(location)) {
        // An empty file is a valid empty database; a failure shows up when it is opened.
        QFile file(location);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            file.close();
    }
    if (QFileInfo::exists(location))
        return true;
    error = QStringLiteral("The database file %1 cannot be created.").arg(location);
    return false;
}

bool CSqliteBackend::Connect(QSqlDatabase& db, const QString& location, QString& failure, QSqlError& error)
{
    Disconnect();
    if (location.isEmpty() || !QFileInfo::exists(location)) {
        failure = QStringLiteral("The database file does not exist: %1").arg(location);
        return false;
    }
    failure = RefuseNetworkFolder(location);
    if (!failure.isEmpty())
        return false;
    db.setDatabaseName(location);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        error = db.lastError();
        return false;
    }
    // Opening is lazy: read the schema once so a file that is not a database fails here, before
    // anything is written to it.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("PRAGMA schema_version"))) {
        error = probe.lastError();
    } else {
        probe.finish();
        // WAL with full sync: a save that reported success survives a crash of the machine.
        QSqlQuery pragma(db);
        if (!pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL")) ||
            !pragma.exec(QStringLiteral("PRAGMA synchronous=FULL")))
            error = pragma.lastError();
        // Reads map the file instead of copying it page by page; a failure here only means pages
        // are read the ordinary way.
        pragma.exec(QStringLiteral("PRAGMA mmap_size=268435456"));
    }
    if (!error.isValid())
        return true;
    db.close();
    return false;
}

void CSqliteBackend::Disconnect()
{
    m_pDataVersion.reset();
    m_pDataVersionDb = nullptr;
}

bool CSqliteBackend::TableNames(const QSqlDatabase& db, QStringList& names) const
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name NOT LIKE "
                               "'sqlite\\_%' ESCAPE '\\'")))
        return false;
    names.clear();
    while (q.next())
        names.append(q.value(0).toString());
    return true;
}

bool CSqliteBackend::IsBaseTable(const QSqlDatabase& db, const QString& name) const
{
    QSqlQuery kind(db);
    kind.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"));
    kind.addBindValue(name);
    return kind.exec() && kind.next();
}

QString CSqliteBackend::ColumnDef(EColumn kind, const QString& column, int size) const
{
    switch (kind) {
    case EColumn::Text:
        return QStringLiteral("%1 TEXT COLLATE NOCASE CHECK(length(%1) <= %2)").arg(column).arg(size);
    case EColumn::Memo:
        return column + QStringLiteral(" TEXT COLLATE NOCASE");
    case EColumn::Int:
        return column + QStringLiteral(" INTEGER");
    case EColumn::Date:
        return column + QStringLiteral(" TEXT");
    }
    return column;
}

QString CSqliteBackend::Translate(const QString& statement) const
{
    return CJetSql::Translate(statement, *this);
}

QString CSqliteBackend::CaseBlind(const QString& column, const QString& op) const
{
    return QStringLiteral("%1%2? COLLATE NOCASE").arg(column, op);
}

QString CSqliteBackend::Upsert(const QString& table, const QString& key, const QStringList& columns) const
{
    return CStandardSql::Upsert(table, key, columns);
}

QString CSqliteBackend::Page(int count, int skip) const
{
    return CStandardSql::Page(count, skip);
}

QString CSqliteBackend::RowId() const
{
    return QStringLiteral("rowid");
}

QString CSqliteBackend::Origin() const
{
    return QString();
}

QString CSqliteBackend::ChangeChannel() const
{
    return QString();
}

QStringList CSqliteBackend::AfterCreateTable(const QString&) const
{
    return {};
}

bool CSqliteBackend::SharedByPCs() const
{
    return false;
}

qint64 CSqliteBackend::NextNumber(const QSqlDatabase& db, const QString& series, qint64 atLeast) const
{
    // One PC on its own file: the caller's own count is already unique.
    Q_UNUSED(db);
    Q_UNUSED(series);
    return atLeast;
}

bool CSqliteBackend::BeginHolding(QSqlDatabase& db, const QStringList& names) const
{
    // The write lock at the start, not at the first write: a transaction that read first could not
    // take it any more once another connection had written (WAL), and waits here instead.
    Q_UNUSED(names);
    QSqlQuery begin(db);
    return begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

QString CSqliteBackend::InsertReturning() const
{
    return QString();
}

qint64 CSqliteBackend::DataVersion(const QSqlDatabase& db)
{
    // Commits by any other connection (another process, a tool) change it; this connection's own
    // do not. Reading it costs no more than a page lookup.
    if (sqlite3* handle = CSqliteStatement::HandleOf(db)) {
        if (handle != m_pDataVersionDb) {
            Disconnect();
            auto statement = std::make_unique<CSqliteStatement>(handle);
            if (statement->Prepare(QStringLiteral("PRAGMA data_version"))) {
                m_pDataVersion = std::move(statement);
                m_pDataVersionDb = handle;
            }
        }
        if (m_pDataVersion) {
            const qint64 version = m_pDataVersion->Step() == CSqliteStatement::Row ? m_pDataVersion->Int64(0) : 0;
            m_pDataVersion->Reset();
            return version;
        }
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA data_version")) || !q.next())
        return 0;
    return q.value(0).toLongLong();
}

bool CSqliteBackend::CanBulkRead(const QSqlDatabase& db) const
{
    return CSqliteStatement::HandleOf(db) != nullptr;
}

IDbBackend::ERead CSqliteBackend::BulkRead(const QSqlDatabase& db, const QString& sql, const QVariantList& params,
                                           SResult& result)
{
    sqlite3* handle = CSqliteStatement::HandleOf(db);
    if (!handle)
        return ERead::Unavailable;
    CSqliteStatement st(handle);
    // A statement SQLite refuses is reported by the driver, in its words.
    if (!st.Prepare(sql) || !st.Bind(params))
        return ERead::Unavailable;
    const int columns = st.ColumnCount();
    result.columns.clear();
    for (int i = 0; i < columns; ++i)
        result.columns.append(st.ColumnName(i));
    for (;;) {
        const CSqliteStatement::EStep step = st.Step();
        if (step == CSqliteStatement::Done)
            return ERead::Read;
        if (step == CSqliteStatement::Failed) {
            // A result cut short is an error, never a shorter result.
            result.rows.clear();
            result.error = st.ErrorText();
            result.code = st.ErrorCode();
            return ERead::Failed;
        }
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(st.Value(i));
        result.rows.append(std::move(row));
    }
}
