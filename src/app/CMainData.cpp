#include "CMainData.h"

#include "audit/CAuditPhotoEvents.h"
#include "core/CPhotoRoad.h"

CMainData::CMainData(const QString& dataFolder)
    : m_folders(dataFolder), m_settings(m_db), m_deviceNames(m_db), m_autoStart(m_folders.Root()),
      m_audit(m_db, CAuditLog::HeadPathFor(m_folders.DatabasePath()))
{
    // Events are recorded for whoever is logged in to the window.
    QObject::connect(&m_account, &CSessionAccount::changed, &m_audit, [this] { m_audit.SetAccount(m_account.Code()); });
    m_peers.SetAllowAny([this] { return m_settings.GetInt(EParam::HttpAllowAnyPeer, 0) == 1; });
    m_road = std::make_unique<CPhotoRoad>(m_db, m_folders, m_http, m_photos);
    // The audit benchmark measures the photo service without its rows in the same run.
    if (!qEnvironmentVariableIntValue("QM_BENCH_AUDIT_OFF"))
        m_auditPhotos = std::make_unique<CAuditPhotoEvents>(m_photos, m_audit);
}

CMainData::~CMainData()
{
    // Copies still running finish first; their results need the database.
    m_road.reset();
    m_auditPhotos.reset();
    m_db.Close();
}

bool CMainData::OpenDatabase()
{
    return m_db.OpenFile(m_folders.DatabasePath(), m_openError);
}
