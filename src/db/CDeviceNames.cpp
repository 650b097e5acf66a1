#include "CDeviceNames.h"

#include "CADODatabase.h"
#include "CADORecordset.h"

namespace {
const char* const kCreateDeviceInfo = "CREATE TABLE %1([Code] text (50) NOT NULL,[Name] text (250),[Auto] Int, "
                                      "CONSTRAINT [Index1] PRIMARY KEY ([Code]));";
} // namespace

QString CDeviceNames::Table() const
{
    const QString name = QStringLiteral("DeviceInfo");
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
    if (!rs.Open(QStringLiteral("Select [Name],[Auto] From [%1] Where [Code]=?").arg(table), {key}))
        return false;
    QString storedName;
    int flag = 0;
    if (rs.GetRecordCount() != 1 || !rs.GetFieldValue(QStringLiteral("Name"), storedName) ||
        !rs.GetFieldValue(QStringLiteral("Auto"), flag))
        return false;
    name = storedName;
    autoConnect = flag == 1;
    return true;
}

QString CDeviceNames::Name(const QString& code) const
{
    QString name;
    bool autoConnect = false;
    return Get(code, name, autoConnect) ? name : QString();
}

bool CDeviceNames::Set(const QString& code, const std::optional<QString>& name, bool autoConnect)
{
    const QString key = Key(code);
    if (key.isEmpty())
        return false;
    const QString table = Table();
    if (table.isEmpty())
        return false;
    CADORecordset rs(m_db);
    if (!rs.Open(QStringLiteral("Select [Code],[Name],[Auto] From [%1] Where [Code]=?").arg(table), {key}))
        return false;
    if (!rs.EditOrAddNew(QStringLiteral("Code"), key))
        return false;
    if (name)
        rs.SetFieldValue(QStringLiteral("Name"), *name);
    rs.SetFieldValue(QStringLiteral("Auto"), autoConnect ? 1 : 0);
    return rs.Update();
}
