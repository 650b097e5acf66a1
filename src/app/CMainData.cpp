#include "CMainData.h"

#include "audit/CAuditPhotoEvents.h"
#include "core/CPhotoRoad.h"
#include "db/CDatabaseLocation.h"

#include <QDir>
#include <QDirIterator>

namespace {
QString PracticeFolderOf(const QString& dataFolder, const QString& option)
{
    return option.isEmpty() ? CDatabaseLocation(CDataFolder(dataFolder).Root()).PracticeFolder() : option;
}
} // namespace

CMainData::CMainData(const QString& dataFolder, const QString& database, const QString& practiceFolder)
    : m_folders(dataFolder, PracticeFolderOf(dataFolder, practiceFolder)), m_location(m_folders.Root()),
      m_strDatabase(m_location.Resolve(database)), m_db(CDatabaseLocation::BackendFor(m_strDatabase)), m_settings(m_db),
      m_deviceNames(m_db), m_autoStart(m_folders.Root()), m_toothTags(m_db, m_folders.Practice()),
      m_thumbnails(m_folders.Thumbnails()), m_trash(m_folders), m_trashRecords(m_db, m_trash, m_folders, m_photos),
      m_mover(m_db, m_folders, m_photos, m_trashRecords), m_trashExpiry(m_trash, m_settings),
      m_audit(m_db, CAuditLog::HeadPathFor(m_folders.DatabasePath())), m_feed(m_db), m_watch(m_db),
      m_backlog(m_folders.Backlog())
{
    m_link = std::make_unique<CPracticeLink>(m_feed, m_photos, m_folders);
    // Events are recorded for whoever is logged in to the window.
    QObject::connect(&m_account, &CSessionAccount::changed, &m_audit, [this] { m_audit.SetAccount(m_account.Code()); });
    m_peers.SetAllowAny([this] { return m_settings.GetInt(EParam::HttpAllowAnyPeer, 0) == 1; });
    // Tooth tags follow a photo into the trash and back, and go when it goes for good.
    CTrash::SHooks hooks;
    hooks.moved = [this](const QString& from, const QString& to, bool folder) {
        if (folder)
            m_toothTags.FolderMoved(from, to);
        else
            m_toothTags.PhotoPathChanged(from, to);
    };
    hooks.removed = [this](const QString& path, bool folder) {
        if (!folder) {
            m_toothTags.PhotoRemoved(path);
            return;
        }
        QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            m_toothTags.PhotoRemoved(it.next());
    };
    m_trash.SetHooks(std::move(hooks));
    m_mover.SetHooks([this](const QString& from, const QString& to) { m_toothTags.PhotoPathChanged(from, to); },
                     [this](const QString& from, const QString& to) {
                         const SToothTags tags = m_toothTags.Tags(from);
                         if (!tags.IsEmpty())
                             m_toothTags.SetTags(to, tags);
                     });
    m_mover.SetPhotoRoot([this] { return m_http.RootOrConfigured(m_settings, m_folders); });
    // A move is the program's last action until something else is done; taken back any other way
    // (its notice's Undo), Ctrl+Z no longer offers it.
    QObject::connect(&m_mover, &CPhotoMover::changed, &m_lastAction, [this] {
        if (m_mover.CanUndo())
            m_moveAction = m_lastAction.Set(m_mover.LastText(), [this] { return m_mover.Undo(); });
        else
            m_lastAction.Forget(m_moveAction);
    });
    m_road = std::make_unique<CPhotoRoad>(m_db, m_folders, m_http, m_photos);
    // Photos that came while the practice server was away are filed when it answers again, and
    // what the other PCs changed meanwhile is read.
    m_road->SetBacklog(&m_backlog, [this] { return m_watch.CheckNow(); });
    QObject::connect(&m_watch, &CPracticeWatch::onlineChanged, m_road.get(), [this](bool online) {
        if (!online)
            return;
        m_feed.Start();
        m_road->FileBacklog();
    });
    // The audit benchmark measures the photo service without its rows in the same run.
    if (!qEnvironmentVariableIntValue("QM_BENCH_AUDIT_OFF"))
        m_auditPhotos = std::make_unique<CAuditPhotoEvents>(m_photos, m_audit);
}

CMainData::~CMainData()
{
    // Copies still running finish first; their results need the database.
    m_road.reset();
    m_auditPhotos.reset();
    m_audit.Flush();
    m_link.reset();
    m_db.Close();
}

bool CMainData::OpenDatabase()
{
    // Several PCs share a server: each keeps its own settings there under its own name.
    if (m_db.Backend().SharedByPCs())
        m_db.SetPcId(m_location.PcId());
    if (!m_db.OpenFile(m_strDatabase, m_openError))
        return false;
    // On a practice server: hear the other PCs from now on, watch the connection, and file what
    // waited from an earlier run.
    m_feed.Start();
    m_watch.Start();
    QMetaObject::invokeMethod(m_road.get(), &CPhotoRoad::FileBacklog, Qt::QueuedConnection);
    return true;
}

SPhotoContext CMainData::PhotoContext()
{
    SPhotoContext context;
    context.tags = &m_toothTags;
    context.notation = CToothNotation::FromCode(m_settings.Get(EParam::ToothNotation, QString()));
    context.originalsFolder = m_folders.Originals();
    context.baseFolder = m_folders.Practice();
    context.thumbnails = &m_thumbnails;
    context.notifier = &m_photos;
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
