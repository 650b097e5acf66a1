#include "CADODatabase.h"

#include "CADOCommand.h"
#include "CADOException.h"
#include "CSqliteStatement.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {
QAtomicInt g_connectionCounter;
QAtomicInteger<quint64> g_changeStamps;

QString ErrorReport(const QString& header, const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return QStringLiteral("%1\n\tCode = %2\n\tCode meaning = %3\n\tSource = %4\n\tDescription = %5\n")
        .arg(header, QStringLiteral("%1").arg(ok ? code : 0, 8, 16, QLatin1Char('0')), error.driverText(),
             QStringLiteral("QSQLITE"), error.databaseText());
}
} // namespace

CADODatabase::CADODatabase()
    : m_strConnectionName(QStringLiteral("quillmark_db_%1").arg(g_connectionCounter.fetchAndAddRelaxed(1)))
{
}

CADODatabase::~CADODatabase()
{
    Close();
    if (QSqlDatabase::contains(m_strConnectionName))
        QSqlDatabase::removeDatabase(m_strConnectionName);
}

QString CADODatabase::DataSourceOf(const QString& connectionString)
{
    static const QRegularExpression source(QStringLiteral(R"((?:^|;)\s*Data\s*source\s*=\s*([^;]*))"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = source.match(connectionString);
    if (m.hasMatch())
        return m.captured(1).trimmed();
    return connectionString.contains(QLatin1Char('=')) ? QString() : connectionString.trimmed();
}

void CADODatabase::NoteChange()
{
    m_nChangeStamp = g_changeStamps.fetchAndAddRelaxed(1) + 1;
}

QSqlDatabase CADODatabase::Connection() const
{
    return QSqlDatabase::database(m_strConnectionName, false);
}

sqlite3* CADODatabase::DirectHandle() const
{
    return m_bOpen && m_bDirectReads ? CSqliteStatement::HandleOf(Connection()) : nullptr;
}

void CADODatabase::Fail(const QString& description, int code)
{
    m_strErrorDescription = description;
    m_hrLastError = code;
    throw CADOException(description, code);
}

bool CADODatabase::Open(const QString& connectionString)
{
    // Also when the connection was closed behind this object's back: nothing prepared may outlive it.
    Close();
    if (!connectionString.isEmpty())
        m_strConnectionString = connectionString;
    const QString path = DataSourceOf(m_strConnectionString);

    QSqlDatabase db = QSqlDatabase::contains(m_strConnectionName)
                          ? QSqlDatabase::database(m_strConnectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_strConnectionName);
    if (!db.isValid()) {
        m_strLastErrorText = QStringLiteral("Connection String = %1\nCADODataBase Error\n\tDescription = %2\n")
                                 .arg(m_strConnectionString, QStringLiteral("The SQLite driver is not available"));
        Fail(QStringLiteral("The SQLite driver is not available"), -1);
    }
    QString failure;
    QSqlError error;
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        failure = QStringLiteral("The database file does not exist: %1").arg(path);
    } else {
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            error = db.lastError();
        } else {
            // Opening is lazy: read the schema once so a file that is not a database fails here,
            // before anything is written to it.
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
                // Reads map the file instead of copying it page by page; a failure here only means
                // pages are read the ordinary way.
                pragma.exec(QStringLiteral("PRAGMA mmap_size=268435456"));
            }
            if (error.isValid())
                db.close();
        }
    }
    if (failure.isEmpty() && !error.isValid()) {
        m_bOpen = true;
        m_tableNames.clear();
        NoteChange();
        return true;
    }
    const QString description = failure.isEmpty() ? error.databaseText() : failure;
    const QString report = failure.isEmpty() ? ErrorReport(QStringLiteral("CADODataBase Error"), error)
                                             : QStringLiteral("CADODataBase Error\n\tDescription = %1\n").arg(failure);
    m_strLastErrorText = QStringLiteral("Connection String = %1\n%2").arg(m_strConnectionString, report);
    Fail(description, failure.isEmpty() ? error.nativeErrorCode().toInt() : -1);
    return false;
}

bool CADODatabase::OpenFile(const QString& path, QString& error)
{
    if (IsOpen())
        return true;
    error.clear();
    if (!QFileInfo::exists(path)) {
        // An empty file is a valid empty database; a failure shows up in Open.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            file.close();
    }
    if (!QFileInfo::exists(path)) {
        error = QStringLiteral("The database file %1 cannot be created.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    try {
        if (Open(QStringLiteral("Provider=QSQLITE;Data source = %1;User ID=admin;Password=;Persist Security Info=False")
                     .arg(path)))
            return true;
    } catch (const CADOException&) {
    }
    error = GetLastErrorText();
    return false;
}

bool CADODatabase::IsOpen() const
{
    return m_bOpen && Connection().isOpen();
}

void CADODatabase::Close()
{
    m_tableNames.clear();
    m_pDataVersion.reset();
    if (QSqlDatabase::contains(m_strConnectionName)) {
        QSqlDatabase db = QSqlDatabase::database(m_strConnectionName, false);
        if (db.isOpen())
            db.close();
    }
    m_bOpen = false;
}

bool CADODatabase::GetTableNames(QStringList& names) const
{
    if (!IsOpen())
        return false;
    QSqlQuery q(Connection());
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name NOT LIKE "
                               "'sqlite\\_%' ESCAPE '\\'")))
        return false;
    names.clear();
    while (q.next())
        names.append(q.value(0).toString());
    return true;
}

bool CADODatabase::TableExists(const QString& name)
{
    if (!IsOpen())
        return false;
    if (m_tableNames.isEmpty()) {
        QStringList names;
        if (GetTableNames(names)) {
            for (const QString& table : std::as_const(names))
                m_tableNames.insert(table.toLower(), table);
        }
    }
    return m_tableNames.contains(name.toLower());
}

bool CADODatabase::CreateTable(const QString& name, const QString& statement)
{
    if (!Execute(statement))
        return false;
    m_tableNames.insert(name.toLower(), name);
    return true;
}

bool CADODatabase::Execute(const QString& statement, const QVariantList& params)
{
    if (!IsOpen())
        return false;
    try {
        CADOCommand command(this, statement, params);
        return command.Execute();
    } catch (const CADOException& e) {
        qWarning("Statement failed: %s", qUtf8Printable(e.GetDescription()));
        return false;
    }
}

qint64 CADODatabase::DataVersion() const
{
    if (!IsOpen())
        return 0;
    if (sqlite3* handle = DirectHandle()) {
        if (!m_pDataVersion) {
            auto statement = std::make_unique<CSqliteStatement>(handle);
            if (statement->Prepare(QStringLiteral("PRAGMA data_version")))
                m_pDataVersion = std::move(statement);
        }
        if (m_pDataVersion) {
            const qint64 version = m_pDataVersion->Step() == CSqliteStatement::Row ? m_pDataVersion->Int64(0) : 0;
            m_pDataVersion->Reset();
            return version;
        }
    }
    QSqlQuery q(Connection());
    if (!q.exec(QStringLiteral("PRAGMA data_version")) || !q.next())
        return 0;
    return q.value(0).toLongLong();
}
