#include "CRequestHandler.h"

#include "base/CClock.h"
#include "base/CFolderName.h"
#include "base/CFolders.h"
#include "core/CConnectedCameras.h"
#include "core/CPhotoNotifier.h"
#include "core/CPhotoRoad.h"
#include "core/CTrashRecords.h"
#include "db/CPhotoList.h"
#include "db/CTablePatient.h"
#include "http/CHttpDate.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QScopeGuard>

#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
const QString kBadRequest = QStringLiteral("400 Bad Request");
const QString kNotFound = QStringLiteral("404 Not Found");
const QString kNotSave = QStringLiteral("404 Not Save");
const QString kForbidden = QStringLiteral("403 Forbidden");

// Files up to this size are read whole and sent with their head.
constexpr qint64 kSmallFile = 16 * 1024;

// The type registered for the file name's extension, or "" when there is none. Cameras ask for
// the same few extensions over and over, so each is looked up once.
QString ContentType(const QString& fileName)
{
    static QHash<QString, QString> cache;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot >= 0 ? fileName.mid(dot).toLower() : QString();
    const auto found = cache.constFind(extension);
    if (found != cache.constEnd())
        return *found;
    static const QMimeDatabase mimes;
    const QMimeType type = mimes.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    const QString name = type.isValid() && !type.isDefault() ? type.name() : QString();
    // A name whose only dot is its first character has no extension to remember it by.
    if (dot > 0 && cache.size() < 256)
        cache.insert(extension, name);
    return name;
}

enum class EKind
{
    Missing,
    Folder,
    Other,
};

// What a path names, links followed, in one look-up.
EKind KindOf(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return EKind::Missing;
    return S_ISDIR(st.st_mode) ? EKind::Folder : EKind::Other;
#else
    const QFileInfo info(path);
    return !info.exists() ? EKind::Missing : info.isDir() ? EKind::Folder : EKind::Other;
#endif
}
} // namespace

CRequestHandler::CRequestHandler(CPhotoRoad& road, CPhotoNotifier& photos, const CConnectedCameras& cameras,
                                 CTrashRecords& trash)
    : m_road(road), m_photos(photos), m_cameras(cameras), m_trash(trash)
{
}

bool CRequestHandler::IsUpload(const CRequest& request) const
{
    return request.m_strMethod.compare(QLatin1String("PUT"), Qt::CaseInsensitive) == 0 && request.m_cbBody >= 1;
}

void CRequestHandler::StartResponse(const CRequest& request, CResponse& response)
{
    const QString method = request.m_strMethod.toUpper();
    const bool noBody = request.m_cbBody == 0;
    STarget target;
    if (method == QLatin1String("GET") && noBody) {
        if (FindTarget(request, false, response, target) && response.m_nStatus == 0)
            SendTarget(request, target, response, false);
    } else if (method == QLatin1String("HEAD") && noBody) {
        if (FindTarget(request, false, response, target) && response.m_nStatus == 0)
            SendTarget(request, target, response, true);
    } else if (method == QLatin1String("DELETE") && noBody) {
        Delete(request, response);
        if (response.m_nStatus == 0) {
            response.StuffStatus(QStringLiteral("200 OK"));
            response.EndHead();
        }
    } else if (method == QLatin1String("POST") && !noBody) {
        // The bare listing of a folder, without status line or headers; the body was dropped.
        FindTarget(request, true, response, target);
    } else {
        response.StuffError(QStringLiteral("501 Not Implemented"));
    }
}

std::optional<CTablePatient> CRequestHandler::BoundPatient(const QString& code)
{
    return m_road.BoundPatient(code);
}

bool CRequestHandler::SShared::Hides(const QString& name) const
{
    const QString key = name.toLower();
    return shared && theirs.contains(key) && !own.contains(key);
}

CRequestHandler::SShared CRequestHandler::SharedFolder(const CTablePatient& patient)
{
    SShared result;
    // Only a row without a folder of its own may share one: new rows get a free folder.
    if (!patient.m_strFolder.isEmpty() || patient.m_strName.isEmpty())
        return result;
    CTablePatient probe(patient);
    QString theirs;
    result.shared = probe.FolderUsedByOther(patient.m_strName, &theirs);
    if (!result.shared)
        return result;
    // Their lists one after the other: every name counts, past an empty element too.
    for (const QString& name : theirs.split(QLatin1Char(','), Qt::SkipEmptyParts))
        result.theirs.insert(name.toLower());
    for (const QString& name : CPhotoList(patient.m_strMedicalImage))
        result.own.insert(name.toLower());
    return result;
}

