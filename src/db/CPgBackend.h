#pragma once

#include "IDbBackend.h"

#include <QSet>

// The practice server: PostgreSQL through Qt's QPSQL driver, at a libpq address (CPgUri). The
// program's statements are mapped to it: bracketed names become quoted lower-case names, text
// columns are citext (compared without regard to letter case, their size checked), and every table
// gets a hidden serial column standing for SQLite's rowid. The connection sets the schema up: a
// version row, upgrades in one transaction under a lock shared by every PC, and a refusal when the
// server's schema is newer than this program.
class CPgBackend : public IDbBackend
{
public:
    // The schema this program writes; a server with a larger number is refused.
    static constexpr int kSchemaVersion = 1;

    QString DriverName() const override;
    bool CreateIfMissing(const QString& location, QString& error) const override;
    bool Connect(QSqlDatabase& db, const QString& location, QString& failure, QSqlError& error) override;
    void Disconnect() override;
    bool TableNames(const QSqlDatabase& db, QStringList& names) const override;
    bool IsBaseTable(const QSqlDatabase& db, const QString& name) const override;

    QString ColumnDef(EColumn kind, const QString& column, int size) const override;
    QString Translate(const QString& statement) const override;
    QString CaseBlind(const QString& column, const QString& op) const override;
    QString Upsert(const QString& table, const QString& key, const QStringList& columns) const override;
    QString Page(int count, int skip = 0) const override;
    QString RowId() const override;
    QString InsertReturning() const override;
    bool SharedByPCs() const override;
    QString Origin() const override;
    QString ChangeChannel() const override;
    QStringList AfterCreateTable(const QString& table) const override;
    qint64 NextNumber(const QSqlDatabase& db, const QString& series, qint64 atLeast) const override;
    bool BeginHolding(QSqlDatabase& db, const QStringList& names) const override;

    // Changes whenever the server's set of committed transactions does.
    qint64 DataVersion(const QSqlDatabase& db) override;
    ERead BulkRead(const QSqlDatabase& db, const QString& sql, const QVariantList& params, SResult& result) override;
    bool CanBulkRead(const QSqlDatabase& db) const override;

    // Bracketed names outside string literals as quoted lower-case names.
    static QString QuoteNames(const QString& statement);
    // The statements that make the server note every change of `table` in qm_change, for the
    // tables other PCs show (patients, camera names); empty for the others.
    static QStringList WatchTable(const QString& table);

private:
    bool SetUpSchema(QSqlDatabase& db, QString& failure, QSqlError& error);
    bool Upgrade(QSqlDatabase& db, int version, QSqlError& error);

    mutable QSet<QString> m_baseTables;
    QString m_strOrigin;
    QString m_strSnapshot;
    qint64 m_nVersion = 1;
};
