/*
 * Wraps one SQLite prepared statement that runs on the raw connection behind an open Qt SQLite
 * database. HandleOf takes the sqlite3 pointer out of the driver's handle variant. On Unix it
 * returns the pointer only when the driver's plugin resolves sqlite3_step to the same function
 * this program calls; on other platforms it always returns nullptr. A caller calls Prepare, then
 * Bind with the full parameter list, then Step until Done or Failed, reading Value or Int64 on
 * each Row, and may Reset to run the statement again. The object owns the statement and finalizes
 * it on a new Prepare and on destruction; it only borrows the connection.
 */
#include "CSqliteStatement.h"

#include <QSqlDriver>

#include <sqlite3.h>

#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#endif

namespace {
#if defined(Q_OS_UNIX)
// True when the object file that holds `driver` resolves SQLite's functions to the very library we
// call: then its connection handle is safe for us to use.
bool SharesOurSqlite(const QSqlDriver* driver)
{
    // dladdr finds the loaded object that contains the driver's meta-object, which is the plugin
    // that defines the driver class.
    Dl_info info{};
    if (!dladdr(driver->metaObject(), &info) || !info.dli_fname)
        return false;
    // RTLD_NOLOAD only hands back an object that is already loaded, so the dlclose below just
    // drops the reference taken here.
    void* object = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!object)
        return false;
    // Looks up sqlite3_step as seen from the plugin's handle; the address only matches ours when
    // both use one copy of SQLite.
    void* theirs = dlsym(object, "sqlite3_step");
    dlclose(object);
    return theirs && reinterpret_cast<decltype(&sqlite3_step)>(theirs) == &sqlite3_step;
}
#endif

// Qt 6's QVariant::isNull does not look inside the held value, so null QString and QByteArray
// values are checked here. A default QString() binds as NULL, while QString("") binds as empty
// text.
bool IsNullValue(const QVariant& value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(value.constData())->isNull();
    default:
        return false;
    }
}
} // namespace

// Returns nullptr for a closed or driverless database and for any driver whose handle is not a
// sqlite3*.
sqlite3* CSqliteStatement::HandleOf(const QSqlDatabase& db)
{
    const QSqlDriver* driver = db.driver();
    if (!driver || !db.isOpen())
        return nullptr;
    const QVariant handle = driver->handle();
    // Only a handle variant whose type is named "sqlite3*" is accepted; handles of other engines
    // carry other type names.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
#if defined(Q_OS_UNIX)
    // The answer is the same for every connection of the process: the driver comes from one plugin.
    static const bool shared = SharesOurSqlite(driver);
    if (!shared)
        return nullptr;
    // The variant holds the pointer itself, so constData points at a sqlite3*.
    return *static_cast<sqlite3* const*>(handle.constData());
#else
    // Without the dladdr check, no direct connection is handed out on these platforms.
    return nullptr;
#endif
}

// The connection is borrowed: the destructor finalizes only the statement, never closes m_pDb.
CSqliteStatement::CSqliteStatement(sqlite3* db) : m_pDb(db) {}

CSqliteStatement::~CSqliteStatement()
{
    // sqlite3_finalize does nothing when it is given a null statement, so destroying an object
    // that never prepared anything is harmless.
    sqlite3_finalize(m_pStmt);
}

bool CSqliteStatement::Prepare(const QString& sql)
{
    // The old statement is finalized first, so a failed Prepare leaves the object with no
    // statement at all.
    sqlite3_finalize(m_pStmt);
    m_pStmt = nullptr;
    const QByteArray text = sql.toUtf8();
    // The length counts the NUL that QByteArray keeps after its data. A text with no statement in
    // it (only blanks or a comment) returns SQLITE_OK with a null statement, which counts as
    // failure here.
    return sqlite3_prepare_v2(m_pDb, text.constData(), static_cast<int>(text.size() + 1), &m_pStmt, nullptr) ==
               SQLITE_OK &&
           m_pStmt;
}

