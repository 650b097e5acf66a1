/*
 * Keeps one PC's database choice in practice.ini in the data folder: the server address, the
 * practice folder and a PC id, each under the Practice group. Every read or write opens the file
 * afresh through QSettings, so the object holds nothing but the cleaned folder path. Resolve picks
 * a location in the order override, saved server, local appinfo.adb. IsServer and BackendFor then
 * decide by that text whether the Pg or the SQLite backend opens it.
 */
#include "CDatabaseLocation.h"

#include "CPgBackend.h"
#include "CPgUri.h"
#include "CSqliteBackend.h"

#include <QDir>
#include <QSettings>
#include <QUuid>

namespace {
const QString kServerKey = QStringLiteral("Practice/Server");
const QString kFolderKey = QStringLiteral("Practice/Folder");
const QString kPcKey = QStringLiteral("Practice/Pc");
} // namespace

CDatabaseLocation::CDatabaseLocation(const QString& dataFolder) : m_strFolder(QDir::cleanPath(dataFolder)) {}

QString CDatabaseLocation::IniPath() const
{
    return m_strFolder + QStringLiteral("/practice.ini");
}

QString CDatabaseLocation::Resolve(const QString& override) const
{
    // An override of only spaces counts as none.
    if (!override.trimmed().isEmpty())
        return override.trimmed();
    const QString server = Server();
    return server.isEmpty() ? m_strFolder + QStringLiteral("/appinfo.adb") : server;
}

QString CDatabaseLocation::Server() const
{
    return QSettings(IniPath(), QSettings::IniFormat).value(kServerKey).toString().trimmed();
}

bool CDatabaseLocation::SetServer(const QString& uri, QString& why)
{
    why.clear();
    const QString text = uri.trimmed();
    // An empty text skips the check: it means this PC's own file, and removing the key sends
    // Resolve back to appinfo.adb.
    if (!text.isEmpty() && !CheckServer(text, why))
        return false;
    QSettings ini(IniPath(), QSettings::IniFormat);
    if (text.isEmpty())
        ini.remove(kServerKey);
    else
        ini.setValue(kServerKey, text);
    // sync writes the file now, so status reports a failed write here rather than at destruction.
    ini.sync();
    if (ini.status() != QSettings::NoError) {
        why = QStringLiteral("The choice cannot be saved in %1.").arg(QDir::toNativeSeparators(IniPath()));
        return false;
    }
    return true;
}

QString CDatabaseLocation::PracticeFolder() const
{
    return QSettings(IniPath(), QSettings::IniFormat).value(kFolderKey).toString().trimmed();
}

bool CDatabaseLocation::SetPracticeFolder(const QString& folder)
{
    QSettings ini(IniPath(), QSettings::IniFormat);
    if (folder.trimmed().isEmpty())
        ini.remove(kFolderKey);
    else
        ini.setValue(kFolderKey, QDir::cleanPath(folder.trimmed()));
    ini.sync();
    return ini.status() == QSettings::NoError;
}

QString CDatabaseLocation::PcId() const
{
    QSettings ini(IniPath(), QSettings::IniFormat);
    QString id = ini.value(kPcKey).toString().trimmed();
    if (id.isEmpty()) {
        // Twelve characters of a new UUID's 128-bit hex form, without braces or dashes; once
        // written, later calls return the stored value.
        id = QUuid::createUuid().toString(QUuid::Id128).left(12);
        ini.setValue(kPcKey, id);
        ini.sync();
    }
    return id;
}

bool CDatabaseLocation::IsServer(const QString& location)
{
    return CPgUri::IsServerUri(location.trimmed());
}

std::unique_ptr<IDbBackend> CDatabaseLocation::BackendFor(const QString& location)
{
    if (IsServer(location))
        return std::make_unique<CPgBackend>();
    return std::make_unique<CSqliteBackend>();
}

bool CDatabaseLocation::CheckServer(const QString& uri, QString& why)
{
    CPgUri parsed;
    return parsed.Parse(uri, why);
}
