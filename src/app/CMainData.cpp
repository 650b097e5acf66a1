#include "CMainData.h"

#include "core/CPhotoRoad.h"

#include <QDir>

CMainData::CMainData(const QString& dataFolder)
    : m_folders(dataFolder), m_settings(m_db), m_deviceNames(m_db), m_autoStart(m_folders.Root()),
      m_toothTags(m_db, m_folders.Root()), m_thumbnails(m_folders.Root() + QStringLiteral("Thumbnails"))
{
    m_peers.SetAllowAny([this] { return m_settings.GetInt(EParam::HttpAllowAnyPeer, 0) == 1; });
    m_road = std::make_unique<CPhotoRoad>(m_db, m_folders, m_http, m_photos);
}

CMainData::~CMainData()
{
    // Copies still running finish first; their results need the database.
    m_road.reset();
    m_db.Close();
}

bool CMainData::OpenDatabase()
{
    return m_db.OpenFile(m_folders.DatabasePath(), m_openError);
}

SPhotoContext CMainData::PhotoContext()
{
    SPhotoContext context;
    context.tags = &m_toothTags;
    context.notation = CToothNotation::FromCode(m_settings.Get(EParam::ToothNotation, QString()));
    context.originalsFolder = m_folders.Root() + QStringLiteral("Originals");
    context.baseFolder = m_folders.Root();
    context.thumbnails = &m_thumbnails;
    // A patient's photos are in the folder named after the patient.
    const QString patients = QDir::cleanPath(m_folders.Patient()) + QLatin1Char('/');
    context.patientOf = [patients](const QString& path) {
        const QString clean = QDir::cleanPath(path);
        if (!clean.startsWith(patients))
            return QString();
        const QString rest = clean.mid(patients.size());
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        return slash > 0 ? rest.left(slash) : QString();
    };
    return context;
}
