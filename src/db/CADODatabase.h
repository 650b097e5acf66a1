#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "IDbBackend.h"

#include <memory>

// One connection to the application's database behind the JET-style interface; the engine is its
// backend (SQLite unless another is given). Open() raises CADOException on failure; everything
// else reports through its result.
class CADODatabase
{
public:
    CADODatabase();
    explicit CADODatabase(std::unique_ptr<IDbBackend> backend);
    virtual ~CADODatabase();
    CADODatabase(const CADODatabase&) = delete;
    CADODatabase& operator=(const CADODatabase&) = delete;

    // The connection string names the file with "Data source = <path>"; an empty string reopens the last one.
    bool Open(const QString& connectionString = QString());
    // Opens the database at `path`, creating an empty one when there is none. False with the
    // reason in `error` (for the message the caller shows); never raises.
    bool OpenFile(const QString& path, QString& error);
    // What differs between engines: type names, case-blind comparison, upsert, paging.
    const IDbBackend& Backend() const { return *m_pBackend; }
    bool IsOpen() const;
    void Close();
    bool GetTableNames(QStringList& names) const;
    // Whether a table or view of that name exists (without regard to letter case); the names are
    // read once per connection and kept (on a server, read again for a name not known yet: another PC may have made
    // it).
    bool TableExists(const QString& name);
    // Runs a CREATE TABLE statement and remembers the new name.
    bool CreateTable(const QString& name, const QString& statement);
    // Drops the cache of table names, so the next TableExists reads them again (after a rollback).
    void ForgetTableNames() { m_tableNames.clear(); }
    // A transaction on this connection. Begin gives false when one is already open (the caller's
    // statements then belong to it, as on engines that refuse a nested BEGIN) or cannot start.
    bool BeginTransaction();
    // A transaction that holds `names` (any letter case) until Commit or Rollback: another
    // connection (another PC) starting one for any of them waits, then sees what this one committed.
    bool BeginHolding(const QStringList& names);
    bool Commit();
    void Rollback();
    // Runs one statement with bound values; false (with a warning) when it fails.
    bool Execute(const QString& statement, const QVariantList& params = {});
    // Changes when another connection (another process or tool) commits to the database; 0 when it
    // cannot be read.
    qint64 DataVersion() const;
    QString GetLastErrorText() const { return m_strLastErrorText; }
    QString GetErrorDescription() const { return m_strErrorDescription; }
    int GetLastError() const { return m_hrLastError; }

    // The Qt connection used by recordsets and commands on this database.
    QSqlDatabase Connection() const;
    // Reads a whole result through the backend's fast way; Unavailable when there is none (or it is
    // switched off), and readers go through Qt's driver.
    IDbBackend::ERead BulkRead(const QString& sql, const QVariantList& params, IDbBackend::SResult& result);
    // Whether BulkRead has a fast way here.
    bool DirectReads() const;
    void SetDirectReads(bool on) { m_bDirectReads = on; }
    // A number that changes at every Open and every statement that may write through this layer, and
    // is never the same for two databases: what is worked out from the data stays valid while it stays.
    quint64 ChangeStamp() const { return m_nChangeStamp; }
    void NoteChange();
    static QString DataSourceOf(const QString& connectionString);
    // The connection string of the last Open.
    QString ConnectionString() const { return m_strConnectionString; }
    // Which PC this connection speaks for, where a database is shared by several: what belongs to
    // one PC (its settings) is kept apart under it. Empty when nobody said.
    QString PcId() const { return m_strPcId; }
    void SetPcId(const QString& id) { m_strPcId = id; }

private:
    void Fail(const QString& description, int code);

    QString m_strConnectionName;
    QString m_strConnectionString;
    QString m_strLastErrorText;
    QString m_strErrorDescription;
    QString m_strPcId;
    int m_hrLastError = 0;
    int m_nConnectTimeout = 0;
    bool m_bOpen = false;
    quint64 m_nChangeStamp = 0;
    bool m_bDirectReads = true;
    bool m_bInTransaction = false;
    QHash<QString, QString> m_tableNames;
    std::unique_ptr<IDbBackend> m_pBackend;
};
