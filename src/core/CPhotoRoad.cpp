#include "CPhotoRoad.h"

#include "base/CFolderName.h"
#include "base/CFolders.h"
#include "core/CDataFolder.h"
#include "core/CHttpState.h"
#include "core/CPhotoBacklog.h"
#include "core/CPhotoNotifier.h"
#include "db/CPhotoList.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryFile>

#ifdef Q_OS_UNIX
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {
// Replaces the target only once the whole copy is written, so a failed copy never leaves half a
// photo and never destroys the previous file of that name. The copy is written under the name
// uploads use for theirs, so what a kill leaves is found and removed at the next start. Empty on
// success, else the reason.
QString CopyReplacing(const QString& source, const QString& target)
{
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return QString();
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    QTemporaryFile out(CFolders::TempTemplate(QFileInfo(target).path()));
    if (!out.open())
        return out.errorString();
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 16);
        if (block.isEmpty() || out.write(block) != block.size())
            return block.isEmpty() ? in.errorString() : out.errorString();
    }
    if (!out.flush())
        return out.errorString();
    // Readable as a photo written by any program would be, not only by its owner.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                       QFileDevice::ReadOther);
#ifdef Q_OS_UNIX
    if (::fsync(out.handle()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
#endif
    if (!CFolders::Replace(out.fileName(), target))
        return QStringLiteral("cannot replace the file");
    out.setAutoRemove(false);
    return QString();
}

// The folder for one file: made when missing (one level), and it must be a folder.
QString PrepareFolder(const QString& folder)
{
    if (!CFolders::Ensure(folder))
        return QStringLiteral("cannot create the folder");
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("not a folder");
    return QString();
}
} // namespace

struct CPhotoRoad::SJob
{
    QString code;
    QString fileName;
    // Pushes only: the file to copy into the camera's folder, and that folder ("" for none).
    QString source;
    QString cameraFolder;
    // The camera's copy, which is also what the patient copy is made from.
    QString cameraPath;
    std::optional<CTablePatient> patient;
    QString patientFolder;
    QString patientPath;
    bool announceCamera = false;
    // Results, written by the worker.
    bool cameraCopied = false;
    QString patientError;
    QPointer<QObject> context;
    std::function<void()> done;
    std::function<void(bool)> pushed;
    // Runs at the end whatever became of the context (the backlog's next photo).
    std::function<void()> filed;
};

CPhotoRoad::CPhotoRoad(CADODatabase& db, const CDataFolder& folders, const CHttpState& http, CPhotoNotifier& notifier,
                       QObject* parent)
    : QObject(parent), m_db(db), m_folders(folders), m_http(http), m_notifier(notifier)
{
    m_pool.setMaxThreadCount(2);
}

CPhotoRoad::~CPhotoRoad()
{
    m_pool.waitForDone();
}

bool CPhotoRoad::WaitForWorkers(int msecs)
{
    return m_pool.waitForDone(msecs);
}

std::optional<CTablePatient> CPhotoRoad::BoundPatient(const QString& code)
{
    // Most practices bind no patient: the shortcut saves two look-ups per photo.
    if (code.isEmpty() || !CTablePatient::AnyBinding(m_db))
        return std::nullopt;
    CTablePatient patient(m_db);
    if (!patient.LoadLatestByDevice(CTablePatient::EBindKind::DeviceCode, code))
        return std::nullopt;
    // A name that cannot be a folder (written to the database by other means) binds nothing.
    if (!UnfiledReason(patient).isEmpty())
        return std::nullopt;
    return patient;
}

QString CPhotoRoad::UnfiledReason(const CTablePatient& patient)
{
    if (!patient.GetFolder(QStringLiteral("/")).isEmpty())
        return QString();
    return tr("the name \"%1\" of patient %2 cannot be a folder name").arg(patient.m_strName, patient.m_strID);
}

std::optional<CTablePatient> CPhotoRoad::PatientFor(const QString& code, const QString& path)
{
    if (code.isEmpty())
        return std::nullopt;
    std::optional<CTablePatient> patient;
    if (CTablePatient::AnyBinding(m_db)) {
        patient.emplace(m_db);
        if (!patient->LoadLatestByDevice(CTablePatient::EBindKind::DeviceCode, code))
            patient.reset();
    }
    const QString problem = patient ? UnfiledReason(*patient) : QString();
    Q_EMIT cameraFiled(code, problem);
    if (problem.isEmpty())
        return patient;
    Q_EMIT m_notifier.patientCopyFailed(path, patient->m_strID, problem);
    return std::nullopt;
}

QString CPhotoRoad::PatientFolder(const CTablePatient& patient) const
{
    return patient.GetFolder(m_folders.Patient());
}

void CPhotoRoad::Stored(const QString& code, const QString& path, QObject* context, std::function<void()> done)
{
    auto job = std::make_shared<SJob>();
    job->code = code;
    job->cameraPath = path;
    job->cameraCopied = true;
    job->announceCamera = true;
    job->fileName = QFileInfo(path).fileName();
    job->context = context;
    job->done = std::move(done);
    // The server is away: the camera gets its answer, the photo waits to be filed.
    // Photos that arrived before it still wait: this one goes after them, in arrival order.
    if (m_pBacklog && m_online && (m_bFiling || !m_pBacklog->IsEmpty() || !m_online())) {
        m_pBacklog->Add(code, path);
        Finish(job);
        if (!m_bFiling)
            QMetaObject::invokeMethod(this, &CPhotoRoad::FileBacklog, Qt::QueuedConnection);
        return;
    }
    job->patient = PatientFor(code, path);
    Run(job);
}

