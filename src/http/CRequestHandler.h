#pragma once

#include "CHttpFolders.h"
#include "IRequestHandler.h"
#include "db/CTablePatient.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CConnectedCameras;
class CPhotoNotifier;
class CPhotoRoad;
class CTrashRecords;

// Turns a parsed request into its response: the dispatch by method, the mapping of URLs onto the
// three folders with the redirect of a camera bound to a patient, listings, files, uploads with
// the patient copy, deletions, and the notices to the open image windows. The request is only read.
class CRequestHandler : public IRequestHandler
{
public:
    // Uploads take `road`; deletions go into `trash` and are told through `photos`; a connected
    // camera in `cameras` gets its deleted folder made again.
    CRequestHandler(CPhotoRoad& road, CPhotoNotifier& photos, const CConnectedCameras& cameras, CTrashRecords& trash);

    // The folders URLs map onto; configured before the service starts.
    CHttpFolders& Folders() { return m_folders; }
    const CHttpFolders& Folders() const { return m_folders; }

    // PUT with a content length of 1 or more.
    bool IsUpload(const CRequest& request) const override;
    void StartResponse(const CRequest& request, CResponse& response) override;
    // Maps the target and opens the temporary file the body streams into.
    std::unique_ptr<CUploadFile> BeginUpload(const CRequest& request, CResponse& response) override;
    // The answer, then the photo road announces the photo and files it under a bound patient.
    void FinishUpload(const CRequest& request, const QString& target, bool committed, CResponse& response,
                      QObject* context, std::function<void()> ready) override;

private:
    // Where a request's URL leads once a bound camera is redirected to its patient's folder.
    struct STarget
    {
        STarget() = default;
        STarget(const STarget&) = delete;
        STarget& operator=(const STarget&) = delete;
        ~STarget();

        QString url;
        QString path; // without a final slash
        bool isDir = false;
#ifdef Q_OS_UNIX
        // Already open when the one-look-up road found it (-1 otherwise), and what it is.
        int fd = -1;
        struct stat st = {};
#endif
    };
    // Resolves the URL with the patient redirect; for a folder, the listing. `post` asks for the
    // bare listing of a folder, and refuses a file.
    bool FindTarget(const CRequest& request, bool post, CResponse& response, STarget& target);
    void SendTarget(const CRequest& request, STarget& target, CResponse& response, bool head);
    void Delete(const CRequest& request, CResponse& response);
    // Whether `path` may go; when it is there it is added to `going`.
    bool DeletePath(const QString& path, bool patientSide, QStringList& going);
    // Makes the missing folder of a camera that has a session, when `path` lies directly in it.
    bool MakeLiveCameraFolder(const QString& url, const QString& path) const;
    // The latest patient bound to the camera of `code`, with a name that can be a folder.
    std::optional<CTablePatient> BoundPatient(const QString& code);
    // Two patients of one name from before each got a folder of their own share one: what the
    // others list there (lower-cased) is neither shown to nor deleted by this patient's camera.
    struct SShared
    {
        bool shared = false;
        QSet<QString> theirs;
        QSet<QString> own;
        // A name the camera of this patient may not see or delete.
        bool Hides(const QString& name) const;
    };
    static SShared SharedFolder(const CTablePatient& patient);
    // Where a bound camera's request for a file ("/<code>/<file>") or its folder ("/<code>") leads
    // in the patient's folder; empty for other paths and for a patient without a folder name.
    static QString PatientURL(const CTablePatient& patient, const QStringList& segments);

    CPhotoRoad& m_road;
    CPhotoNotifier& m_photos;
    const CConnectedCameras& m_cameras;
    CTrashRecords& m_trash;
    CHttpFolders m_folders;
};