QString CRequestHandler::PatientURL(const CTablePatient& patient, const QStringList& segments)
{
    // The patient's folder relative to the patient root ("" for a patient without a name).
    const QString name = patient.GetFolder(QString()).mid(1);
    if (name.isEmpty())
        return QString();
    if (segments.size() == 2)
        return QLatin1Char('\\') + name + QLatin1Char('\\') + segments[1];
    if (segments.size() == 1)
        return QLatin1Char('\\') + name;
    return QString();
}

bool CRequestHandler::FindTarget(const CRequest& request, bool post, CResponse& response, STarget& target)
{
    target.url = request.m_strURL;
    if (CHttpFolders::IsPrivate(request.m_strURL)) {
        response.StuffError(kForbidden);
        return false;
    }
    const QStringList segments = CHttpFolders::SplitSegments(request.m_strURL);
    bool patientMode = false;
    const std::optional<CTablePatient> patient = BoundPatient(segments.first());
    SShared shared;
    if (patient) {
        patientMode = true;
        const QString redirected = PatientURL(*patient, segments);
        if (!redirected.isEmpty()) {
            target.url = redirected;
            shared = SharedFolder(*patient);
            if (segments.size() == 2 && shared.Hides(segments[1])) {
                response.StuffError(kNotFound);
                return false;
            }
        }
        // A path two folders deep stays with the camera; deeper ones go to the patient root.
        else if (segments.size() == 3 && !patient->GetFolder(QString()).mid(1).isEmpty())
            patientMode = false;
    }
    QString path;
    EKind kind = EKind::Missing;
    bool dropped = false;
#ifdef Q_OS_UNIX
    target.fd = m_folders.OpenBeneath(target.url, patientMode, path, target.st);
    if (target.fd >= 0)
        kind = S_ISDIR(target.st.st_mode) ? EKind::Folder : EKind::Other;
#endif
    if (path.isEmpty()) {
        if (!m_folders.URLtoPath(target.url, patientMode, path)) {
            response.StuffError(kBadRequest);
            return false;
        }
        // A missing path falls back to its nearest existing ancestor; only a file there is a target.
        kind = KindOf(path);
        while (kind == EKind::Missing && !m_folders.IsRoot(path)) {
            path = QFileInfo(path).path();
            kind = KindOf(path);
            dropped = true;
        }
    }
    if (kind == EKind::Missing || (dropped && kind == EKind::Folder)) {
        response.StuffError(kNotFound);
        return false;
    }
    target.path = path;
    target.isDir = kind == EKind::Folder;
    if (target.isDir) {
        const QString& url = target.url;
        QString name = url;
        if (url == QLatin1String("/"))
            name = m_folders.m_strServerName;
        else if (url.endsWith(QLatin1Char('/')))
            name.chop(1);
        response.m_listing = CHttpFolders::BucketListing(path, name, CClock::Now().date(),
                                                         [&shared](const QString& file) { return shared.Hides(file); });
    } else if (post) {
        response.StuffError(kBadRequest);
        return false;
    }
    return true;
}

CRequestHandler::STarget::~STarget()
{
#ifdef Q_OS_UNIX
    if (fd >= 0)
        ::close(fd);
#endif
}

