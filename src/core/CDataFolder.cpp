#include "CDataFolder.h"

#include "base/CClock.h"
#include "base/CFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

CDataFolder::CDataFolder(const QString& folder)
{
    QString root = QDir::cleanPath(QDir(folder).absolutePath());
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    m_root = root;
}

QString CDataFolder::Resolve(const QString& homeOption)
{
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
    return m_root + QStringLiteral("Patient");
}

QString CDataFolder::PatientSub(const QString& name) const
{
    return Patient() + QLatin1Char('/') + name;
}

QString CDataFolder::Images() const
{
    return m_root + QStringLiteral("Images");
}

QString CDataFolder::DatabasePath() const
{
    return m_root + QStringLiteral("appinfo.adb");
}

QString CDataFolder::NewCaptureFilePath() const
{
    if (!CFolders::Ensure(Tmp()))
        return QString();
    const QString stem = CClock::Now().toString(QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char('p');
    QString candidate = Tmp() + QLatin1Char('/') + stem + QStringLiteral(".jpg");
    for (int counter = 1; QFileInfo::exists(candidate); ++counter)
        candidate = Tmp() + QLatin1Char('/') + stem + QString::number(counter) + QStringLiteral(".jpg");
    return candidate;
}
