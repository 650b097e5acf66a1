#include "CAuditPhotoEvents.h"

#include "audit/CAuditLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>

CAuditPhotoEvents::CAuditPhotoEvents(CPhotoNotifier& photos, CAuditLog& log, QObject* parent)
    : QObject(parent), m_log(log)
{
    m_pool.setMaxThreadCount(1);
    // Another PC's photos are in that PC's trail.
    connect(&photos, &CPhotoNotifier::cameraPhotoChanged, this,
            [this, &photos](const QString& path, EPhotoChange change) {
                if (!photos.FromOtherPc())
                    OnCamera(path, change);
            });
    connect(&photos, &CPhotoNotifier::patientPhotoChanged, this,
            [this, &photos](const QString& path, const QString& patientId, EPhotoChange change) {
                if (!photos.FromOtherPc())
                    OnPatient(path, patientId, change);
            });
}

CAuditPhotoEvents::~CAuditPhotoEvents()
{
    m_pool.waitForDone();
    // The rows of the last hashes wait as calls posted to this object, which would go with it.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    m_log.Flush();
}

void CAuditPhotoEvents::OnCamera(const QString& path, EPhotoChange change)
{
    // The camera's folder is named after the camera.
    const QString camera = QFileInfo(path).dir().dirName();
    if (change == EPhotoChange::Deleted) {
        CAuditLog::SSubject subject;
        subject.photoPath = QDir::toNativeSeparators(path);
        subject.detail = QStringLiteral("camera ") + camera;
        m_log.Queue(CAuditAction::PhotoDeleted, subject);
        return;
    }
    RecordHashed(CAuditAction::PhotoStored, path, QString(), QStringLiteral("camera ") + camera);
}

void CAuditPhotoEvents::OnPatient(const QString& path, const QString& patientId, EPhotoChange change)
{
    if (change == EPhotoChange::Deleted) {
        CAuditLog::SSubject subject;
        subject.patient = patientId;
        subject.photoPath = QDir::toNativeSeparators(path);
        subject.detail = QStringLiteral("camera");
        m_log.Queue(CAuditAction::PhotoDeleted, subject);
        return;
    }
    RecordHashed(CAuditAction::PhotoFiled, path, patientId, QString());
}

void CAuditPhotoEvents::RecordHashed(int action, const QString& path, const QString& patientId, const QString& detail)
{
    QPointer<CAuditPhotoEvents> self(this);
    m_pool.start([self, this, action, path, patientId, detail] {
        const QString sha = CAuditLog::FileSha256(path);
        // The row is added on the thread that owns the database connection.
        QMetaObject::invokeMethod(
            this,
            [self, this, action, path, patientId, detail, sha] {
                if (!self)
                    return;
                CAuditLog::SSubject subject;
                subject.patient = patientId;
                subject.photoPath = QDir::toNativeSeparators(path);
                subject.photoSha256 = sha;
                subject.detail = detail;
                m_log.Queue(static_cast<CAuditAction::EAction>(action), subject);
            },
            Qt::QueuedConnection);
    });
}