void CRequestHandler::SendTarget(const CRequest& request, STarget& target, CResponse& response, bool head)
{
    const QFileInfo info(target.path);
    if (info.isHidden()) {
        response.m_listing.clear();
        response.StuffError(kForbidden);
        return;
    }
    if (target.isDir) {
        response.StuffStatus(QStringLiteral("200 OK"));
        response.StuffHeader(QStringLiteral("Content-type"), QStringLiteral("application/octet-stream"));
        response.StuffHeader(QStringLiteral("Content-length"), response.m_listing.size());
        response.EndHead();
        if (head)
            response.m_listing.clear();
        return;
    }
    QDateTime modified;
#ifdef Q_OS_UNIX
    // Opened without waiting (a FIFO would hold the whole service until someone wrote to it), and
    // served only when it is a regular file.
    int fd = std::exchange(target.fd, -1);
    struct stat st = target.st;
    if (fd < 0) {
        fd = ::open(QFile::encodeName(target.path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            response.StuffError(QStringLiteral("503 Service Unavailable"));
            return;
        }
        if (::fstat(fd, &st) != 0)
            st.st_mode = 0;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        response.StuffError(QStringLiteral("403 Forbidden"));
        return;
    }
    // Size and time (in UTC) from the open file itself: one look-up, no detour through the local
    // time zone.
    response.m_cbFile = qint64(st.st_size);
    modified = QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, Qt::UTC);
    // The descriptor stays bare until it is known that the file goes out block by block: a small
    // one is read in one call and needs no QFile.
    std::unique_ptr<QFile> file;
    auto closeFd = qScopeGuard([fd] { ::close(fd); });
#else
    auto file = std::make_unique<QFile>(target.path);
    if (!info.isFile()) {
        response.StuffError(QStringLiteral("403 Forbidden"));
        return;
    }
    if (!file->open(QIODevice::ReadOnly)) {
        response.StuffError(QStringLiteral("503 Service Unavailable"));
        return;
    }
    response.m_cbFile = file->size();
    modified = info.lastModified().toUTC();
#endif
    // Compared in whole seconds, as Last-Modified carries them.
    const qint64 modifiedSecs = modified.isValid() ? modified.toSecsSinceEpoch() : 0;
    QDateTime since;
    if (request.HasHeader(QStringLiteral("if-modified-since")) &&
        CHttpDate::ParseIfModifiedSince(request.Header(QStringLiteral("if-modified-since")), since) &&
        modifiedSecs <= since.toSecsSinceEpoch()) {
        response.StuffStatus(QStringLiteral("304 Not Modified"));
        response.EndHead();
        return;
    }
    response.StuffStatus(QStringLiteral("200 OK"));
    const QString type = ContentType(info.fileName());
    if (!type.isEmpty())
        response.StuffHeader(QStringLiteral("Content-type"), type);
    response.StuffHeader(QStringLiteral("Content-length"), response.m_cbFile);
    if (modified.isValid())
        response.StuffHeader(QStringLiteral("Last-Modified"), CHttpDate::Format(modified));
    response.EndHead();
    if (head)
        return;
    // A small file goes out with its head in one send; a larger one block by block.
    if (response.m_cbFile <= kSmallFile) {
#ifdef Q_OS_UNIX
        response.m_listing.resize(qsizetype(response.m_cbFile));
        const ssize_t n =
            response.m_cbFile > 0 ? ::pread(fd, response.m_listing.data(), size_t(response.m_cbFile), 0) : 0;
        if (n == ssize_t(response.m_cbFile))
            return;
#else
        response.m_listing = file->read(response.m_cbFile);
        if (response.m_listing.size() == response.m_cbFile)
            return;
        file->seek(0);
#endif
        response.m_listing.clear();
    }
#ifdef Q_OS_UNIX
    file = std::make_unique<QFile>(target.path);
    closeFd.dismiss(); // the file closes it from here on
    file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
#endif
    response.m_file = std::move(file);
}

std::unique_ptr<CUploadFile> CRequestHandler::BeginUpload(const CRequest& request, CResponse& response)
{
    if (CHttpFolders::IsPrivate(request.m_strURL)) {
        response.StuffError(kForbidden);
        return nullptr;
    }
    // The Tmp folder is emptied at every start and holds what the program pushes to cameras:
    // nothing is stored there, as nothing is outside the folders the service serves.
    QString path;
    if (!m_folders.URLtoPath(request.m_strURL, false, path) || m_folders.IsInTmp(path)) {
        response.StuffError(kBadRequest);
        return nullptr;
    }
    // The body goes to a temporary file beside the target, which replaces the target only once the
    // whole body is there: an aborted upload leaves the old photo as it was.
    auto save = std::make_unique<CUploadFile>(path);
    if (!save->Open() && !(MakeLiveCameraFolder(request.m_strURL, path) && save->Open())) {
        response.StuffError(kNotSave);
        return nullptr;
    }
    return save;
}

