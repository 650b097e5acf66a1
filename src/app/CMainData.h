#pragma once

#include "app/CPracticeLink.h"
#include "audit/CAuditLog.h"
#include "audit/CSessionAccount.h"
#include "core/CAutoStart.h"
#include "core/CConnectedCameras.h"
#include "core/CDataFolder.h"
#include "core/CDesktop.h"
#include "core/CHttpState.h"
#include "core/CLastAction.h"
#include "core/CPeerPolicy.h"
#include "core/CPhotoBacklog.h"
#include "core/CPhotoMover.h"
#include "core/CPhotoNotifier.h"
#include "core/CTrash.h"
#include "core/CTrashExpiry.h"
#include "core/CTrashRecords.h"
#include "core/CUiLanguage.h"
#include "db/CADODatabase.h"
#include "db/CDatabaseLocation.h"
#include "db/CDeviceNames.h"
#include "db/CPracticeFeed.h"
#include "db/CPracticeWatch.h"
#include "db/CSettings.h"
#include "device/SDevicePieces.h"
#include "http/CHttpService.h"
#include "images/CThumbnailCache.h"
#include "settings/CSystemSettings.h"
#include "teeth/CToothTagStore.h"
#include "viewer/SPhotoContext.h"

#include <QString>

#include <memory>

class CAuditPhotoEvents;
class CPhotoRoad;

// The program's composition root: every piece built once for one data folder, in the order they
// depend on each other. The windowed and headless starts hold one and hand each class only the
// pieces it uses; nothing below src/app sees this container.
class CMainData final
{
public:
    // `dataFolder` is the folder that holds appinfo.adb, Tmp, Patient and Images; `database` and
    // `practiceFolder`, when given, are this run's instead of the PC's choice (--database,
    // --practice-folder).
    explicit CMainData(const QString& dataFolder, const QString& database = QString(),
                       const QString& practiceFolder = QString());
    ~CMainData();
    CMainData(const CMainData&) = delete;
    CMainData& operator=(const CMainData&) = delete;

    // Opens the database: appinfo.adb (made when there is none) or the practice server.
    bool OpenDatabase();
    // The file or server address OpenDatabase opens.
    QString DatabaseLocation() const { return m_strDatabase; }
    // The reason the last OpenDatabase failed, for the message the caller shows.
    QString GetOpenError() const { return m_openError; }

    CDataFolder& Folders() { return m_folders; }
    // This PC's choice of database and practice folder (for the system page).
    CDatabaseLocation& Location() { return m_location; }
    CADODatabase& Database() { return m_db; }
    CSettings& Settings() { return m_settings; }
    CDeviceNames& DeviceNames() { return m_deviceNames; }
    CPeerPolicy& Peers() { return m_peers; }
    CPhotoNotifier& Photos() { return m_photos; }
    CHttpState& Http() { return m_http; }
    CConnectedCameras& Cameras() { return m_cameras; }
    CPhotoRoad& PhotoRoad() { return *m_road; }
    CAutoStart& AutoStart() { return m_autoStart; }
    CUiLanguage& Language() { return m_language; }
    CDesktop& Desktop() { return m_desktop; }
    CAuditLog& Audit() { return m_audit; }
    CSessionAccount& Account() { return m_account; }
    // Null only in the audit benchmark's run without the audit trail.
    CAuditPhotoEvents* AuditPhotos() { return m_auditPhotos.get(); }
    CToothTagStore& ToothTags() { return m_toothTags; }
    // What the other PCs of a practice change (inert on this PC's own database).
    CPracticeFeed& Feed() { return m_feed; }
    CPracticeLink& Practice() { return *m_link; }
    // Whether the practice server answers; photos wait in the backlog while it does not.
    CPracticeWatch& Watch() { return m_watch; }
    CThumbnailCache& Thumbnails() { return m_thumbnails; }
    // Where deletions go, and what they do to the records.
    CTrash& Trash() { return m_trash; }
    CTrashRecords& TrashRecords() { return m_trashRecords; }
    // Moves photos between patients, with one undo.
    CPhotoMover& Mover() { return m_mover; }
    // The last move or delete of the windows, which Ctrl+Z takes back.
    CLastAction& LastAction() { return m_lastAction; }
    // Deletions older than the kept days go for good; the window and the headless run start it.
    CTrashExpiry& TrashExpiry() { return m_trashExpiry; }
    // What the viewer, compare and the photo lists get: tags, the notation the system page chose
    // (read now), the originals' folder, patients by folder and the thumbnail cache.
    SPhotoContext PhotoContext();

    // The pieces each subsystem is given.
    SDevicePieces DevicePieces() { return {m_deviceNames, m_http, m_cameras, *m_road, m_peers}; }
    CHttpService::SPieces HttpPieces()
    {
        return {m_settings, m_folders, m_http, m_peers, *m_road, m_photos, m_cameras, m_trashRecords};
    }
    CSystemSettings::SPieces SystemPieces() { return {m_settings, m_autoStart, m_http, m_folders}; }

private:
    CDataFolder m_folders;
    CDatabaseLocation m_location;
    QString m_strDatabase;
    CADODatabase m_db;
    CSettings m_settings;
    CDeviceNames m_deviceNames;
    CPeerPolicy m_peers;
    CPhotoNotifier m_photos;
    CHttpState m_http;
    CConnectedCameras m_cameras;
    std::unique_ptr<CPhotoRoad> m_road;
    CAutoStart m_autoStart;
    CUiLanguage m_language;
    CDesktop m_desktop;
    CToothTagStore m_toothTags;
    CThumbnailCache m_thumbnails;
    CTrash m_trash;
    CTrashRecords m_trashRecords;
    CPhotoMover m_mover;
    CLastAction m_lastAction;
    CTrashExpiry m_trashExpiry;
    int m_moveAction = 0;
    CAuditLog m_audit;
    CSessionAccount m_account;
    std::unique_ptr<CAuditPhotoEvents> m_auditPhotos;
    CPracticeFeed m_feed;
    CPracticeWatch m_watch;
    CPhotoBacklog m_backlog;
    std::unique_ptr<CPracticeLink> m_link;
    QString m_openError;
};
