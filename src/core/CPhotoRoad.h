#pragma once

#include "db/CTablePatient.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>

class CADODatabase;
class CDataFolder;
class CPhotoBacklog;
class CHttpState;
class CPhotoNotifier;

// The one road of a photo into the program's folders: a photo stored for a camera (an HTTP upload,
// or a screen push) is announced and, when a patient is bound to the camera, copied into the
// patient's folder and added to the patient's images. Copies run on a worker thread; the database
// is read and written on the thread that owns the road (its connection belongs there).
//
// One rule for a name that is already in the target folder: the new photo replaces it (written
// beside it and renamed over, so a failure leaves the old one whole), and the patient lists the
// name once.
class CPhotoRoad final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPhotoRoad)

public:
    CPhotoRoad(CADODatabase& db, const CDataFolder& folders, const CHttpState& http, CPhotoNotifier& notifier,
               QObject* parent = nullptr);
    // Waits for the copies still running.
    ~CPhotoRoad() override;

    // The latest patient bound to the camera `code`, when its name can be a folder.
    std::optional<CTablePatient> BoundPatient(const QString& code);
    // The folder of a patient's photos: Patient/<name>, or Patient itself for a patient without one.
    QString PatientFolder(const CTablePatient& patient) const;

    // A photo was written at `path` in the folder of camera `code` (an upload whose body is on disk):
    // announces it, files it under the bound patient, then runs `done` on this thread, unless
    // `context` is gone by then.
    void Stored(const QString& code, const QString& path, QObject* context, std::function<void()> done);
    // The screen push: copies `source` into the camera's folder (when the service has a photo root)
    // and, with `toPatient`, under the bound patient; then `done` as above, with whether the
    // camera's copy was made.
    void Push(const QString& code, const QString& source, bool toPatient, QObject* context,
              std::function<void(bool cameraCopy)> done);

    // While `online` says the practice server cannot be reached, a camera's photo is kept on disk
    // and noted in `backlog` instead of being filed; FileBacklog files them once it is back.
    void SetBacklog(CPhotoBacklog* backlog, std::function<bool()> online);
    // Files the waiting photos one after the other, in the order they arrived, each once.
    void FileBacklog();
    bool IsFilingBacklog() const { return m_bFiling; }

    // Blocks until no copy is running (tests, shutdown); the results still arrive as queued calls.
    bool WaitForWorkers(int msecs = -1);

    // Why a photo of a camera bound to `patient` gets no patient copy; empty when it gets one.
    static QString UnfiledReason(const CTablePatient& patient);

Q_SIGNALS:
    // The waiting photos were all filed.
    void backlogFiled(int count);
    // A photo of camera `code` was stored or pushed: `problem` says why the patient bound to it gets
    // no copy (its name cannot be a folder), empty when it does or none is bound.
    void cameraFiled(const QString& code, const QString& problem);
    // A camera's upload is on disk and filed: `patientId` is the patient it was filed under, empty
    // when none (no patient bound, or the copy failed).
    void arrived(const QString& code, const QString& cameraPath, const QString& patientId);

private:
    struct SJob;
    // The latest patient bound to `code`, whatever its name; a name that cannot be a folder is
    // reported for the photo at `path` and the camera.
    std::optional<CTablePatient> PatientFor(const QString& code, const QString& path);
    void Run(std::shared_ptr<SJob> job);
    void Finish(const std::shared_ptr<SJob>& job);

    CADODatabase& m_db;
    const CDataFolder& m_folders;
    const CHttpState& m_http;
    CPhotoNotifier& m_notifier;
    QThreadPool m_pool;
    CPhotoBacklog* m_pBacklog = nullptr;
    std::function<bool()> m_online;
    bool m_bFiling = false;
    int m_nFiled = 0;
};
