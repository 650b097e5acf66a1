#pragma once

#include "IDbBackend.h"

#include <memory>

struct sqlite3;
class CSqliteStatement;

// The database in one SQLite file, in WAL mode with full sync. Text columns compare without
// regard to letter case and refuse text longer than their declared size. Large results are read
// straight through SQLite (CSqliteStatement) when Qt's driver runs on the same library.
class CSqliteBackend : public IDbBackend
{
public:
    CSqliteBackend();
    ~CSqliteBackend() override;
    CSqliteBackend(const CSqliteBackend&) = delete;
    CSqliteBackend& operator=(const CSqliteBackend&) = delete;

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

    // PRAGMA data_version.
    qint64 DataVersion(const QSqlDatabase& db) override;
    ERead BulkRead(const QSqlDatabase& db, const QString& sql, const QVariantList& params, SResult& result) override;
    bool CanBulkRead(const QSqlDatabase& db) const override;

    // The name of a network file system by its statfs magic number (NFS, SMB, CIFS, FUSE); empty
    // for a local one. SQLite's locks and WAL are not safe there.
    static QString NetworkFileSystem(quint64 magic);
    // Why the database file at `path` must not be opened there; empty when its folder is local.
    static QString RefuseNetworkFolder(const QString& path);

private:
    // Prepared once: the photo service asks it before every request.
    std::unique_ptr<CSqliteStatement> m_pDataVersion;
    sqlite3* m_pDataVersionDb = nullptr;
};