bool CRequestHandler::MakeLiveCameraFolder(const QString& url, const QString& path) const
{
    // A camera with a session has its folder made at connect; deleted since (by the camera itself
    // or by staff), it is made again here, one level, as the session would.
    const QStringList segments = CHttpFolders::SplitSegments(url);
    if (segments.size() != 2 || !CFolderName::IsSafe(segments[0], CFolderName::kMaxNameLength))
        return false;
    const QString folder = m_folders.m_strImagesRoot + QLatin1Char('/') + segments[0];
    if (QFileInfo(path).path() != folder || QFileInfo::exists(folder))
        return false;
    const QHash<QString, QString>& connected = m_cameras.All();
    bool live = false;
    for (auto it = connected.cbegin(); it != connected.cend() && !live; ++it)
        live = it.key().compare(segments[0], Qt::CaseInsensitive) == 0;
    return live && CFolders::Ensure(folder);
}

void CRequestHandler::FinishUpload(const CRequest& request, const QString& target, bool committed, CResponse& response,
                                   QObject* context, std::function<void()> ready)
{
    if (!committed) {
        response.StuffError(kNotSave);
        ready();
        return;
    }
    // The camera's answer does not depend on the patient copy: a failed copy is reported by the
    // road, and the camera keeps its photo either way.
    response.StuffStatus(QStringLiteral("200 OK"));
    response.EndHead();
    const QStringList segments = CHttpFolders::SplitSegments(request.m_strURL);
    m_road.Stored(segments.first(), target, context, std::move(ready));
}

bool CRequestHandler::DeletePath(const QString& path, bool patientSide, QStringList& going)
{
    // Never a whole root: "DELETE /" would otherwise wipe every camera's photos.
    if (m_folders.IsRoot(path))
        return false;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        // Deleting a patient's missing photo counts as done when its folder exists, as it always
        // did (the folder of that name was made and removed again).
        return patientSide && QFileInfo(info.path()).isDir();
    }
    going << path;
    return true;
}

void CRequestHandler::Delete(const CRequest& request, CResponse& response)
{
    auto fail = [&response](const QString& status) {
        if (response.m_nStatus == 0)
            response.StuffError(status);
    };
    if (CHttpFolders::IsPrivate(request.m_strURL)) {
        fail(kForbidden);
        return;
    }
    const QStringList segments = CHttpFolders::SplitSegments(request.m_strURL);
    const std::optional<CTablePatient> bound = BoundPatient(segments.first());
    // Everything the request deletes goes into the trash as one entry, so one restore brings the
    // camera's photo and the patient's copy back together.
    QStringList going;
    if (bound) {
        const CTablePatient& patient = *bound;
        // With three or more segments the patient side would be the patient's whole folder: leave it.
        const QString url = PatientURL(patient, segments);
        QString path;
        if (!url.isEmpty() && !m_folders.URLtoPath(url, true, path)) {
            fail(kBadRequest);
        } else if (!url.isEmpty()) {
            const SShared shared = SharedFolder(patient);
            if (shared.shared && segments.size() == 1) {
                // A shared folder stays; only what this patient alone lists goes.
                const QDir folder(path);
                for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
                    const QString key = name.toLower();
                    if (shared.own.contains(key) && !shared.theirs.contains(key))
                        going << folder.filePath(name);
                }
            } else if (!shared.shared || !shared.theirs.contains(segments[1].toLower())) {
                if (!DeletePath(path, true, going))
                    fail(kNotSave);
            }
            // What another patient lists there (also when both do) stays.
        }
    }
    QString path;
    if (!m_folders.URLtoPath(request.m_strURL, false, path))
        fail(kBadRequest);
    else if (!DeletePath(path, false, going))
        fail(kNotSave);
    if (going.isEmpty())
        return;
    QStringList failed;
    m_trash.PutCameraPhotos(segments.first(), going,
                            segments.size() == 1 ? CTrash::EKind::CameraFolder : CTrash::EKind::CameraPhotos,
                            bound ? bound->m_strID : QString(), &failed);
    if (!failed.isEmpty())
        fail(kNotSave);
}
