/*
 * Turns a patient record and its photo list into an SExportGroup for export. Load finds the
 * patient and the patient's folder, then Photo gives each listed file a capture time and a camera
 * name. TakenFromName and Patient are the helpers these use.
 */
#include "CPatientPhotos.h"

#include "db/CDeviceNames.h"
#include "db/CPhotoList.h"
#include "db/CTablePatient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

SExportPatient CPatientPhotos::Patient(const CTablePatient& record)
{
    SExportPatient patient;
    patient.strId = record.m_strID;
    patient.strName = record.m_strName;
    // Sex codes 0 and 1 map to male and female; any other value gives Unknown.
    patient.sex = record.m_nSex == 0   ? SExportPatient::ESex::Male
                  : record.m_nSex == 1 ? SExportPatient::ESex::Female
                                       : SExportPatient::ESex::Unknown;
    patient.nAge = record.m_nAge;
    patient.strDoctor = record.m_strDoctor;
    return patient;
}

QDateTime CPatientPhotos::TakenFromName(const QString& fileName)
{
    // Camera photos and captures are named after their time: yyyyMMdd_HHmmss_zzz or yyyyMMddHHmmss.
    QString digits;
    for (QChar c : fileName) {
        if (c.isDigit())
            digits += c;
        else if (c != u'_' || digits.size() >= 14)
            break;
    }
    // Underscores are skipped only before 14 digits, so 8 digits, an underscore and 6 digits give
    // 14. A name starting with a letter gives none and an invalid time, and the caller then uses
    // the file's last change.
    if (digits.size() < 14)
        return {};
    return QDateTime::fromString(digits.left(14), QStringLiteral("yyyyMMddHHmmss"));
}

SExportPhoto CPatientPhotos::Photo(CADODatabase& db, const QString& path, const QString& photoRoot)
{
    SExportPhoto photo;
    photo.strPath = path;
    const QFileInfo file(path);
    photo.dtTaken = TakenFromName(file.fileName());
    if (!photo.dtTaken.isValid())
        photo.dtTaken = file.lastModified();
    if (!photoRoot.isEmpty()) {
        const QDir root(photoRoot);
        // The file must be strictly below the root, not in it. The trailing slash keeps a sibling
        // folder whose name begins with the root's from matching.
        if (file.absolutePath() != root.absolutePath() && file.absolutePath().startsWith(root.absolutePath() + u'/')) {
            // A photo in a camera's own folder.
            photo.strCamera = file.dir().dirName();
        } else {
            // Otherwise the code comes from the first camera folder, in listing order, that holds
            // a file of the same name.
            const QStringList cameras = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            for (const QString& code : cameras) {
                if (QFileInfo::exists(root.filePath(code + u'/' + file.fileName()))) {
                    photo.strCamera = code;
                    break;
                }
            }
        }
    }
    if (!photo.strCamera.isEmpty()) {
        const QString name = CDeviceNames(db).Name(photo.strCamera);
        if (!name.isEmpty())
            photo.strCamera = name;
    }
    return photo;
}

bool CPatientPhotos::Load(CADODatabase& db, const QString& patientRoot, const QString& photoRoot, const QString& id,
                          SExportGroup& group, QString& error)
{
    CTablePatient record(db);
    // The ID is trimmed before lookup, so a blank ID fails without calling Load.
    if (id.trimmed().isEmpty() || !record.Load(id.trimmed())) {
        error = CPatientPhotos::tr("There is no patient with the ID %1.").arg(id);
        return false;
    }
    group = SExportGroup();
    group.patient = Patient(record);
    const QString folder = record.GetFolder(patientRoot);
    if (folder.isEmpty()) {
        error = CPatientPhotos::tr("The photo folder of patient %1 cannot be found.").arg(id);
        return false;
    }
    for (const QString& name : CPhotoList(record.m_strMedicalImage)) {
        const QString path = QDir(folder).filePath(name);
        // Listed names with no file behind them are skipped, and the list's order is kept.
        if (QFileInfo(path).isFile())
            group.photos.append(Photo(db, path, photoRoot));
    }
    return true;
}
