/*
 * Gives every table class the same plumbing. EnsureTable creates a missing table, calling the
 * subclass's GetCreateSql and then OnTableCreated inside one transaction. Field numbers are turned
 * into column definitions and SELECT statements, and FindRow finds a key in an open recordset. The
 * file also hashes and checks passwords, using libsodium's Argon2 and accepting an older MD5
 * hexadecimal form.
 */
#include "CTableBase.h"

#include "CADODatabase.h"
#include "CADORecordset.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QSqlDatabase>

#include <sodium.h>

#include <algorithm>

CTableBase::~CTableBase() = default;

CADODatabase* CTableBase::Database() const
{
    // A closed database is reported as null, so each caller's null check also covers a closed
    // database.
    return m_db->IsOpen() ? m_db : nullptr;
}

bool CTableBase::EnsureTable(bool create)
{
    // A subclass that sets no table name never reaches the database.
    if (m_strTableName.isEmpty())
        return false;
    CADODatabase* db = Database();
    if (!db)
        return false;
    if (db->TableExists(m_strTableName))
        return true;
    if (!create)
        return false;
    // The table, its indexes and its default rows appear together or not at all: a table without
    // its administrator account would lock everyone out.
    const bool inTransaction = db->BeginTransaction();
    // The order is: create, then the subclass's follow-up work, then commit, and any failure falls
    // through to rollback. When BeginTransaction fails the steps still run, but a failure in them
    // can no longer be undone.
    if (db->CreateTable(m_strTableName, GetCreateSql()) && OnTableCreated() && (!inTransaction || db->Commit()))
        return true;
    if (inTransaction)
        db->Rollback();
    db->ForgetTableNames();
    return false;
}

QString CTableBase::TextFieldDef(int field, int size, bool notNull) const
{
    // TextFieldDef(FieldTime, 30, true) on the audit table gives "[Time] text (30) NOT NULL".
    QString def = QStringLiteral("[%1] text (%2)").arg(GetFieldName(field)).arg(size);
    if (notNull)
        def += QStringLiteral(" NOT NULL");
    return def;
}

QString CTableBase::MemoFieldDef(int field) const
{
    return QStringLiteral("[%1] Memo").arg(GetFieldName(field));
}

QString CTableBase::IntFieldDef(int field) const
{
    return QStringLiteral("[%1] Int").arg(GetFieldName(field));
}

QString CTableBase::DateFieldDef(int field) const
{
    return QStringLiteral("[%1] Date").arg(GetFieldName(field));
}

QString CTableBase::BuildSelect(const CSqlCondition& where, int sortField, bool descending,
                                const QList<int>& fields) const
{
    QString order;
    // A negative sort field gives no order clause; when `descending` is false the clause ends with
    // an empty direction.
    if (sortField >= 0) {
        order = QStringLiteral(" Order By [%1] %2")
                    .arg(GetFieldName(sortField), descending ? QStringLiteral("DESC") : QString());
    }
    QString columns;
    for (const int field : fields) {
        const QString name = GetFieldName(field);
        // The list stops at the first number that has no field name.
        if (name.isEmpty())
            break;
        if (!columns.isEmpty())
            columns += QLatin1Char(',');
        columns += QLatin1Char('[') + name + QLatin1Char(']');
    }
    if (columns.isEmpty())
        return QString();
    const QString whereClause = where.IsEmpty() ? QString() : QStringLiteral(" WHERE %1 ").arg(where.Text());
    // Fields {0,2} with no condition, sorted by field 0 descending, give "Select [ID],[Name] From
    // [Patient] Order By [ID] DESC;" on the patient table.
    return QStringLiteral("Select %1 From [%2]%3%4;").arg(columns, GetTableName(), whereClause, order);
}

bool CTableBase::OpenSelect(CADORecordset& rs, const CSqlCondition& where, int sortField, bool descending,
                            const QList<int>& fields)
{
    if (!EnsureTable(true))
        return false;
    // A sort and filter from an earlier open are cleared before the recordset is closed.
    if (rs.IsOpen()) {
        rs.SetSort(QString());
        rs.ClearFilter();
    }
    rs.Close();
    // Every failure after EnsureTable leaves rs closed.
    if (!where.IsValid())
        return false;
    const QString sql = BuildSelect(where, sortField, descending, fields);
    if (sql.isEmpty())
        return false;
    rs.SetDatabase(Database());
    return rs.Open(sql, where.Values());
}

int CTableBase::FindRow(CADORecordset& rs, const QString& value) const
{
    if (!rs.IsOpen())
        return -1;
    // The quote is doubled so that a key holding one is still found.
    QString quoted = value;
    // O'Neil becomes O''Neil inside the quoted search criterion.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    rs.MoveFirst();
    if (!rs.FindFirst(QStringLiteral("%1='%2'").arg(GetFieldName(0), quoted)))
        return -1;
    const int position = rs.GetPosition();
    // The 1-based position becomes a 0-based row; a position that is not above 0 counts as not
    // found.
    return position > 0 ? position - 1 : -1;
}

namespace {
bool SodiumReady()
{
    // sodium_init runs once per process. When it fails, hashing returns empty text and only an
    // empty stored value can match.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QByteArray LegacyDigest(const QString& password)
{
    // The legacy form is the lowercase hex MD5 of the UTF-8 text, always 32 characters.
    return QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex();
}
} // namespace

QString PasswordDigest(const QString& password)
{
    // An empty password is stored as empty text, which PasswordMatches accepts for an empty typed
    // password.
    if (password.isEmpty() || !SodiumReady())
        return QString();
    const QByteArray bytes = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES] = {};
    // The result is a NUL-terminated text that carries the algorithm, its limits and the salt, so
    // checking it later needs nothing else.
    if (crypto_pwhash_str(hash, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QString();
    return QString::fromLatin1(hash);
}

bool PasswordIsLegacy(const QString& stored)
{
    // Exactly 32 hex digits in either case count as legacy; an Argon2 string never has that form.
    if (stored.size() != 32)
        return false;
    return std::all_of(stored.begin(), stored.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
    });
}

bool PasswordMatches(const QString& typed, const QString& stored)
{
    // This check runs before libsodium is needed, so empty passwords work even when sodium_init
    // failed.
    if (stored.isEmpty())
        return typed.isEmpty();
    if (!SodiumReady())
        return false;
    const QByteArray bytes = typed.toUtf8();
    if (PasswordIsLegacy(stored)) {
        const QByteArray wanted = stored.toLatin1().toLower();
        const QByteArray digest = LegacyDigest(typed);
        // The stored value is lowercased because LegacyDigest writes lowercase hex. Both sides are
        // 32 bytes, and sodium_memcmp takes the same time wherever they differ.
        return sodium_memcmp(wanted.constData(), digest.constData(), 32) == 0;
    }
    // A value that is neither legacy nor an Argon2 string never matches.
    if (!stored.startsWith(QLatin1String("$argon2")))
        return false;
    const QByteArray hash = stored.toLatin1();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}
