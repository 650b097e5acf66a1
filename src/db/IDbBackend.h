#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariantList>

// What differs between the database engines the tables can live in. The tables write their
// statements in one form (bracketed names, "text (n)", "Memo", "Int", "Date", "TOP n"; see CJetSql)
// and ask the backend for the few things that have no common form. One backend object serves one
// connection (CADODatabase owns it), so it may keep what it prepared on that connection.
// A new engine is one class implementing this, plus its row in the backend table tests.
class IDbBackend
{
public:
    enum class EColumn
    {
        Text, // text of at most `size` characters, compared without regard to letter case
        Memo, // text of any length, compared without regard to letter case
        Int,
        Date
    };
    // A whole result read in one go.
    struct SResult
    {
        QStringList columns;
        QList<QVariantList> rows;
        QString error;
        int code = 0;
    };
    enum class ERead
    {
        Read,
        Failed,     // the statement ran and failed (error in the result)
        Unavailable // not this way: read through Qt's driver instead
    };

    virtual ~IDbBackend() = default;

    // Qt's driver for the engine; also the source named in error reports.
    virtual QString DriverName() const = 0;
    // Makes an empty database at `location` when there is none; false with the reason in `error`.
    virtual bool CreateIfMissing(const QString& location, QString& error) const = 0;
    // Opens `db` (made with DriverName()) on `location` and sets the session up. False with either
    // `failure` (a reason of ours) or the driver's `error`; `db` is closed again then.
    virtual bool Connect(QSqlDatabase& db, const QString& location, QString& failure, QSqlError& error) = 0;
    // The connection is about to close: drop everything prepared on it.
    virtual void Disconnect() = 0;
    // The names of the tables and views (without the engine's own).
    virtual bool TableNames(const QSqlDatabase& db, QStringList& names) const = 0;
    // Whether `name` (any letter case) is a table, whose rows can be changed, rather than a view.
    virtual bool IsBaseTable(const QSqlDatabase& db, const QString& name) const = 0;

    // Type names: the definition of a column of the given kind (`column` is bracketed).
    virtual QString ColumnDef(EColumn kind, const QString& column, int size) const = 0;
    // The program's statement form in the engine's words.
    virtual QString Translate(const QString& statement) const = 0;
    // "column op ?" comparing text without regard to letter case, whatever the column's declaration.
    virtual QString CaseBlind(const QString& column, const QString& op) const = 0;
    // A statement taking the key and then `columns`' values that adds the row or, when the key is
    // there, changes it.
    virtual QString Upsert(const QString& table, const QString& key, const QStringList& columns) const = 0;
    // The clause that ends a query to keep `count` rows after skipping `skip`.
    virtual QString Page(int count, int skip = 0) const = 0;
    // A column every table row has that names the row for a later change; larger for later rows.
    virtual QString RowId() const = 0;
    // What ends an INSERT so that it returns the new row's RowId(); empty when the driver's last
    // insert id is that value.
    virtual QString InsertReturning() const = 0;

    // Whether several PCs work on this database at once (a server), rather than this PC alone.
    virtual bool SharedByPCs() const = 0;
    // This connection's name in the changes it makes, so it can tell its own from other PCs'; empty
    // where the database is not shared.
    virtual QString Origin() const = 0;
    // The notification the engine raises when another connection noted a change; empty when none.
    virtual QString ChangeChannel() const = 0;
    // Statements that run right after CREATE TABLE of `table` (in its transaction).
    virtual QStringList AfterCreateTable(const QString& table) const = 0;
    // A number of `series` that no other connection is given: at least `atLeast` and above every
    // number handed out for the series before; 0 when it cannot be had.
    virtual qint64 NextNumber(const QSqlDatabase& db, const QString& series, qint64 atLeast) const = 0;
    // Starts a transaction on `db` that holds `names` (lower-cased, in order) until it ends: another
    // connection starting one for any of them waits until then, and then reads what this one
    // wrote. An engine with one writer at a time holds the whole database instead. False when
    // neither the transaction nor the names can be had.
    virtual bool BeginHolding(QSqlDatabase& db, const QStringList& names) const = 0;

    // A number that changes when another connection commits to the database; 0 when unknown.
    virtual qint64 DataVersion(const QSqlDatabase& db) = 0;
    // Reads a whole SELECT faster than Qt's driver would, with the same values; Unavailable when
    // there is no faster way for this statement or these values.
    virtual ERead BulkRead(const QSqlDatabase& db, const QString& sql, const QVariantList& params, SResult& result) = 0;
    // Whether BulkRead can be used on `db` at all.
    virtual bool CanBulkRead(const QSqlDatabase& db) const = 0;
};
