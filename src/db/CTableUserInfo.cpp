/*
 * Keeps the user-account table and one account's fields in memory. Load fills the m_str members
 * and m_nFlag from the single row that has a given code, while Add and Modify write them back,
 * first turning a clear m_strPassword into PasswordDigest. When the table is first made,
 * OnTableCreated inserts the administrator row with the code and password from GetDefaultAccount.
 * Each lookup calls EnsureTable(true) first and finds rows by code through SelectByCode, with the
 * code bound as a parameter. Delete refuses a row whose flag is FlagAdmin.
 */
#include "CTableUserInfo.h"

#include "CADODatabase.h"
#include "CADORecordset.h"
#include "CSettings.h"

namespace {
// The built-in administrator password when the setting has never been changed.
const char* const kAdminDefaultPassword = "888";
const char* const kAdminCode = "Admin";
const char* const kAdminName = "Adminstrator";
} // namespace

CTableUserInfo::CTableUserInfo(CADODatabase& db) : CTableBase(db)
{
    m_strTableName = QStringLiteral("UserInfo");
}

// Maps an EField value to its column name; any value outside the enum gives an empty name.
QString CTableUserInfo::GetFieldName(int field) const
{
    switch (field) {
    case FieldCode:
        return QStringLiteral("Code");
    case FieldName:
        return QStringLiteral("Name");
    case FieldPassword:
        return QStringLiteral("Password");
    case FieldHint:
        return QStringLiteral("Hint");
    case FieldFlag:
        return QStringLiteral("Flag");
    default:
        return QString();
    }
}

// The primary key on Code means an insert that reuses an existing code fails.
QString CTableUserInfo::GetCreateSql() const
{
    // An Argon2id string needs about 100 characters, so the password column is wider than an MD5.
    return QStringLiteral("CREATE TABLE %1(%2,%3,%4,%5,%6, CONSTRAINT [Index1] PRIMARY KEY ([%7]));")
        .arg(GetTableName(), TextFieldDef(FieldCode, 50, true), TextFieldDef(FieldName, 250, true),
             TextFieldDef(FieldPassword, 128), TextFieldDef(FieldHint, 250), IntFieldDef(FieldFlag),
             GetFieldName(FieldCode));
}

// A null Database() or a failed hash means no administrator row is inserted. The Hint column is
// left out of the insert.
bool CTableUserInfo::OnTableCreated()
{
    CADODatabase* db = Database();
    if (!db)
        return false;
    QString code, password;
    GetDefaultAccount(*db, code, password);
    const QString digest = PasswordDigest(password);
    // Never an administrator without a password because hashing failed.
    if (digest.isEmpty() && !password.isEmpty())
        return false;
    // An empty digest is bound as a null QVariant, so the password column holds NULL rather than
    // empty text.
    return db->Execute(
        QStringLiteral("INSERT INTO [%1]([%2],[%3],[%4],[%5]) VALUES(?,?,?,?);")
            .arg(GetTableName(), GetFieldName(FieldCode), GetFieldName(FieldName), GetFieldName(FieldPassword),
                 GetFieldName(FieldFlag)),
        {code, QString::fromLatin1(kAdminName), digest.isEmpty() ? QVariant() : digest, static_cast<int>(FlagAdmin)});
}

// Resets the record to a blank ordinary account. Load calls it only after its query has matched a
// row.
void CTableUserInfo::Clear()
{
    m_strCode.clear();
    m_strName.clear();
    m_strPassword.clear();
    m_strHint.clear();
    m_nFlag = FlagUser;
}

QString CTableUserInfo::SelectByCode(const QString& columns) const
{
    return QStringLiteral("Select %1 From [%2] Where [%3]=?").arg(columns, GetTableName(), GetFieldName(FieldCode));
}

bool CTableUserInfo::Exists()
{
    // The early true makes a caller treat an unusable table or an empty code as taken and refuse
    // to save.
    if (!EnsureTable(true) || m_strCode.isEmpty())
        return true;
    CADORecordset rs(Database());
    // Only the Code column is read; the answer is whether any row matched.
    if (!rs.Open(SelectByCode(QLatin1Char('[') + GetFieldName(FieldCode) + QLatin1Char(']')), {m_strCode}))
        return false;
    return rs.GetRecordCount() > 0;
}

