/*
 * Stores settings as key/value rows in a SysParam table that is created on first use. Key names an
 * EParam, and RowId turns a key into the row's ID in lower case, adding '@' and the PC's id for
 * keys that BelongsToPc picks out on a shared database. Get reads that row's Info column, and Set
 * writes it with one upsert.
 */
#include "CSettings.h"

#include "CADODatabase.h"
#include "CADORecordset.h"
#include "IDbBackend.h"

namespace {
// %1 is the table name; the ID, up to 50 characters, is the primary key, so each row ID occurs at
// most once.
const char* const kCreateSysParam =
    "CREATE TABLE %1([ID] text (50) NOT NULL,[Info] Memo, CONSTRAINT [Index1] PRIMARY KEY ([ID]));";
} // namespace

QString ISettingsReader::Key(EParam param)
{
    switch (param) {
    case EParam::ScreenPushRatio:
        return QStringLiteral("ScreenPushRatio");
    case EParam::PicMaxWidth:
        return QStringLiteral("PicMaxWidth");
    case EParam::PicMaxHeight:
        return QStringLiteral("PicMaxHeight");
    case EParam::WifiAccount:
        return QStringLiteral("WifiAccount");
    case EParam::WifiPassword:
        return QStringLiteral("WifiPassword");
    case EParam::AutomaticStartup:
        return QStringLiteral("AutomaticStartup");
    case EParam::HttpPath:
        return QStringLiteral("HttpPath");
    case EParam::ReportCol:
        return QStringLiteral("ReportCol");
    case EParam::LogAccount:
        return QStringLiteral("LogAccount");
    case EParam::LogPassword:
        return QStringLiteral("LogPassword");
    case EParam::LogSavePassword:
        return QStringLiteral("LogSavePassword");
    case EParam::LogAuto:
        return QStringLiteral("LogAuto");
    case EParam::Language:
        return QStringLiteral("Language");
    case EParam::AdminDefaultPassword:
        return QStringLiteral("AdminDefaultPassword");
    case EParam::HttpAllowAnyPeer:
        return QStringLiteral("HttpAllowAnyPeer");
    case EParam::HttpMaxBodyMB:
        return QStringLiteral("HttpMaxBodyMB");
    case EParam::HttpIdleSeconds:
        return QStringLiteral("HttpIdleSeconds");
    case EParam::HttpHeadSeconds:
        return QStringLiteral("HttpHeadSeconds");
    case EParam::HttpMinBodyRate:
        return QStringLiteral("HttpMinBodyRate");
    case EParam::HttpMaxConnections:
        return QStringLiteral("HttpMaxConnections");
    case EParam::HttpMaxConnectionsPerPeer:
        return QStringLiteral("HttpMaxConnectionsPerPeer");
    case EParam::HttpMinSendRate:
        return QStringLiteral("HttpMinSendRate");
    case EParam::PracticeName:
        return QStringLiteral("PracticeName");
    case EParam::PacsAeTitle:
        return QStringLiteral("PacsAeTitle");
    case EParam::PacsHost:
        return QStringLiteral("PacsHost");
    case EParam::PacsPort:
        return QStringLiteral("PacsPort");
    case EParam::PacsOwnAeTitle:
        return QStringLiteral("PacsOwnAeTitle");
    case EParam::DicomUidSalt:
        return QStringLiteral("DicomUidSalt");
    case EParam::AutoLogoffMinutes:
        return QStringLiteral("AutoLogoffMinutes");
    case EParam::ToothNotation:
        return QStringLiteral("ToothNotation");
    case EParam::TrashDays:
        return QStringLiteral("TrashDays");
    case EParam::BindingsCleared:
        return QStringLiteral("BindingsCleared");
    }
    // An EParam without a case gives an empty key; through RowId, Get answers it with the default
    // and Set refuses it.
    return QString();
}

QString CSettings::Table() const
{
    const QString name = QStringLiteral("SysParam");
    // Checked on every Get and Set; when the table neither exists nor can be created, the name is
    // empty and the caller falls back.
    if (!m_db->TableExists(name) && !m_db->CreateTable(name, QString::fromLatin1(kCreateSysParam).arg(name)))
        return QString();
    return name;
}

bool CSettings::BelongsToPc(const QString& key)
{
    // These are prefixes, not whole keys: "Http" covers HttpPath and every Http limit, "Log" the
    // remembered login, and "PicMax" both picture sizes.
    static const QLatin1String prefixes[] = {
        QLatin1String("Language"),
        QLatin1String("AutomaticStartup"),
        QLatin1String("Http"),
        QLatin1String("ReportCol"),
        QLatin1String("Log"),
        QLatin1String("BindingsCleared"),
        QLatin1String("TrashDays"),
        QLatin1String("Backup"),
        QLatin1String("ScreenPushRatio"),
        QLatin1String("PicMax"),
    };
    for (const QLatin1String prefix : prefixes) {
        // Case-insensitive like the row IDs, so "language" counts as well as "Language".
        if (key.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString CSettings::RowId(const QString& key) const
{
    const QString id = key.toLower();
    // The plain lower-case key is kept for a key on an unshared database, with no PC id, or not of
    // the PC. Example: "Language" on a shared database with PC id "Desk2" becomes
    // "language@desk2", while "PracticeName" stays "practicename".
    if (id.isEmpty() || !m_db->Backend().SharedByPCs() || m_db->PcId().isEmpty() || !BelongsToPc(key))
        return id;
    return id + QLatin1Char('@') + m_db->PcId().toLower();
}

QString CSettings::Get(const QString& key, const QString& def) const
{
    const QString table = Table();
    if (table.isEmpty())
        return def;
    // Computed before the query, so an empty key never reaches the database.
    const QString id = RowId(key);
    if (id.isEmpty())
        return def;
    CADORecordset rs(m_db);
    if (!rs.Open(QStringLiteral("Select [Info] From [%1] Where [ID]=?").arg(table), {id}))
        return def;
    QString value;
    // Only a single matching row counts; no row, or a value that cannot be read, gives the
    // default.
    if (rs.GetRecordCount() == 1 && rs.GetFieldValue(QStringLiteral("Info"), value))
        return value;
    return def;
}

bool CSettings::Set(const QString& key, const QString& value)
{
    const QString id = RowId(key);
    if (id.isEmpty())
        return false;
    const QString table = Table();
    if (table.isEmpty())
        return false;
    // One statement: two programs saving the same setting at once never make two rows.
    return m_db->Execute(m_db->Backend().Upsert(table, QStringLiteral("ID"), {QStringLiteral("Info")}), {id, value});
}

int CSettings::PicMaxWidth() const
{
    const int value = GetInt(EParam::PicMaxWidth, 1920);
    // A stored 0 or a negative width falls back to 1920 too.
    return value <= 0 ? 1920 : value;
}

int CSettings::PicMaxHeight() const
{
    const int value = GetInt(EParam::PicMaxHeight, 1080);
    return value <= 0 ? 1080 : value;
}
