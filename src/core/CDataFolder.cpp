/*
 * Builds every path the program uses from two roots, each kept absolute and with a trailing slash:
 * the PC's own data folder, and the practice folder, which defaults to it. Each getter appends a
 * fixed name to the proper root. Patient, Images and Originals come from the practice root; the
 * rest come from the data root. NewCaptureFilePath makes Tmp if needed, then returns the first
 * time-stamped name there that no file uses yet.
 */
#include "CDataFolder.h"

#include "base/CClock.h"
#include "base/CFolders.h"
#include "db/CDatabaseLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString WithSlash(const QString& folder)
{
    // cleanPath removes any trailing slash except on "/", so the slash is added back only where it
    // is missing.
    QString root = QDir::cleanPath(QDir(folder).absolutePath());
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
}
} // namespace

CDataFolder::CDataFolder(const QString& folder, const QString& practiceFolder)
    : m_root(WithSlash(folder)), m_practice(practiceFolder.isEmpty() ? m_root : WithSlash(practiceFolder))
{
}

QString CDataFolder::Resolve(const QString& homeOption)
{
    // The option is returned as given; the constructor cleans it and makes it absolute.
    if (!homeOption.isEmpty())
        return homeOption;
    const QString env = qEnvironmentVariable("QUILLMARK_HOME");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString CDataFolder::Tmp() const
{
    return m_root + QStringLiteral("Tmp");
}

QString CDataFolder::Patient() const
{
    return m_practice + QStringLiteral("Patient");
}

QString CDataFolder::PatientSub(const QString& name) const
{
    return Patient() + QLatin1Char('/') + name;
}

QString CDataFolder::Images() const
{
    return m_practice + QStringLiteral("Images");
}

QString CDataFolder::DatabasePath() const
{
    return m_root + QStringLiteral("appinfo.adb");
}

QString CDataFolder::Trash() const
{
    return m_root + QStringLiteral("Trash");
}

QString CDataFolder::Thumbnails() const
{
    return m_root + QStringLiteral("Thumbnails");
}

QString CDataFolder::Backlog() const
{
    return m_root + QStringLiteral("Backlog.tsv");
}

QString CDataFolder::LockFile() const
{
    return m_root + QStringLiteral("quillmark.lock");
}

QString CDataFolder::Originals() const
{
    return m_practice + QStringLiteral("Originals");
}

QString CDataFolder::WifiCode() const
{
    return m_root + QStringLiteral("wifiQRCode.png");
}

QStringList CDataFolder::OwnEntries() const
{
    // Each path is joined to a root that already ends in a slash, so none of them gets a doubled
    // separator.
    return {DatabasePath(),
            CFolders::AuditHeadPath(DatabasePath()),
            CDatabaseLocation(m_root).IniPath(),
            Trash(),
            Thumbnails(),
            Backlog(),
            LockFile(),
            WifiCode(),
            Originals()};
}

QString CDataFolder::NewCaptureFilePath() const
{
    if (!CFolders::Ensure(Tmp()))
        return QString();
    // The stem is the current time in yyyyMMddHHmmss followed by "p"; Tmp() has no trailing slash,
    // so one is added before it.
    const QString stem = CClock::Now().toString(QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char('p');
    QString candidate = Tmp() + QLatin1Char('/') + stem + QStringLiteral(".jpg");
    // When stem.jpg exists, the loop tries stem1.jpg, stem2.jpg and so on, until a name is free.
    for (int counter = 1; QFileInfo::exists(candidate); ++counter)
        candidate = Tmp() + QLatin1Char('/') + stem + QString::number(counter) + QStringLiteral(".jpg");
    return candidate;
}
