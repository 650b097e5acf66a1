#pragma once

#include "core/CPhotoNotifier.h"

#include <QObject>
#include <QThreadPool>

class CAuditLog;

// Records the photos that the cameras store and delete, and those filed under a bound patient, as
// the photo service announces them. Each stored photo's SHA-256 is worked out on a thread of its own
// so that the service answers the camera as fast as without the audit trail; the rows are queued on
// the log, which stores those arriving together in one go.
class CAuditPhotoEvents final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAuditPhotoEvents)

public:
    CAuditPhotoEvents(CPhotoNotifier& photos, CAuditLog& log, QObject* parent = nullptr);
    // Waits for the hashes still running; their rows and any still queued are then stored.
    ~CAuditPhotoEvents() override;

    // Blocks until no hash is running (tests, benchmarks); the rows still arrive as queued calls and
    // are stored after the log's short wait.
    bool WaitForWorkers(int msecs = -1) { return m_pool.waitForDone(msecs); }

private:
    void OnCamera(const QString& path, EPhotoChange change);
    void OnPatient(const QString& path, const QString& patientId, EPhotoChange change);
    // Hashes `path` on the pool and records the event with the hash.
    void RecordHashed(int action, const QString& path, const QString& patientId, const QString& detail);

    CAuditLog& m_log;
    QThreadPool m_pool;
};
