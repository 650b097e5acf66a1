#pragma once

#include "core/CTrash.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

class CADODatabase;
class CDataFolder;
class CPhotoNotifier;
class CTablePatient;

// What a deletion does to the records beside the files it moves into the trash, and what a
// restore does to put them back: a patient's photo list loses the names and gets them again, a
// deleted patient's row is kept in the entry and added again. Open windows hear of every photo
// that goes or comes through the notifier, as they do of a camera's.
class CTrashRecords
{
public:
    CTrashRecords(CADODatabase& db, CTrash& trash, const CDataFolder& folders, CPhotoNotifier& notifier);

    CTrash& Trash() { return m_trash; }

    // Photos `names` of patient `id` from its folder `folder`; `kind` says whether a day went.
    QString PutPatientPhotos(const QString& id, const QString& folder, const QStringList& names,
                             CTrash::EKind kind = CTrash::EKind::Photos);
    // Photos of camera `code` (`paths` in its folder), or its whole folder.
    // `patientId` names the patient bound to the camera when `paths` hold its copies too; paths that
    // could not move are added to `failed`.
    QString PutCameraPhotos(const QString& code, const QStringList& paths,
                            CTrash::EKind kind = CTrash::EKind::CameraPhotos, const QString& patientId = QString(),
                            QStringList* failed = nullptr);
    // Patient `id` with its photos. Its folder goes as a whole unless another patient files photos
    // there too (two patients of one name from before each got a folder of its own): then only the
    // files this patient alone lists go. The row is deleted; false when it could not be.
    bool PutPatient(const QString& id, QString* entryId = nullptr);

    // Puts entry `id` back; `restored` gets the photos' paths as they are now.
    bool Restore(const QString& id, QStringList* restored = nullptr);

    static QJsonObject PatientToJson(const CTablePatient& patient);
    static void PatientFromJson(const QJsonObject& object, CTablePatient& patient);

private:
    void Announce(const CTrash::SEntry& entry, const QStringList& paths, bool stored);
    // Tells the windows what the trash entry `entryId` took away.
    void AnnouncePut(const QString& entryId);

    CADODatabase& m_db;
    CTrash& m_trash;
    const CDataFolder& m_folders;
    CPhotoNotifier& m_notifier;
};
