#include "CPgBackend.h"

#include "CJetSql.h"
#include "CPgUri.h"
#include "CStandardSql.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QUuid>

namespace {
// Every PC takes it before looking at the schema, so one upgrades while the others wait.
constexpr qint64 kSchemaLock = 0x51756c6c6d61726bLL;
const QString kHiddenRowId = QStringLiteral("qm_rowid");
const QString kChannel = QStringLiteral("quillmark_change");

// The tables whose changes other PCs hear of: the key, the name and what else a window shows.
struct SWatched
{
    const char* table;
    const char* kind;
    const char* key;
    const char* detail;
    const char* extra;
};
const SWatched kWatched[] = {
    {"patient", "patient", "id", "name", "binddevice"},
    {"deviceinfo", "camera", "code", "name", "code"},
};

QString WatchStatement(const SWatched& w)
{
    return QStringLiteral("CREATE OR REPLACE TRIGGER qm_watch AFTER INSERT OR UPDATE OR DELETE ON \"%1\" FOR EACH "
                          "ROW EXECUTE FUNCTION qm_note_change('%2', '%3', '%4', '%5')")
        .arg(QLatin1String(w.table), QLatin1String(w.kind), QLatin1String(w.key), QLatin1String(w.detail),
             QLatin1String(w.extra));
}

bool Run(QSqlDatabase& db, const QString& sql, QSqlError& error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    error = q.lastError();
    return false;
}
} // namespace

QString CPgBackend::DriverName() const
{
    return QStringLiteral("QPSQL");
}

bool CPgBackend::CreateIfMissing(const QString& location, QString& error) const
{
    // The database on the server is made by its administrator; only the address is checked here.
    CPgUri uri;
    return uri.Parse(location, error);
}

bool CPgBackend::Connect(QSqlDatabase& db, const QString& location, QString& failure, QSqlError& error)
{
    Disconnect();
    CPgUri uri;
    if (!uri.Parse(location, failure))
        return false;
    if (!uri.Host().isEmpty())
        db.setHostName(uri.Host());
    db.setPort(uri.Port());
    if (!uri.User().isEmpty())
        db.setUserName(uri.User());
    db.setDatabaseName(uri.Database());
    // A server that does not answer is reported within seconds, not after the system's TCP timeout.
    // A server gone from the network is noticed within seconds as well (keep-alives, send timeout).
    QStringList options{QStringLiteral("connect_timeout=5"),  QStringLiteral("application_name=quillmark"),
                        QStringLiteral("keepalives_idle=5"),  QStringLiteral("keepalives_interval=2"),
                        QStringLiteral("keepalives_count=2"), QStringLiteral("tcp_user_timeout=6000")};
    options += uri.Options();
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!db.open()) {
        error = db.lastError();
        return false;
    }
    QSqlError setup;
    // The connection's name in the changes it makes: other PCs act on them, this one knows its own.
    m_strOrigin = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (Run(db, QStringLiteral("SET client_min_messages TO warning"), setup) &&
        Run(db, QStringLiteral("SET quillmark.origin TO '%1'").arg(m_strOrigin), setup) &&
        SetUpSchema(db, failure, setup))
        return true;
    if (failure.isEmpty())
        error = setup;
    db.close();
    return false;
}

bool CPgBackend::SetUpSchema(QSqlDatabase& db, QString& failure, QSqlError& error)
{
    if (!db.transaction()) {
        error = db.lastError();
        return false;
    }
    const auto fail = [&db]() {
        db.rollback();
        return false;
    };
    if (!Run(db, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kSchemaLock), error) ||
        !Run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS qm_schema (version integer NOT NULL)"), error))
        return fail();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT coalesce(max(version), 0) FROM qm_schema")) || !q.next()) {
        error = q.lastError();
        return fail();
    }
    const int found = q.value(0).toInt();
    q.finish();
    if (found > kSchemaVersion) {
        failure = QStringLiteral("The practice server's database was set up by a newer Quillmark (schema %1; this "
                                 "program knows schema %2). Install the newer Quillmark on this PC.")
                      .arg(found)
                      .arg(kSchemaVersion);
        return fail();
    }
    // All steps and the new number commit together: a PC that fails halfway leaves the old schema.
    for (int version = found + 1; version <= kSchemaVersion; ++version) {
        if (!Upgrade(db, version, error))
            return fail();
    }
    // Tables made by an older program, or before the watch existed, are watched too.
    for (const SWatched& w : kWatched) {
        QSqlQuery exists(db);
        if (!exists.exec(QStringLiteral("SELECT to_regclass('\"%1\"') IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
                                        "pg_trigger WHERE tgname = 'qm_watch' AND tgrelid = to_regclass('\"%1\"'))")
                             .arg(QLatin1String(w.table))) ||
            !exists.next()) {
            error = exists.lastError();
            return fail();
        }
        if (exists.value(0).toBool() && !Run(db, WatchStatement(w), error))
            return fail();
    }
    // A PC away for longer than a day reads the whole lists again anyway: older changes can go.
    if (!Run(db, QStringLiteral("DELETE FROM qm_change WHERE at < now() - interval '1 day'"), error))
        return fail();
    if (found < kSchemaVersion &&
        (!Run(db, QStringLiteral("DELETE FROM qm_schema"), error) ||
         !Run(db, QStringLiteral("INSERT INTO qm_schema (version) VALUES (%1)").arg(kSchemaVersion), error)))
        return fail();
    if (!db.commit()) {
        error = db.lastError();
        return fail();
    }
    return true;
}

