/*
 * Keeps the database in step with the trash. Each Put method gathers paths and hands them to
 * CTrash::Put, then reads the new entry back to learn which originals really moved. It then edits
 * the patient row, either removing names from its photo list or deleting the row after storing it
 * as JSON in the entry, and tells open windows through Announce. Restore reverses this:
 * CTrash::Restore places the files, folders are expanded to their files, the row is added again or
 * its photo list regains the names, and the windows hear of each file as stored. An empty entry id
 * from the trash stops each path before any record changes.
 */
#include "CTrashRecords.h"

#include "base/CFolderName.h"
#include "core/CDataFolder.h"
#include "core/CPhotoNotifier.h"
#include "db/CPhotoList.h"
#include "db/CTablePatient.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

namespace {
// Only a path strictly inside `folder` counts. With folder "/d/patient", "/d/patient/a.jpg" is
// under it but "/d/patient2/a.jpg" is not, because the separator is part of the prefix; the folder
// itself is not under itself.
bool IsUnder(const QString& path, const QString& folder)
{
    return path.startsWith(folder + QLatin1Char('/'));
}

// The photo files a restored path stands for: itself, or the files of a folder.
QStringList FilesOf(const QString& path)
{
    // A plain file, or a symbolic link even to a folder, stands for itself. Only a real folder is
    // walked, through all its subfolders with hidden and system files included; folders themselves
    // are never listed, and an empty folder gives an empty list.
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink())
        return {path};
    QStringList files;
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}
} // namespace

CTrashRecords::CTrashRecords(CADODatabase& db, CTrash& trash, const CDataFolder& folders, CPhotoNotifier& notifier)
    : m_db(db), m_trash(trash), m_folders(folders), m_notifier(notifier)
{
}

QJsonObject CTrashRecords::PatientToJson(const CTablePatient& p)
{
    // Each key written here is one PatientFromJson reads back. The creation time goes as ISO text
    // and is read back only by Restore, after the row has been added.
    return QJsonObject{{QStringLiteral("ID"), p.m_strID},
                       {QStringLiteral("Doctor"), p.m_strDoctor},
                       {QStringLiteral("Name"), p.m_strName},
                       {QStringLiteral("Sex"), p.m_nSex},
                       {QStringLiteral("Age"), p.m_nAge},
                       {QStringLiteral("Married"), p.m_nMarried},
                       {QStringLiteral("Phone"), p.m_strPhone},
                       {QStringLiteral("Company"), p.m_strCompany},
                       {QStringLiteral("Address"), p.m_strAddress},
                       {QStringLiteral("Allergy"), p.m_strAllergy},
                       {QStringLiteral("Complaint"), p.m_strComplaint},
                       {QStringLiteral("PresentIllness"), p.m_strPresentIllness},
                       {QStringLiteral("PastHistory"), p.m_strPastHistory},
                       {QStringLiteral("SpecialExamined"), p.m_strSpecialExamined},
                       {QStringLiteral("OralExamine"), p.m_strOralExamine},
                       {QStringLiteral("PrimaryDiagnosis"), p.m_strPrimaryDiagnosis},
                       {QStringLiteral("TreatmentPlan"), p.m_strTreatmentPlan},
                       {QStringLiteral("TreatmentHistory"), p.m_strTreatmentHistory},
                       {QStringLiteral("DoctorAdvice"), p.m_strDoctorAdvice},
                       {QStringLiteral("MedicalImage"), p.m_strMedicalImage},
                       {QStringLiteral("Folder"), p.m_strFolder},
                       {QStringLiteral("Created"), p.m_dtCreate.toString(Qt::ISODate)}};
}

