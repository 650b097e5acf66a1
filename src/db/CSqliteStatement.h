#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

// A statement run straight on the SQLite connection behind a Qt connection, for reading large results
// without the driver's per-value overhead. Values come out and go in exactly as Qt's SQLite driver
// makes and binds them, so a caller may use either way and see the same result.
class CSqliteStatement
{
public:
    explicit CSqliteStatement(sqlite3* db);
    ~CSqliteStatement();
    CSqliteStatement(const CSqliteStatement&) = delete;
    CSqliteStatement& operator=(const CSqliteStatement&) = delete;

    // The SQLite connection of `db`, or nullptr when its driver does not run on the SQLite library this
    // program is linked with (a driver with its own copy of SQLite must never be handed our calls).
    static sqlite3* HandleOf(const QSqlDatabase& db);

    bool Prepare(const QString& sql);
    // False when a value has a type this class does not bind the way Qt does; nothing is run then.
    bool Bind(const QVariantList& params);

    enum EStep
    {
        Row,
        Done,
        Failed
    };
    EStep Step();
    // Makes a prepared statement ready to run again (its values stay bound).
    void Reset();

    int ColumnCount() const;
    QString ColumnName(int column) const;
    QVariant Value(int column) const;
    qint64 Int64(int column) const;

    QString ErrorText() const;
    int ErrorCode() const;

private:
    sqlite3* m_pDb = nullptr;
    sqlite3_stmt* m_pStmt = nullptr;
};
