/*
 * Reads and writes the DeviceInfo table, making it on first use. Every lookup goes through a
 * trimmed, lower-cased code and a case-blind comparison supplied by the backend. Name and
 * BindingKey build on Get. Set builds on BindingKey and IsNameTaken: a rename is checked against
 * other cameras' names and codes, and then the row write and the move of patients' bindings from
 * the old key to the new one run in one transaction.
 */
#include "CDeviceNames.h"

#include "CADODatabase.h"
#include "CADORecordset.h"
#include "CTablePatient.h"
#include "IDbBackend.h"

#include <QSqlDatabase>

namespace {
const char* const kCreateDeviceInfo = "CREATE TABLE %1([Code] text (50) NOT NULL,[Name] text (250),[Auto] Int, "
                                      "CONSTRAINT [Index1] PRIMARY KEY ([Code]));";
} // namespace

QString CDeviceNames::RowOfCode(const QString& table) const
{
    // Codes compare without regard to letter case also where an older database declared the column
    // without that collation; of two rows that differ only in case, the newer one counts.
    const IDbBackend& backend = m_db->Backend();
    // Row id descending puts the newest matching row first, and Get reads only that row.
    return QStringLiteral("Select [Code],[Name],[Auto] From [%1] Where %2 Order By %3 DESC")
        .arg(table, backend.CaseBlind(QStringLiteral("[Code]"), QStringLiteral("=")), backend.RowId());
}

QString CDeviceNames::Table() const
{
    const QString name = QStringLiteral("DeviceInfo");
    // An empty return tells each caller the table could not be made, and they all give up.
    if (!m_db->TableExists(name) && !m_db->CreateTable(name, QString::fromLatin1(kCreateDeviceInfo).arg(name)))
        return QString();
    return name;
}

bool CDeviceNames::Get(const QString& code, QString& name, bool& autoConnect) const
{
    const QString key = Key(code);
    if (key.isEmpty())
        return false;
    const QString table = Table();
    if (table.isEmpty())
        return false;
    CADORecordset rs(m_db);
    if (!rs.Open(RowOfCode(table), {key}))
        return false;
    QString storedName;
    int flag = 0;
    if (rs.GetRecordCount() < 1 || !rs.GetFieldValue(QStringLiteral("Name"), storedName) ||
        !rs.GetFieldValue(QStringLiteral("Auto"), flag))
        return false;
    name = storedName;
    // Only a stored 1 means auto-connect; 0 or any other number means off.
    autoConnect = flag == 1;
    return true;
}

QString CDeviceNames::Name(const QString& code) const
{
    QString name;
    bool autoConnect = false;
    return Get(code, name, autoConnect) ? name : QString();
}

QString CDeviceNames::BindingKey(const QString& code) const
{
    const QString name = Name(code).trimmed();
    // A camera coded "ab12" and named " Front " binds as "Front"; with no name or a blank one it
    // binds as "ab12".
    return name.isEmpty() ? code.trimmed() : name;
}

bool CDeviceNames::IsNameTaken(const QString& code, const QString& name) const
{
    const QString wanted = name.trimmed();
    const QString table = Table();
    if (wanted.isEmpty() || table.isEmpty())
        return false;
    CADORecordset rs(m_db);
    const IDbBackend& backend = m_db->Backend();
    // Finds a row of another code whose trimmed name or whose code equals `wanted`, so a name
    // cannot clash with another camera's code either. A query that fails counts as not taken.
    return rs.Open(QStringLiteral("Select [Code] From [%1] Where %2 And (%3 Or %4)")
                       .arg(table, backend.CaseBlind(QStringLiteral("[Code]"), QStringLiteral("<>")),
                            backend.CaseBlind(QStringLiteral("trim([Name])"), QStringLiteral("=")),
                            backend.CaseBlind(QStringLiteral("[Code]"), QStringLiteral("="))),
                   {Key(code), wanted, wanted}) &&
           rs.GetRecordCount() > 0;
}

bool CDeviceNames::Set(const QString& code, const std::optional<QString>& name, bool autoConnect)
{
    const QString key = Key(code);
    if (key.isEmpty())
        return false;
    const QString table = Table();
    if (table.isEmpty())
        return false;
    const QString oldBinding = BindingKey(code);
    // With no name given the binding key stays. A rename is only a change to a non-empty key that
    // differs from the current one, for example "Front" to "Side".
    const QString newBinding = name ? name->trimmed() : oldBinding;
    const bool rename = !newBinding.isEmpty() && newBinding != oldBinding;
    if (rename && IsNameTaken(code, newBinding))
        return false;
    // The row and the bindings change together or not at all: a patient never stays bound to a
    // name no camera has any more.
    const bool inTransaction = rename && m_db->BeginTransaction();
    if (rename && !inTransaction)
        return false;
    CADORecordset rs(m_db);
    // EditOrAddNew edits the newest row of the code, or adds one keyed by the lower-cased code.
    bool ok = rs.Open(RowOfCode(table), {key}) && rs.EditOrAddNew(QStringLiteral("Code"), key);
    if (ok) {
        // Without a name the stored Name stays as it was; only the flag is written.
        if (name)
            rs.SetFieldValue(QStringLiteral("Name"), *name);
        rs.SetFieldValue(QStringLiteral("Auto"), autoConnect ? 1 : 0);
        ok = rs.Update();
    }
    if (rename) {
        // Commits only when the row write and the move of bindings both succeeded; otherwise both
        // are rolled back.
        ok = ok && CTablePatient(*m_db).MoveBindings(oldBinding, newBinding) && m_db->Commit();
        if (!ok)
            m_db->Rollback();
    }
    return ok;
}