bool CSqliteStatement::Bind(const QVariantList& params)
{
    // A list longer or shorter than the statement's placeholder count is refused before anything
    // is bound.
    if (!m_pStmt || params.size() != sqlite3_bind_parameter_count(m_pStmt))
        return false;
    // Resetting first lets Bind follow an earlier Step, because SQLite refuses new bindings on a
    // statement that is still running. Clearing bindings then makes every placeholder NULL until
    // it is set again.
    sqlite3_reset(m_pStmt);
    sqlite3_clear_bindings(m_pStmt);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& value = params.at(i);
        // SQLite numbers its parameters from 1.
        const int n = i + 1;
        int rc = SQLITE_OK;
        if (IsNullValue(value)) {
            rc = sqlite3_bind_null(m_pStmt, n);
        } else {
            switch (value.typeId()) {
            case QMetaType::QString: {
                const QString text = value.toString();
                // The length is in bytes of native UTF-16, so "abc" is 6. SQLITE_TRANSIENT makes
                // SQLite copy the text, because `text` is destroyed when this case ends.
                rc = sqlite3_bind_text16(m_pStmt, n, text.utf16(), static_cast<int>(text.size() * sizeof(QChar)),
                                         SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                rc = sqlite3_bind_blob(m_pStmt, n, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::Int:
            // A bool is bound as the integer 0 or 1.
            case QMetaType::Bool:
                rc = sqlite3_bind_int(m_pStmt, n, value.toInt());
                break;
            // UInt goes through 64 bits, because a value such as 3000000000 would wrap in an int.
            case QMetaType::UInt:
            case QMetaType::LongLong:
                rc = sqlite3_bind_int64(m_pStmt, n, value.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(m_pStmt, n, value.toDouble());
                break;
            // Any other type, such as QDateTime, fails the whole Bind.
            default:
                return false;
            }
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

CSqliteStatement::EStep CSqliteStatement::Step()
{
    // Every code other than ROW and DONE (busy, constraint, misuse) becomes Failed; ErrorText and
    // ErrorCode then describe it.
    switch (sqlite3_step(m_pStmt)) {
    case SQLITE_ROW:
        return Row;
    case SQLITE_DONE:
        return Done;
    default:
        return Failed;
    }
}

void CSqliteStatement::Reset()
{
    // Bindings survive the reset, so the same values run again unless Bind is called.
    sqlite3_reset(m_pStmt);
}

int CSqliteStatement::ColumnCount() const
{
    return sqlite3_column_count(m_pStmt);
}

QString CSqliteStatement::ColumnName(int column) const
{
    // Named as Qt's driver names its fields: without double quotes.
    return QString::fromUtf8(sqlite3_column_name(m_pStmt, column)).remove(QLatin1Char('"'));
}

QVariant CSqliteStatement::Value(int column) const
{
    // The result types follow Qt's driver: integer gives qlonglong, float gives double, blob gives
    // QByteArray and text gives QString. NULL gives a null variant whose type is QString rather
    // than an invalid one.
    switch (sqlite3_column_type(m_pStmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(m_pStmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_pStmt, column));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_pStmt, column)),
                                   sqlite3_column_bytes(m_pStmt, column)));
    // SQLITE_TEXT lands here.
    default: {
        // The text is fetched before its byte count, so the count is the length of the UTF-8 form.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_pStmt, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_pStmt, column)));
    }
    }
}

qint64 CSqliteStatement::Int64(int column) const
{
    // No QVariant is built; SQLite converts other storage itself, for example NULL to 0.
    return sqlite3_column_int64(m_pStmt, column);
}

QString CSqliteStatement::ErrorText() const
{
    // The message is the connection's latest error, which may come from a statement other than
    // this one.
    return QString::fromUtf8(sqlite3_errmsg(m_pDb));
}

int CSqliteStatement::ErrorCode() const
{
    return sqlite3_errcode(m_pDb);
}
