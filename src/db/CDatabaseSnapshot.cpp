#include "CDatabaseSnapshot.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <memory>

namespace {
struct SDbCloser
{
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, SDbCloser>;

DbPtr OpenDb(const QString& path, int flags, QString& why)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK) {
        why = raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QString::fromUtf8(sqlite3_errstr(rc));
        return nullptr;
    }
    sqlite3_busy_timeout(raw, 5000);
    return db;
}

QString ErrorText(int rc)
{
    return QString::fromUtf8(sqlite3_errstr(rc));
}
} // namespace

CDatabaseSnapshot::~CDatabaseSnapshot()
{
    Close();
}

void CDatabaseSnapshot::Close()
{
    if (m_pDb)
        sqlite3_close_v2(m_pDb);
    m_pDb = nullptr;
}

bool CDatabaseSnapshot::Open(const QString& path)
{
    Close();
    m_strError.clear();
    // With no write-ahead log beside it (no program has it open), SQLite would leave a new -wal and
    // -shm behind a read-only connection; a read-write one removes them again when it closes, and
    // query_only refuses every change. Where a log exists it is the program's: a read-only
    // connection leaves it alone.
    DbPtr db;
    if (!QFileInfo::exists(path + QStringLiteral("-wal"))) {
        db = OpenDb(path, SQLITE_OPEN_READWRITE, m_strError);
        if (db && sqlite3_exec(db.get(), "PRAGMA query_only=1", nullptr, nullptr, nullptr) != SQLITE_OK)
            db.reset();
    }
    if (!db)
        db = OpenDb(path, SQLITE_OPEN_READONLY, m_strError);
    if (!db)
        return false;
    m_strError.clear();
    m_pDb = db.release();
    return true;
}

QString CDatabaseSnapshot::Get(const QString& key, const QString& def) const
{
    sqlite3_stmt* stmt = nullptr;
    if (!m_pDb || sqlite3_prepare_v2(m_pDb, "SELECT [Info] FROM [SysParam] WHERE [ID] = ? COLLATE NOCASE", -1, &stmt,
                                     nullptr) != SQLITE_OK)
        return def;
    QString value = def;
    const QByteArray id = key.toLower().toUtf8();
    sqlite3_bind_text(stmt, 1, id.constData(), int(id.size()), SQLITE_STATIC);
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return value;
}

CDatabaseSnapshot::ECopy CDatabaseSnapshot::CopyTo(const QString& target)
{
    m_strError.clear();
    if (!m_pDb)
        return ECopy::Failed;
    DbPtr to = OpenDb(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, m_strError);
    if (!to)
        return ECopy::Failed;
    sqlite3_backup* backup = sqlite3_backup_init(to.get(), "main", m_pDb, "main");
    if (!backup) {
        m_strError = QString::fromUtf8(sqlite3_errmsg(to.get()));
        return ECopy::Failed;
    }
    // All pages in one step: one read transaction, so the copy is one consistent state. In WAL mode
    // it does not hold up the program's writers.
    int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE)
        rc = sqlite3_errcode(to.get());
    if (rc == SQLITE_OK || rc == SQLITE_DONE) {
        // The copy stands alone: a rollback journal instead of WAL, so it can be read from a
        // read-only disk and restored as a single file.
        rc = sqlite3_exec(to.get(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_FULL)
        return ECopy::Full;
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        m_strError = ErrorText(rc);
        return ECopy::Failed;
    }
    return ECopy::Ok;
}

QStringList CDatabaseSnapshot::IntegrityProblems(const QString& path)
{
    QString why;
    // immutable=1: no journal, no lock files, nothing written next to the file.
    const QString uri = QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()) + QStringLiteral("?immutable=1");
    DbPtr db = OpenDb(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, why);
    if (!db)
        return {why};
    QStringList problems;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &stmt, nullptr) != SQLITE_OK)
        return {QString::fromUtf8(sqlite3_errmsg(db.get()))};
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        if (line != QLatin1String("ok"))
            problems.append(line);
    }
    if (rc != SQLITE_DONE)
        problems.append(QString::fromUtf8(sqlite3_errmsg(db.get())));
    sqlite3_finalize(stmt);
    return problems;
}
