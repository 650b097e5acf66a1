#include "CAuditPhotoEvents.h"

#include "audit/CAuditLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

CAuditPhotoEvents::CAuditPhotoEvents(CPhotoNotifier& photos, CAuditLog& log, QObject* parent)
    : QObject(parent), m_log(log)
{
    // One worker keeps the rows in the order of their events.
    m_pool.setMaxThreadCount(1);
    m_pool.setThreadPriority(QThread::IdlePriority);
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(kQuietMsecs);
    connect(&m_quiet, &QTimer::timeout, this, &CAuditPhotoEvents::Start);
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
    WaitForWorkers();
    // The rows of the last hashes wait as calls posted to this object, which would go with it.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    m_log.Flush();
}

bool CAuditPhotoEvents::WaitForWorkers(int msecs)
{
    Start();
    return m_pool.waitForDone(msecs);
}

void CAuditPhotoEvents::OnCamera(const QString& path, EPhotoChange change)
{
    // The camera's folder is named after the camera.
    const QString detail = QStringLiteral("camera ") + QFileInfo(path).dir().dirName();
    if (change == EPhotoChange::Deleted)
        Take(CAuditAction::PhotoDeleted, path, QString(), detail, false);
    else
        Take(CAuditAction::PhotoStored, path, QString(), detail, true);
}

void CAuditPhotoEvents::OnPatient(const QString& path, const QString& patientId, EPhotoChange change)
{
    if (change == EPhotoChange::Deleted)
        Take(CAuditAction::PhotoDeleted, path, patientId, QStringLiteral("camera"), false);
    else
        Take(CAuditAction::PhotoFiled, path, patientId, QString(), true);
}

void CAuditPhotoEvents::Take(int action, const QString& path, const QString& patientId, const QString& detail,
                             bool hashed)
{
    SEvent event;
    event.action = action;
    event.at = QDateTime::currentDateTimeUtc();
    event.account = m_log.Account();
    event.path = path;
    event.patientId = patientId;
    event.detail = detail;
    event.hashed = hashed;
#ifndef Q_OS_WIN
    // Held open, the photo's bytes stay as they were stored whatever happens to its name. (Windows
    // would refuse to replace or move a file held open, so there it is opened when its turn comes.)
    if (hashed && m_held < kMostHeld) {
        event.file = std::make_shared<QFile>(path);
        if (event.file->open(QIODevice::ReadOnly)) {
            event.file->moveToThread(nullptr); // read and closed on the worker
            ++m_held;
        } else {
            event.file.reset();
        }
    }
#endif
    if (m_waiting.isEmpty())
        m_firstWaiting = event.at;
    m_waiting.append(std::move(event));
    // A delete that follows nothing waits for nothing.
    if (m_waiting.size() >= kMostWaiting || m_firstWaiting.msecsTo(m_waiting.last().at) >= kLongestWaitMsecs ||
        (m_waiting.size() == 1 && !hashed))
        Start();
    else
        m_quiet.start();
}

void CAuditPhotoEvents::Start()
{
    m_quiet.stop();
    if (m_waiting.isEmpty())
        return;
    QList<SEvent> events;
    events.swap(m_waiting);
    QPointer<CAuditPhotoEvents> self(this);
    m_pool.start([self, this, events = std::move(events)]() mutable {
        QList<CAuditLog::SSubject> subjects;
        QList<QDateTime> times;
        QList<int> actions;
        for (SEvent& event : events) {
            CAuditLog::SSubject subject;
            subject.account = event.account;
            subject.patient = event.patientId;
            subject.photoPath = QDir::toNativeSeparators(event.path);
            subject.detail = event.detail;
            if (event.hashed)
                subject.photoSha256 =
                    event.file ? CAuditLog::FileSha256(*event.file) : CAuditLog::FileSha256(event.path);
            if (event.file) {
                event.file.reset();
                --m_held;
            }
            subjects.append(subject);
            times.append(event.at);
            actions.append(event.action);
        }
        // The rows are added on the thread that owns the database connection.
        QMetaObject::invokeMethod(
            this,
            [self, this, subjects, times, actions] {
                if (!self)
                    return;
                for (qsizetype i = 0; i < subjects.size(); ++i)
                    m_log.Queue(static_cast<CAuditAction::EAction>(actions.at(i)), subjects.at(i), times.at(i));
            },
            Qt::QueuedConnection);
    });
}