void CPhotoRoad::SetBacklog(CPhotoBacklog* backlog, std::function<bool()> online)
{
    m_pBacklog = backlog;
    m_online = std::move(online);
}

void CPhotoRoad::FileBacklog()
{
    if (!m_pBacklog || m_bFiling)
        return;
    while (!m_pBacklog->IsEmpty()) {
        if (m_online && !m_online())
            return;
        const CPhotoBacklog::SEntry entry = m_pBacklog->Entries().constFirst();
        // A photo deleted or replaced meanwhile is not the one that waited: the replacing one has
        // its own entry, if it came while the server was away.
        if (CPhotoBacklog::Sha256(entry.path) != entry.sha256) {
            m_pBacklog->RemoveFirst();
            continue;
        }
        auto job = std::make_shared<SJob>();
        job->code = entry.code;
        job->cameraPath = entry.path;
        // Announced when it arrived; the camera's notice still goes out (cameraCopied) for the other PCs.
        job->cameraCopied = true;
        job->fileName = QFileInfo(entry.path).fileName();
        job->patient = PatientFor(entry.code, entry.path);
        job->filed = [this] {
            m_bFiling = false;
            ++m_nFiled;
            m_pBacklog->RemoveFirst();
            FileBacklog();
        };
        m_bFiling = true;
        Run(job);
        return;
    }
    if (m_nFiled > 0)
        Q_EMIT backlogFiled(m_nFiled);
    m_nFiled = 0;
}

void CPhotoRoad::Push(const QString& code, const QString& source, bool toPatient, QObject* context,
                      std::function<void(bool)> done)
{
    auto job = std::make_shared<SJob>();
    job->code = code;
    job->source = source;
    job->fileName = QFileInfo(source).fileName();
    if (!m_http.Root().isEmpty() && CFolderName::IsSafe(code, CFolderName::kMaxNameLength)) {
        job->cameraFolder = m_http.DeviceFolder(code);
        job->cameraPath = job->cameraFolder + QLatin1Char('/') + job->fileName;
    }
    job->context = context;
    job->pushed = std::move(done);
    if (toPatient)
        job->patient = PatientFor(code, source);
    Run(job);
}

void CPhotoRoad::Run(std::shared_ptr<SJob> job)
{
    if (job->patient && CFolderName::IsSafe(job->fileName, CFolderName::kMaxNameLength)) {
        job->patientFolder = PatientFolder(*job->patient);
        job->patientPath = job->patientFolder + QLatin1Char('/') + job->fileName;
    } else {
        job->patient.reset();
    }
    // A camera's photo with no patient bound: nothing to copy, and no reason to keep the camera
    // waiting for two trips through the worker pool.
    if (job->source.isEmpty() && !job->patient) {
        Finish(job);
        return;
    }
    m_pool.start([this, job] {
        if (!job->source.isEmpty() && !job->cameraPath.isEmpty())
            job->cameraCopied =
                PrepareFolder(job->cameraFolder).isEmpty() && CopyReplacing(job->source, job->cameraPath).isEmpty();
        if (job->patient) {
            const QString from = job->source.isEmpty() ? job->cameraPath : job->source;
            // The patient root first: Patient/<name> is made one level at a time.
            QString error = PrepareFolder(m_folders.Patient());
            if (error.isEmpty())
                error = PrepareFolder(job->patientFolder);
            if (error.isEmpty())
                error = CopyReplacing(from, job->patientPath);
            job->patientError = error;
        }
        // The road waits for its workers before it goes, so `this` is alive here.
        QMetaObject::invokeMethod(
            this, [this, job] { Finish(job); }, Qt::QueuedConnection);
    });
}

void CPhotoRoad::Finish(const std::shared_ptr<SJob>& job)
{
    if (job->announceCamera || (job->cameraCopied && !job->cameraPath.isEmpty()))
        Q_EMIT m_notifier.cameraPhotoChanged(job->cameraPath, EPhotoChange::Stored);
    if (job->patient) {
        const QString id = job->patient->m_strID;
        if (!job->patientError.isEmpty()) {
            Q_EMIT m_notifier.patientCopyFailed(job->patientPath, id, job->patientError);
        } else {
            // Read again: the record may have changed while the copy ran.
            CTablePatient patient(m_db);
            if (patient.Load(id)) {
                CPhotoList listed(patient.m_strMedicalImage);
                if (listed.Add(job->fileName)) {
                    patient.m_strMedicalImage = listed.ToString();
                    patient.Modify();
                }
            }
            Q_EMIT m_notifier.patientPhotoChanged(job->patientPath, id, EPhotoChange::Stored);
        }
    }
    if (job->announceCamera) {
        const bool filed = job->patient && job->patientError.isEmpty();
        Q_EMIT arrived(job->code, job->cameraPath, filed ? job->patient->m_strID : QString());
    }
    if (!job->context.isNull()) {
        if (job->done)
            job->done();
        if (job->pushed)
            job->pushed(job->cameraCopied);
    }
    if (job->filed)
        job->filed();
}