bool CPgBackend::Upgrade(QSqlDatabase& db, int version, QSqlError& error)
{
    switch (version) {
    case 1:
        // citext: text that compares without regard to letter case, as the tables expect.
        // qm_counter: numbers handed out by the server, so two PCs never make the same one.
        // qm_change: what changed, numbered, for the PCs that listen and for those catching up after
        // a lost connection; every new row wakes the listeners once per transaction.
        return Run(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"), error) &&
               Run(db,
                   QStringLiteral("CREATE TABLE IF NOT EXISTS qm_counter (series text PRIMARY KEY, n bigint NOT NULL)"),
                   error) &&
               Run(db,
                   QStringLiteral("CREATE TABLE IF NOT EXISTS qm_change (seq bigserial PRIMARY KEY, at timestamptz "
                                  "NOT NULL DEFAULT now(), origin text, kind text NOT NULL, op text NOT NULL, key "
                                  "text, detail text, extra text)"),
                   error) &&
               Run(db,
                   QStringLiteral("CREATE OR REPLACE FUNCTION qm_notify() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                  "BEGIN PERFORM pg_notify('%1', ''); RETURN NULL; END $$")
                       .arg(kChannel),
                   error) &&
               Run(db,
                   QStringLiteral("CREATE OR REPLACE TRIGGER qm_notify AFTER INSERT ON qm_change FOR EACH "
                                  "STATEMENT EXECUTE FUNCTION qm_notify()"),
                   error) &&
               Run(db,
                   QStringLiteral("CREATE OR REPLACE FUNCTION qm_note_change() RETURNS trigger LANGUAGE plpgsql "
                                  "AS $$ DECLARE r jsonb; BEGIN "
                                  "IF current_setting('quillmark.quiet', true) = 'on' THEN RETURN NULL; END IF; "
                                  "IF TG_OP = 'DELETE' THEN r := to_jsonb(OLD); ELSE r := to_jsonb(NEW); END IF; "
                                  "INSERT INTO qm_change (origin, kind, op, key, detail, extra) VALUES "
                                  "(current_setting('quillmark.origin', true), TG_ARGV[0], TG_OP, r->>TG_ARGV[1], "
                                  "r->>TG_ARGV[2], r->>TG_ARGV[3]); RETURN NULL; END $$"),
                   error);
    default:
        return false;
    }
}

QStringList CPgBackend::WatchTable(const QString& table)
{
    for (const SWatched& w : kWatched) {
        if (table.compare(QLatin1String(w.table), Qt::CaseInsensitive) == 0)
            return {WatchStatement(w)};
    }
    return {};
}

void CPgBackend::Disconnect()
{
    m_baseTables.clear();
    m_strSnapshot.clear();
}

bool CPgBackend::TableNames(const QSqlDatabase& db, QStringList& names) const
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                               "current_schema() AND table_name NOT LIKE 'qm\\_%' ESCAPE '\\'")))
        return false;
    names.clear();
    while (q.next())
        names.append(q.value(0).toString());
    return true;
}

bool CPgBackend::IsBaseTable(const QSqlDatabase& db, const QString& name) const
{
    const QString key = name.toLower();
    if (m_baseTables.contains(key))
        return true;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() AND "
                             "table_type = 'BASE TABLE' AND lower(table_name) = ?"));
    q.addBindValue(key);
    if (!q.exec() || !q.next())
        return false;
    // A table stays a table: asked before every recordset, it is read from the server once.
    m_baseTables.insert(key);
    return true;
}

QString CPgBackend::ColumnDef(EColumn kind, const QString& column, int size) const
{
    switch (kind) {
    case EColumn::Text:
        return QStringLiteral("%1 citext CHECK (char_length(%1) <= %2)").arg(column).arg(size);
    case EColumn::Memo:
        return column + QStringLiteral(" citext");
    case EColumn::Int:
        return column + QStringLiteral(" bigint");
    case EColumn::Date:
        // Written as "yyyy-MM-dd HH:mm:ss", so the text's order is the time's.
        return column + QStringLiteral(" text COLLATE \"C\"");
    }
    return column;
}