bool CTableUserInfo::Load(const QString& code)
{
    if (!EnsureTable(true) || code.isEmpty())
        return false;
    CADORecordset rs(Database());
    // Exactly one row must match. A failed Load returns before Clear, so it leaves the previous
    // values in place.
    if (!rs.Open(SelectByCode(QStringLiteral("*")), {code}) || rs.GetRecordCount() != 1)
        return false;
    Clear();
    rs.GetFieldValue(GetFieldName(FieldCode), m_strCode);
    rs.GetFieldValue(GetFieldName(FieldName), m_strName);
    rs.GetFieldValue(GetFieldName(FieldPassword), m_strPassword);
    rs.GetFieldValue(GetFieldName(FieldHint), m_strHint);
    rs.GetFieldValue(GetFieldName(FieldFlag), m_nFlag);
    return true;
}

bool CTableUserInfo::Add()
{
    if (!EnsureTable(true) || m_strCode.isEmpty() || m_strName.isEmpty())
        return false;
    const QString digest = PasswordDigest(m_strPassword);
    if (digest.isEmpty() && !m_strPassword.isEmpty())
        return false;
    CADORecordset rs(Database());
    // The "where 1=0" query returns no rows but gives a recordset with the table's columns for
    // AddNew to fill.
    if (!rs.Open(QStringLiteral("Select * From [%1] where 1=0;").arg(GetTableName())) || !rs.AddNew())
        return false;
    rs.SetFieldValue(GetFieldName(FieldCode), m_strCode);
    rs.SetFieldValue(GetFieldName(FieldName), m_strName);
    rs.SetFieldValue(GetFieldName(FieldPassword), digest);
    rs.SetFieldValue(GetFieldName(FieldHint), m_strHint);
    rs.SetFieldValue(GetFieldName(FieldFlag), m_nFlag);
    return rs.Update();
}

bool CTableUserInfo::Modify(const QString& previousCode, bool changePassword)
{
    if (!EnsureTable(true) || previousCode.isEmpty() || m_strCode.isEmpty())
        return false;
    QString digest;
    if (changePassword) {
        digest = PasswordDigest(m_strPassword);
        if (digest.isEmpty() && !m_strPassword.isEmpty())
            return false;
    }
    CADORecordset rs(Database());
    // The row is found by its old code, so m_strCode may hold a new code and the account is
    // renamed.
    if (!rs.Open(SelectByCode(QStringLiteral("*")), {previousCode}) || rs.GetRecordCount() != 1)
        return false;
    // Edit comes before the SetFieldValue calls, and Update commits them.
    rs.Edit();
    rs.SetFieldValue(GetFieldName(FieldCode), m_strCode);
    // An empty m_strName keeps the stored name, while Hint and Flag are always overwritten, even
    // when empty.
    if (!m_strName.isEmpty())
        rs.SetFieldValue(GetFieldName(FieldName), m_strName);
    if (changePassword)
        rs.SetFieldValue(GetFieldName(FieldPassword), digest);
    rs.SetFieldValue(GetFieldName(FieldHint), m_strHint);
    rs.SetFieldValue(GetFieldName(FieldFlag), m_nFlag);
    return rs.Update();
}

bool CTableUserInfo::Delete(const QString& code)
{
    // An empty argument falls back to the loaded m_strCode.
    const QString key = code.isEmpty() ? m_strCode : code;
    if (!EnsureTable(true) || key.isEmpty())
        return false;
    CADORecordset rs(Database());
    // A query that fails is a failure; only a code without a row counts as done.
    if (!rs.Open(SelectByCode(QStringLiteral("*")), {key}))
        return false;
    if (rs.GetRecordCount() != 1)
        return true;
    int flag = 0;
    rs.GetFieldValue(GetFieldName(FieldFlag), flag);
    // The flag is read from the stored row rather than from m_nFlag, so any row stored with
    // FlagAdmin is kept.
    if (flag == FlagAdmin)
        return false;
    return rs.Delete();
}

int CTableUserInfo::CountWithFlag(int flag)
{
    if (!EnsureTable(true))
        return -1;
    CADORecordset rs(Database());
    // Only codes are selected; the row count is the answer.
    if (!rs.Open(QStringLiteral("Select [%1] From [%2] Where [%3]=?")
                     .arg(GetFieldName(FieldCode), GetTableName(), GetFieldName(FieldFlag)),
                 {flag}))
        return -1;
    // The -1 on failure keeps a read error apart from a real count of 0.
    return static_cast<int>(rs.GetRecordCount());
}

void CTableUserInfo::GetDefaultAccount(CADODatabase& db, QString& code, QString& password)
{
    code = QString::fromLatin1(kAdminCode);
    const QString fallback = QString::fromLatin1(kAdminDefaultPassword);
    // The setting is read only when the database is open. An empty stored value also falls back,
    // so the password returned is never empty.
    password = db.IsOpen() ? CSettings(db).Get(EParam::AdminDefaultPassword, fallback) : fallback;
    if (password.isEmpty())
        password = fallback;
}
