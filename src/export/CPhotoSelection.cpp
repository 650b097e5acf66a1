/*
 * Turns chosen photo paths or patient IDs into export groups. Groups walks the paths in their
 * given order and skips anything that is not a file. It looks up each folder's group once: from
 * the fixed patient when `patientId` loads, otherwise from a record whose folder name matches a
 * folder lying directly inside the patient root. Patients loads each ID through
 * CPatientPhotos::Load. Both then fill in teeth per group through the optional teethOf callback.
 */
#include "CPhotoSelection.h"

#include "db/CTablePatient.h"
#include "export/CPatientPhotos.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

QList<SExportGroup> CPhotoSelection::Groups(const QStringList& paths, const QString& patientId) const
{
    QList<SExportGroup> groups;
    // Folder -> its group; a folder that is no patient's maps to the group without a patient.
    QHash<QString, int> groupOfFolder;
    const QString patientRoot = QDir::cleanPath(QDir(m_pieces.patientRoot).absolutePath());
    CTablePatient fixed(m_pieces.db);
    // An ID that is empty or does not load falls back to grouping by folder.
    const bool oneOwner = !patientId.isEmpty() && fixed.Load(patientId);
    for (const QString& path : paths) {
        const QFileInfo file(path);
        if (!file.isFile())
            continue;
        const QString folder = QDir::cleanPath(file.absolutePath());
        // With one owner every file goes to group 0, which the first file creates. Otherwise a
        // folder seen before reuses its group without another database lookup.
        int group = oneOwner ? 0 : groupOfFolder.value(folder, -1);
        if (group < 0 || group >= groups.size()) {
            SExportPatient patient;
            CTablePatient record(m_pieces.db);
            if (oneOwner) {
                patient = CPatientPhotos::Patient(fixed);
            } else if (QFileInfo(folder).path() == patientRoot && record.LoadByFolder(QFileInfo(folder).fileName())) {
                patient = CPatientPhotos::Patient(record);
            }
            // Photos of one patient (or of none) from several folders stay in one group.
            group = -1;
            // Folders whose patients share a strId, including those left with a default patient,
            // end up in one group.
            for (int i = 0; i < groups.size(); ++i) {
                if (groups[i].patient.strId == patient.strId)
                    group = i;
            }
            if (group < 0) {
                groups.append(SExportGroup{patient, {}});
                group = int(groups.size()) - 1;
            }
            groupOfFolder.insert(folder, group);
        }
        groups[group].photos.append(CPatientPhotos::Photo(m_pieces.db, file.absoluteFilePath(), m_pieces.photoRoot));
    }
    for (SExportGroup& group : groups)
        AddTeeth(group);
    return groups;
}

bool CPhotoSelection::Patients(const QStringList& ids, QList<SExportGroup>& groups, QString& error) const
{
    // On failure `groups` holds the patients loaded before the failing ID.
    groups.clear();
    for (const QString& id : ids) {
        SExportGroup group;
        if (!CPatientPhotos::Load(m_pieces.db, m_pieces.patientRoot, m_pieces.photoRoot, id, group, error))
            return false;
        AddTeeth(group);
        groups.append(group);
    }
    return true;
}

void CPhotoSelection::AddTeeth(SExportGroup& group) const
{
    if (!m_pieces.teethOf || group.photos.isEmpty())
        return;
    QStringList paths;
    for (const SExportPhoto& photo : std::as_const(group.photos))
        paths << photo.strPath;
    // One callback per group. A photo missing from the returned hash gets an empty teeth list.
    const QHash<QString, QList<int>> teeth = m_pieces.teethOf(paths);
    for (SExportPhoto& photo : group.photos)
        photo.teeth = teeth.value(photo.strPath);
}