QString CPgBackend::QuoteNames(const QString& statement)
{
    QString out;
    out.reserve(statement.size() + 16);
    QChar quote;
    for (qsizetype i = 0; i < statement.size(); ++i) {
        const QChar c = statement.at(i);
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = statement.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0) {
                out += statement.mid(i);
                break;
            }
            out += QLatin1Char('"') + statement.mid(i + 1, end - i - 1).toLower() + QLatin1Char('"');
            i = end;
        } else {
            out += c;
        }
    }
    return out;
}

QString CPgBackend::Translate(const QString& statement) const
{
    QString sql = CJetSql::Translate(statement, *this);
    if (sql.startsWith(QLatin1String("create table"), Qt::CaseInsensitive)) {
        // Constraint names are one name space per schema on the server; its own names are unique.
        static const QRegularExpression named(QStringLiteral(R"(\bCONSTRAINT\s+\[[^\]]*\]\s+)"),
                                              QRegularExpression::CaseInsensitiveOption);
        sql.remove(named);
        while (sql.endsWith(QLatin1Char(';')) || sql.endsWith(QLatin1Char(' ')))
            sql.chop(1);
        const qsizetype close = sql.lastIndexOf(QLatin1Char(')'));
        if (close > 0)
            sql.insert(close, QStringLiteral(", %1 bigserial NOT NULL UNIQUE").arg(kHiddenRowId));
    }
    return QuoteNames(sql);
}

QString CPgBackend::CaseBlind(const QString& column, const QString& op) const
{
    return QStringLiteral("lower(%1)%2lower(?)").arg(column, op);
}

QString CPgBackend::Upsert(const QString& table, const QString& key, const QStringList& columns) const
{
    return CStandardSql::Upsert(table, key, columns);
}

QString CPgBackend::Page(int count, int skip) const
{
    return CStandardSql::Page(count, skip);
}

QString CPgBackend::RowId() const
{
    return kHiddenRowId;
}

QString CPgBackend::ChangeChannel() const
{
    return kChannel;
}

QString CPgBackend::Origin() const
{
    return m_strOrigin;
}

QStringList CPgBackend::AfterCreateTable(const QString& table) const
{
    return WatchTable(table);
}

bool CPgBackend::SharedByPCs() const
{
    return true;
}

qint64 CPgBackend::NextNumber(const QSqlDatabase& db, const QString& series, qint64 atLeast) const
{
    // One statement on the server: two PCs asking at once wait for each other on the series' row.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO qm_counter (series, n) VALUES (?, ?) ON CONFLICT (series) DO UPDATE SET "
                             "n = greatest(qm_counter.n + 1, excluded.n) RETURNING n"));
    q.addBindValue(series);
    q.addBindValue(atLeast);
    return q.exec() && q.next() ? q.value(0).toLongLong() : 0;
}

bool CPgBackend::BeginHolding(QSqlDatabase& db, const QStringList& names) const
{
    if (!db.transaction())
        return false;
    // Each name's row in qm_counter, made or changed by one statement, stays locked by this
    // transaction: a second one for the same name waits at this statement until the first ends.
    // Taken in the order given, so two transactions never wait for each other in a circle.
    QSqlQuery hold(db);
    hold.prepare(QStringLiteral("INSERT INTO qm_counter (series, n) VALUES (?, 0) ON CONFLICT (series) DO UPDATE SET "
                                "n = qm_counter.n + 1"));
    for (const QString& name : names) {
        hold.addBindValue(QString(QStringLiteral("hold:") + name));
        if (!hold.exec()) {
            db.rollback();
            return false;
        }
    }
    return true;
}

QString CPgBackend::InsertReturning() const
{
    return QStringLiteral(" RETURNING ") + kHiddenRowId;
}

qint64 CPgBackend::DataVersion(const QSqlDatabase& db)
{
    // The snapshot lists the transactions running and the next one to come: it differs as soon as
    // any transaction on the server has committed.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT pg_current_snapshot()::text")) || !q.next())
        return 0;
    const QString snapshot = q.value(0).toString();
    if (snapshot != m_strSnapshot) {
        m_strSnapshot = snapshot;
        ++m_nVersion;
    }
    return m_nVersion;
}

IDbBackend::ERead CPgBackend::BulkRead(const QSqlDatabase&, const QString&, const QVariantList&, SResult&)
{
    return ERead::Unavailable;
}

bool CPgBackend::CanBulkRead(const QSqlDatabase&) const
{
    return false;
}
