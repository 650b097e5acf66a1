#pragma once

#include "core/CPhotoNotifier.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <memory>

class CAuditLog;
class QFile;

// Records the photos that the cameras store and delete, and those filed under a bound patient, as
// the photo service announces them. Each stored photo's SHA-256 is the trail's one large cost: it is
// worked out once the cameras pause (or a batch has gathered), on a thread that takes only time the
// processor has to spare, so a burst of uploads goes as fast as without the trail. The rows keep the
// order and the time of their events and are queued on the log, which stores those arriving
// together in one go.
class CAuditPhotoEvents final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAuditPhotoEvents)

public:
    CAuditPhotoEvents(CPhotoNotifier& photos, CAuditLog& log, QObject* parent = nullptr);
    // Hashes what still waits; those rows and any still queued are then stored.
    ~CAuditPhotoEvents() override;

    // Starts on every event taken so far and blocks until their hashes are done (tests, benchmarks);
    // the rows still arrive as queued calls and are stored after the log's short wait.
    bool WaitForWorkers(int msecs = -1);

    // How long the cameras must pause before hashing starts, how long the first event may wait at
    // most, and how many events wait at most (each stored photo's file is held open meanwhile).
    static constexpr int kQuietMsecs = 200;
    static constexpr int kLongestWaitMsecs = 5000;
    static constexpr qsizetype kMostWaiting = 64;
    // Files held open at most, waiting and on the worker together; past that a photo is opened by
    // its name when its turn comes.
    static constexpr int kMostHeld = 256;

private:
    struct SEvent
    {
        int action = 0;
        QDateTime at;
        QString account;
        QString path;
        QString patientId;
        QString detail;
        bool hashed = false;
        // The stored photo, opened when it was announced: a photo replaced or moved to the trash
        // before its turn is still hashed as it was stored.
        std::shared_ptr<QFile> file;
    };

    void OnCamera(const QString& path, EPhotoChange change);
    void OnPatient(const QString& path, const QString& patientId, EPhotoChange change);
    void Take(int action, const QString& path, const QString& patientId, const QString& detail, bool hashed);
    // Hands the waiting events to the worker, in their order.
    void Start();

    CAuditLog& m_log;
    QList<SEvent> m_waiting;
    QTimer m_quiet;
    QDateTime m_firstWaiting;
    std::atomic<int> m_held = 0;
    QThreadPool m_pool;
};
