/*
 * Gives each object its own named Qt connection and hands engine-specific work (connecting, table
 * names, holding, bulk reads) to its IDbBackend. Open parses the file path from the connection
 * string, lets the backend connect, and throws through Fail on failure; OpenFile wraps it so
 * callers get false and a message instead. A table-name cache and the transaction flag live with
 * the connection and are cleared by Close. A process-wide counter gives change stamps that never
 * repeat across databases.
 */
#include "CADODatabase.h"

#include "CADOCommand.h"
#include "CADOException.h"
#include "CSqliteBackend.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Gives each object a distinct connection name (quillmark_db_0, quillmark_db_1, ...), so two
// objects never share one Qt connection.
QAtomicInt g_connectionCounter;
// Shared by every database, so no two ever get the same stamp.
QAtomicInteger<quint64> g_changeStamps;

QString ErrorReport(const QString& header, const QSqlError& error, const QString& source)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // A native code that is not a number is shown as 00000000.
    return QStringLiteral("%1\n\tCode = %2\n\tCode meaning = %3\n\tSource = %4\n\tDescription = %5\n")
        .arg(header, QStringLiteral("%1").arg(ok ? code : 0, 8, 16, QLatin1Char('0')), error.driverText(), source,
             error.databaseText());
}
} // namespace

CADODatabase::CADODatabase() : CADODatabase(std::make_unique<CSqliteBackend>()) {}

// A null backend falls back to SQLite, so m_pBackend is never null and later calls use it without
// checking.
CADODatabase::CADODatabase(std::unique_ptr<IDbBackend> backend)
    : m_strConnectionName(QStringLiteral("quillmark_db_%1").arg(g_connectionCounter.fetchAndAddRelaxed(1))),
      m_pBackend(backend ? std::move(backend) : std::make_unique<CSqliteBackend>())
{
}

CADODatabase::~CADODatabase()
{
    Close();
    // The named connection is removed from Qt's registry, freeing its name.
    if (QSqlDatabase::contains(m_strConnectionName))
        QSqlDatabase::removeDatabase(m_strConnectionName);
}

