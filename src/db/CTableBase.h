#pragma once

#include "CSqlCondition.h"

#include <QList>
#include <QString>

class CADODatabase;
class CADORecordset;

// Base of the table classes: a table object names one table of the database, knows its fields by
// number (field 0 is the primary key), creates the table on first use, and is at the same time the
// in-memory record of one row. It works on the database it was given.
class CTableBase
{
public:
    explicit CTableBase(CADODatabase& db) : m_db(&db) {}
    CTableBase(const CTableBase&) = default;
    CTableBase& operator=(const CTableBase&) = default;
    virtual ~CTableBase();

    virtual QString GetTableName() const { return m_strTableName; }
    // True when the table exists or has just been created (together with its default rows and indexes).
    virtual bool EnsureTable(bool create = true);
    // The column name of a field number; empty for a number past the last field.
    virtual QString GetFieldName(int field) const = 0;
    // The complete CREATE TABLE statement in the JET form (CJetSql maps it to the store).
    virtual QString GetCreateSql() const = 0;
    // Runs once right after the table was created, in the same transaction; false undoes the creation.
    virtual bool OnTableCreated() { return true; }
    virtual void Clear() {}

    // Closes `rs` and opens it on "Select <fields> From [<table>] WHERE <condition> Order By ...".
    // A negative sort field gives no order clause; the field list ends at the first number past the
    // last field, and an empty list is refused.
    bool OpenSelect(CADORecordset& rs, const CSqlCondition& where, int sortField, bool descending,
                    const QList<int>& fields);
    // The 0-based row, in the recordset's current order, of the first row whose field 0 equals `value`
    // (without regard to letter case); -1 when there is none or the recordset is not open.
    int FindRow(CADORecordset& rs, const QString& value) const;

    // The statement OpenSelect runs, for the same arguments; empty when the field list is empty.
    QString BuildSelect(const CSqlCondition& where, int sortField, bool descending, const QList<int>& fields) const;

    // The table's database; null when it is not open.
    CADODatabase* Database() const;

protected:
    QString TextFieldDef(int field, int size, bool notNull = false) const;
    QString MemoFieldDef(int field) const;
    QString IntFieldDef(int field) const;
    QString DateFieldDef(int field) const;

    QString m_strTableName;

private:
    CADODatabase* m_db;
};

// The text stored for a password: an Argon2id hash string (salted, slow), or an empty text for an
// empty password. An empty result for a non-empty password means hashing failed (out of memory).
QString PasswordDigest(const QString& password);
// Whether a typed password matches a stored value: an Argon2id string, or a legacy 32-digit
// hexadecimal MD5 of the text. An empty stored value matches only an empty typed password.
bool PasswordMatches(const QString& typed, const QString& stored);
// True for a legacy MD5 value, which the login replaces by PasswordDigest after a successful check.
bool PasswordIsLegacy(const QString& stored);