void CTrashRecords::PatientFromJson(const QJsonObject& o, CTablePatient& p)
{
    const auto text = [&o](const char* key) { return o.value(QLatin1String(key)).toString(); };
    p.m_strID = text("ID");
    p.m_strDoctor = text("Doctor");
    p.m_strName = text("Name");
    // A missing or non-numeric Sex or Married value becomes 2 and Age becomes 0; missing text
    // fields become empty strings.
    p.m_nSex = o.value(QStringLiteral("Sex")).toInt(2);
    p.m_nAge = o.value(QStringLiteral("Age")).toInt();
    p.m_nMarried = o.value(QStringLiteral("Married")).toInt(2);
    p.m_strPhone = text("Phone");
    p.m_strCompany = text("Company");
    p.m_strAddress = text("Address");
    p.m_strAllergy = text("Allergy");
    p.m_strComplaint = text("Complaint");
    p.m_strPresentIllness = text("PresentIllness");
    p.m_strPastHistory = text("PastHistory");
    p.m_strSpecialExamined = text("SpecialExamined");
    p.m_strOralExamine = text("OralExamine");
    p.m_strPrimaryDiagnosis = text("PrimaryDiagnosis");
    p.m_strTreatmentPlan = text("TreatmentPlan");
    p.m_strTreatmentHistory = text("TreatmentHistory");
    p.m_strDoctorAdvice = text("DoctorAdvice");
    p.m_strMedicalImage = text("MedicalImage");
    p.m_strFolder = text("Folder");
    // The bound device is always cleared, so a restored patient comes back unbound.
    p.m_strBindDevice.clear();
}

void CTrashRecords::AnnouncePut(const QString& entryId)
{
    CTrash::SEntry put;
    // The entry is read back so the windows hear the paths the items had before they moved, which
    // is what they still show.
    m_trash.Find(entryId, put);
    QStringList gone;
    for (const CTrash::SItem& item : std::as_const(put.items))
        gone << item.original;
    Announce(put, gone, false);
}

void CTrashRecords::Announce(const CTrash::SEntry& entry, const QStringList& paths, bool stored)
{
    // Stored means files came back by a restore; Deleted means they went into the trash.
    const EPhotoChange change = stored ? EPhotoChange::Stored : EPhotoChange::Deleted;
    for (const QString& path : paths) {
        // Paths in the patient folder, or that folder itself, go to patient listeners with the
        // entry's patient id; all others are reported as camera photos.
        if (IsUnder(path, m_folders.Patient()) || path == m_folders.Patient())
            Q_EMIT m_notifier.patientPhotoChanged(path, entry.patientId, change);
        else
            Q_EMIT m_notifier.cameraPhotoChanged(path, change);
    }
}

QString CTrashRecords::PutPatientPhotos(const QString& id, const QString& folder, const QStringList& names,
                                        CTrash::EKind kind)
{
    CTablePatient patient(m_db);
    // When the row cannot be loaded the files still go, but the entry has no patient name and no
    // photo list is changed.
    const bool loaded = patient.Load(id);
    CTrash::SEntry what;
    what.kind = kind;
    what.patientId = id;
    what.patientName = loaded ? patient.m_strName : QString();
    QStringList paths;
    for (const QString& name : names) {
        // Names that fail CFolderName::IsSafe are dropped without notice, so a call with only such
        // names asks the trash to move nothing.
        if (CFolderName::IsSafe(name, CFolderName::kMaxNameLength))
            paths << folder + QLatin1Char('/') + name;
    }
    const QString entry = m_trash.Put(what, paths);
    if (entry.isEmpty())
        return entry;
    CTrash::SEntry put;
    m_trash.Find(entry, put);
    // Only what the trash took is taken off the list, so a name whose file could not move stays
    // listed.
    QStringList gone;
    for (const CTrash::SItem& item : std::as_const(put.items))
        gone << item.original;
    if (loaded) {
        CPhotoList listed(patient.m_strMedicalImage);
        for (const QString& path : std::as_const(gone))
            listed.Remove(QFileInfo(path).fileName());
        patient.m_strMedicalImage = listed.ToString();
        patient.Modify();
    }
    Announce(put, gone, false);
    return entry;
}

QString CTrashRecords::PutCameraPhotos(const QString& code, const QStringList& paths, CTrash::EKind kind,
                                       const QString& patientId, QStringList* failed)
{
    CTrash::SEntry what;
    what.kind = kind;
    what.camera = code;
    what.patientId = patientId;
    // The patient only lends its name to the entry; a failed load leaves the name empty and the
    // put goes on.
    if (!patientId.isEmpty()) {
        CTablePatient patient(m_db);
        if (patient.Load(patientId))
            what.patientName = patient.m_strName;
    }
    const QString entry = m_trash.Put(what, paths, failed);
    if (entry.isEmpty())
        return entry;
    AnnouncePut(entry);
    return entry;
}