QString CADODatabase::DataSourceOf(const QString& connectionString)
{
    // The key is matched only at the start or after a ';', without regard to case or spaces:
    // "Provider=X;Data source = C:/a.db;User ID=admin" gives "C:/a.db".
    static const QRegularExpression source(QStringLiteral(R"((?:^|;)\s*Data\s*source\s*=\s*([^;]*))"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = source.match(connectionString);
    if (m.hasMatch())
        return m.captured(1).trimmed();
    // A string with no '=' is taken as the path itself; one with '=' but no data source key gives
    // an empty path.
    return connectionString.contains(QLatin1Char('=')) ? QString() : connectionString.trimmed();
}

void CADODatabase::NoteChange()
{
    // fetchAndAdd returns the old value, so with the counter at 5 this stamp is 6 and the counter
    // moves to 6. The first stamp is 1, never the initial 0.
    m_nChangeStamp = g_changeStamps.fetchAndAddRelaxed(1) + 1;
}

QSqlDatabase CADODatabase::Connection() const
{
    // false: the connection is looked up but not opened here.
    return QSqlDatabase::database(m_strConnectionName, false);
}

bool CADODatabase::DirectReads() const
{
    // Unlike BulkRead, this also asks the backend whether the live connection has the fast way.
    return m_bOpen && m_bDirectReads && m_pBackend->CanBulkRead(Connection());
}

IDbBackend::ERead CADODatabase::BulkRead(const QString& sql, const QVariantList& params, IDbBackend::SResult& result)
{
    if (!m_bOpen || !m_bDirectReads)
        return IDbBackend::ERead::Unavailable;
    return m_pBackend->BulkRead(Connection(), sql, params, result);
}

void CADODatabase::Fail(const QString& description, int code)
{
    m_strErrorDescription = description;
    m_hrLastError = code;
    // Fail always throws, so code after a call to it never runs.
    throw CADOException(description, code);
}

bool CADODatabase::Open(const QString& connectionString)
{
    // Also when the connection was closed behind this object's back: nothing prepared may outlive it.
    Close();
    if (!connectionString.isEmpty())
        m_strConnectionString = connectionString;
    const QString path = DataSourceOf(m_strConnectionString);

    const QString driver = m_pBackend->DriverName();
    // The name is registered with the driver only once; a reopen reuses it.
    QSqlDatabase db = QSqlDatabase::contains(m_strConnectionName)
                          ? QSqlDatabase::database(m_strConnectionName, false)
                          : QSqlDatabase::addDatabase(driver, m_strConnectionName);
    // An invalid handle means the driver could not be loaded.
    if (!db.isValid()) {
        const QString missing = QStringLiteral("The %1 driver is not available").arg(driver);
        m_strLastErrorText = QStringLiteral("Connection String = %1\nCADODataBase Error\n\tDescription = %2\n")
                                 .arg(m_strConnectionString, missing);
        Fail(missing, -1);
    }
    QString failure;
    QSqlError error;
    m_pBackend->Connect(db, path, failure, error);
    // The backend reports either its own reason in `failure` or Qt's error; both empty means
    // success.
    if (failure.isEmpty() && !error.isValid()) {
        m_bOpen = true;
        // Table names are dropped and the stamp moves, so nothing read from a previous database is
        // kept.
        m_tableNames.clear();
        NoteChange();
        return true;
    }
    const QString description = failure.isEmpty() ? error.databaseText() : failure;
    const QString report = failure.isEmpty() ? ErrorReport(QStringLiteral("CADODataBase Error"), error, driver)
                                             : QStringLiteral("CADODataBase Error\n\tDescription = %1\n").arg(failure);
    m_strLastErrorText = QStringLiteral("Connection String = %1\n%2").arg(m_strConnectionString, report);
    Fail(description, failure.isEmpty() ? error.nativeErrorCode().toInt() : -1);
    return false;
}

bool CADODatabase::OpenFile(const QString& path, QString& error)
{
    // An open connection is kept as it is, whatever `path` names.
    if (IsOpen())
        return true;
    if (!m_pBackend->CreateIfMissing(path, error)) {
        // The backend's own reason (a network folder, an address with a password) says more.
        if (error.isEmpty())
            error = QStringLiteral("The database file %1 cannot be created.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    try {
        // The path goes in a connection string whose Data source key DataSourceOf reads back.
        if (Open(QStringLiteral("Provider=%1;Data source = %2;User ID=admin;Password=;Persist Security Info=False")
                     .arg(m_pBackend->DriverName(), path)))
            return true;
    } catch (const CADOException&) {
    }
    // The report Open built before it threw becomes the caller's message.
    error = GetLastErrorText();
    return false;
}

bool CADODatabase::IsOpen() const
{
    // The flag alone is not enough, since Qt may have closed the connection.
    return m_bOpen && Connection().isOpen();
}

void CADODatabase::Close()
{
    m_tableNames.clear();
    m_bInTransaction = false;
    // The backend lets go of its own state before the Qt connection closes.
    m_pBackend->Disconnect();
    if (QSqlDatabase::contains(m_strConnectionName)) {
        QSqlDatabase db = QSqlDatabase::database(m_strConnectionName, false);
        if (db.isOpen())
            db.close();
    }
    m_bOpen = false;
}

bool CADODatabase::GetTableNames(QStringList& names) const
{
    return IsOpen() && m_pBackend->TableNames(Connection(), names);
}

bool CADODatabase::TableExists(const QString& name)
{
    if (!IsOpen())
        return false;
    // On a server another PC may have made the table since the names were read: a name not
    // known yet is looked up again.
    if (m_tableNames.isEmpty() || (!m_tableNames.contains(name.toLower()) && m_pBackend->SharedByPCs())) {
        QStringList names;
        if (GetTableNames(names)) {
            m_tableNames.clear();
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
    // Extra statements the backend needs after creating a table run in order. If any fails, false
    // is returned and the name is not cached.
    for (const QString& after : m_pBackend->AfterCreateTable(name)) {
        if (!Execute(after))
            return false;
    }
    m_tableNames.insert(name.toLower(), name);
    return true;
}

bool CADODatabase::BeginTransaction()
{
    if (m_bInTransaction || !IsOpen() || !Connection().transaction())
        return false;
    m_bInTransaction = true;
    return true;
}

bool CADODatabase::BeginHolding(const QStringList& names)
{
    if (m_bInTransaction || !IsOpen())
        return false;
    QStringList sorted;
    // Names are lower-cased, sorted and de-duplicated, so ["Photos", "patient", "PHOTOS"] reaches
    // the backend as ["patient", "photos"] whatever order the caller used.
    for (const QString& name : names)
        sorted << name.toLower();
    sorted.sort();
    sorted.removeDuplicates();
    QSqlDatabase db = Connection();
    if (!m_pBackend->BeginHolding(db, sorted))
        return false;
    m_bInTransaction = true;
    // Holding counts as a possible write, so the stamp moves.
    NoteChange();
    return true;
}

bool CADODatabase::Commit()
{
    // The flag is cleared first, so a failed commit still lets a new transaction begin.
    m_bInTransaction = false;
    return IsOpen() && Connection().commit();
}

void CADODatabase::Rollback()
{
    m_bInTransaction = false;
    if (IsOpen())
        Connection().rollback();
}

bool CADODatabase::Execute(const QString& statement, const QVariantList& params)
{
    // A closed connection gives false with no warning; a CADOException from the statement is
    // logged and turned into false.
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
    // 0 also when the connection is closed.
    return IsOpen() ? m_pBackend->DataVersion(Connection()) : 0;
}