bool CTrashRecords::PutPatient(const QString& id, QString* entryId)
{
    CTablePatient patient(m_db);
    const bool loaded = patient.Load(id);
    // With no row to load there is nothing to keep: the row is deleted by id, that result is
    // returned, and no trash entry is made.
    if (!loaded)
        return patient.Delete(id);
    const QString root = m_folders.Patient();
    const QString folder = patient.GetFolder(root);
    QStringList paths;
    // A patient without a name has no folder of its own.
    if (!folder.isEmpty() && folder != root) {
        QString theirs;
        if (!patient.FolderUsedByOther(QFileInfo(folder).fileName(), &theirs)) {
            paths << folder;
        } else {
            // Others file photos here too: only the ones this patient lists and no other does go.
            QSet<QString> others;
            // `theirs` is read as comma-separated names and compared without regard to case. With
            // theirs "A.jpg,b.jpg" and this patient listing a.jpg and c.jpg, only c.jpg goes.
            for (const QString& name : theirs.split(QLatin1Char(','), Qt::SkipEmptyParts))
                others.insert(name.toLower());
            for (const QString& name : CPhotoList(patient.m_strMedicalImage)) {
                if (!others.contains(name.toLower()) && CFolderName::IsSafe(name, CFolderName::kMaxNameLength))
                    paths << folder + QLatin1Char('/') + name;
            }
        }
    }
    CTrash::SEntry what;
    what.kind = CTrash::EKind::Patient;
    what.patientId = patient.m_strID;
    what.patientName = patient.m_strName;
    // The whole row is kept in the entry so Restore can add it again.
    what.record = PatientToJson(patient);
    QStringList failed;
    const QString entry = m_trash.Put(what, paths, &failed);
    // All or nothing: a photo that could not move keeps the patient, and what moved comes back.
    if (entry.isEmpty() || !failed.isEmpty() || !patient.Delete(id)) {
        if (!entry.isEmpty())
            m_trash.Restore(entry);
        return false;
    }
    if (entryId)
        *entryId = entry;
    // Windows hear of the deletion only after the row is gone, never on the path that was put
    // back.
    AnnouncePut(entry);
    return true;
}

bool CTrashRecords::Restore(const QString& id, QStringList* restored)
{
    CTrash::SEntry entry;
    QStringList placed;
    // `whole` is the trash's own result and is what this method returns, even when the record step
    // below does not succeed. An empty entry id means nothing was found to restore.
    const bool whole = m_trash.Restore(id, &placed, &entry);
    if (entry.id.isEmpty())
        return false;
    QStringList files;
    // Folders expand to the files inside, so the photo list and the windows deal in single photos.
    for (const QString& path : std::as_const(placed))
        files << FilesOf(path);
    if (entry.kind == CTrash::EKind::Patient) {
        CTablePatient exists(m_db);
        // A row with that id may exist again; the stored row is then not added, so no second row
        // with that id arises.
        if (!exists.Load(entry.patientId)) {
            CTablePatient patient(m_db);
            PatientFromJson(entry.record, patient);
            // The folder may have come back under a free name beside its own.
            for (const QString& path : std::as_const(placed)) {
                // Only a folder placed directly in the patient root is taken as the patient's
                // folder. If it came back under another name because its own was taken, the row
                // gets the new name.
                if (QFileInfo(path).isDir() && QFileInfo(path).path() == m_folders.Patient())
                    patient.m_strFolder = QFileInfo(path).fileName();
            }
            // The creation time is set only once the row exists. A row that cannot be added is
            // skipped silently, and the files stay restored.
            if (patient.Add())
                patient.SetCreateDate(
                    QDateTime::fromString(entry.record.value(QStringLiteral("Created")).toString(), Qt::ISODate));
        }
    } else if (!entry.patientId.isEmpty() && entry.kind != CTrash::EKind::CameraPhotos) {
        // Camera-photo entries, and entries with no patient, leave every row alone.
        CTablePatient patient(m_db);
        if (patient.Load(entry.patientId)) {
            CPhotoList listed(patient.m_strMedicalImage);
            bool added = false;
            for (const QString& path : std::as_const(files))
                added = listed.Add(QFileInfo(path).fileName()) || added;
            if (added) {
                patient.m_strMedicalImage = listed.ToString();
                patient.Modify();
            }
        }
    }
    // Windows hear the paths as they are now, which may differ from the originals.
    Announce(entry, files, true);
    if (restored)
        *restored = files;
    return whole;
}
