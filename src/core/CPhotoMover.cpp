/*
 * Files photos under another patient or under none, keeping each patient's photo list, the
 * notifier and the hooks in step with the files. Move finds, for each path, where the patient's
 * copy lives and who owns it. It then moves that copy, copies a camera photo that has none, or
 * gathers copies to unfile, recording each action that succeeded as a step. Only the last call's
 * steps are kept; Undo replays them backwards and clears them, so only one move can be undone. The
 * file helpers write under a temporary name in the target folder and rename it, so a failed copy
 * leaves no partial photo at the target.
 */
#include "CPhotoMover.h"

#include "base/CFolderName.h"
#include "core/CDataFolder.h"
#include "core/CPhotoNotifier.h"
#include "core/CTrash.h"
#include "core/CTrashRecords.h"
#include "db/CPhotoFiling.h"
#include "db/CPhotoList.h"
#include "db/CTablePatient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {
// A copy written beside its target and renamed once whole, so a failed copy leaves nothing.
bool CopyWhole(const QString& from, const QString& to)
{
    QFile in(from);
    // The temporary file sits in the target's folder so the final rename stays on one file system.
    // On every early return its destructor deletes it.
    QTemporaryFile part(QFileInfo(to).path() + QStringLiteral("/.move-XXXXXX"));
    if (!in.open(QIODevice::ReadOnly) || !part.open())
        return false;
    while (!in.atEnd()) {
        // The copy reads 1 MiB blocks; an empty read before the end counts as a read error and
        // stops the copy.
        const QByteArray block = in.read(1 << 20);
        if (block.isEmpty() || part.write(block) != block.size())
            return false;
    }
    if (!part.flush() || !part.rename(to))
        return false;
    // Keeps the finished target from being removed along with the temporary object.
    part.setAutoRemove(false);
    return true;
}

// Whether a patient's file is the copy of a camera's photo rather than another photo of the same
// name: same size and same first block (a copy is made whole, byte for byte).
bool IsCopyOf(const QString& copy, const QString& original)
{
    QFile a(copy);
    QFile b(original);
    // Sizes are compared before opening, so files of different length cost no read. Equal size
    // plus an equal first 64 KiB counts as a copy.
    if (a.size() != b.size() || !a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return false;
    return a.read(1 << 16) == b.read(1 << 16);
}

// One rename on one file system; else a whole copy first, then the original goes.
bool MoveFile(const QString& from, const QString& to)
{
    // A plain rename fails across file systems; the copy route then runs, and the original is
    // removed only after the copy is whole.
    if (QFile::rename(from, to))
        return true;
    if (!CopyWhole(from, to))
        return false;
    return QFile::remove(from);
}
} // namespace

CPhotoMover::CPhotoMover(CADODatabase& db, const CDataFolder& folders, CPhotoNotifier& notifier, CTrashRecords& trash,
                         QObject* parent)
    : QObject(parent), m_db(db), m_folders(folders), m_notifier(notifier), m_trash(trash)
{
}

void CPhotoMover::SetHooks(std::function<void(const QString&, const QString&)> moved,
                           std::function<void(const QString&, const QString&)> copied)
{
    m_moved = std::move(moved);
    m_copied = std::move(copied);
}

QString CPhotoMover::OwnerOf(const QString& path) const
{
    const QString clean = QDir::cleanPath(path);
    const QString root = QDir::cleanPath(m_folders.Patient()) + QLatin1Char('/');
    if (!clean.startsWith(root))
        return QString();
    // The first component under Patient/ names the folder: Patient/Li/a.jpg gives rest "Li/a.jpg"
    // and looks up "Li". A file lying directly in Patient/ has no slash and no owner.
    const QString rest = clean.mid(root.size());
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash <= 0)
        return QString();
    const QString name = QFileInfo(clean).fileName();
    CTablePatient patient(m_db);
    if (patient.LoadByFolder(rest.left(slash)))
        return patient.m_strID;
    // Two patients of one name from before: the one that lists the photo.
    const QStringList listing = CPhotoFiling(m_db).PatientsListing(name);
    // When several patients list the name, the first listed is taken.
    return listing.isEmpty() ? QString() : listing.first();
}

QString CPhotoMover::PatientLabel(const QString& id) const
{
    CTablePatient patient(m_db);
    if (!patient.Load(id))
        return id;
    return QStringLiteral("%1 (%2)").arg(patient.m_strName, patient.m_strID);
}

bool CPhotoMover::IsCameraPhoto(const QString& path) const
{
    // With no root function, or an empty root, nothing counts as a camera photo. The added slash
    // keeps /photos2 from matching a root of /photos.
    const QString root = m_photoRoot ? QDir::cleanPath(m_photoRoot()) : QString();
    return !root.isEmpty() && QDir::cleanPath(path).startsWith(root + QLatin1Char('/'));
}

bool CPhotoMover::ListChange(const QString& id, const QString& remove, const QString& add)
{
    // The "not filed" side has no list, so an empty ID counts as done.
    if (id.isEmpty())
        return true;
    CTablePatient patient(m_db);
    if (!patient.Load(id))
        return false;
    // The list is read from the record, changed in memory and written back whole; the removal by
    // file name comes before the addition.
    CPhotoList list(patient.m_strMedicalImage);
    if (!remove.isEmpty())
        list.Remove(remove);
    if (!add.isEmpty())
        list.Add(add);
    patient.m_strMedicalImage = list.ToString();
    return patient.Modify();
}

bool CPhotoMover::Move(const QStringList& paths, const QString& toId, QString* error, QStringList* placed)
{
    QString target;
    // An empty toId means "not filed" and needs no target folder.
    if (!toId.isEmpty()) {
        CTablePatient patient(m_db);
        if (!patient.Load(toId)) {
            if (error)
                *error = tr("There is no patient with the ID %1.").arg(toId);
            return false;
        }
        target = patient.GetFolder(m_folders.Patient());
        if (target.isEmpty() || !QDir().mkpath(target)) {
            if (error)
                *error = tr("The photo folder of patient %1 cannot be used.").arg(toId);
            return false;
        }
    }
    QList<SStep> steps;
    QStringList unfile;
    QString unfileFrom;
    for (const QString& given : paths) {
        const QString path = QDir::cleanPath(given);
        const QString name = QFileInfo(path).fileName();
        // Paths that are not files, or whose names fail the folder-name check, are skipped and not
        // reported.
        if (!QFileInfo(path).isFile() || !CFolderName::IsSafe(name, CFolderName::kMaxNameLength))
            continue;
        // Where the patient's copy is: the photo itself, or the copy filed from a camera's photo.
        QString copy;
        QString owner;
        if (IsCameraPhoto(path)) {
            // A camera photo may be filed to several patients. The loop keeps the last matching
            // copy but stops at toId's copy, so the photo is then skipped below.
            for (const QString& id : CPhotoFiling(m_db).PatientsListing(name)) {
                CTablePatient patient(m_db);
                const QString folder = patient.Load(id) ? patient.GetFolder(m_folders.Patient()) : QString();
                if (!folder.isEmpty() && IsCopyOf(folder + QLatin1Char('/') + name, path)) {
                    copy = folder + QLatin1Char('/') + name;
                    owner = id;
                    // Filed to the chosen patient already: nothing to do.
                    if (id == toId)
                        break;
                }
            }
        } else {
            owner = OwnerOf(path);
            copy = path;
        }
        // Already filed to the chosen patient: nothing changes.
        if (!owner.isEmpty() && owner == toId)
            continue;
        if (toId.isEmpty()) {
            // Only a copy of a camera's photo can go back to "not filed": the camera keeps its own.
            if (copy.isEmpty() || owner.isEmpty())
                continue;
            // A patient's own photo goes back to "not filed" only when some camera folder holds a
            // file of the same name.
            if (!IsCameraPhoto(path)) {
                bool fromCamera = false;
                const QString root = m_photoRoot ? m_photoRoot() : QString();
                for (const QString& camera : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                    fromCamera =
                        fromCamera || QFileInfo(root + QLatin1Char('/') + camera + QLatin1Char('/') + name).isFile();
                if (!fromCamera)
                    continue;
            }
            // One trash entry holds copies of a single patient, so copies owned by a different
            // patient are left where they are.
            if (unfileFrom.isEmpty() || unfileFrom == owner) {
                unfileFrom = owner;
                unfile << copy;
            }
            continue;
        }
        SStep step;
        step.toPatient = toId;
        step.to = CTrash::FreePath(target, name);
        if (!copy.isEmpty() && !owner.isEmpty()) {
            step.kind = SStep::EKind::Moved;
            step.from = copy;
            step.fromPatient = owner;
            // A failed move or copy skips the photo and records no step, so Undo never touches it.
            if (!MoveFile(copy, step.to))
                continue;
            if (m_moved)
                m_moved(copy, step.to);
            Q_EMIT m_notifier.photoMoved(copy, step.to);
            // The old owner's list loses the name before the new owner's list gains it.
            ListChange(owner, name, QString());
            Q_EMIT m_notifier.patientPhotoChanged(copy, owner, EPhotoChange::Deleted);
        } else {
            step.kind = SStep::EKind::Copied;
            step.from = path;
            if (!CopyWhole(path, step.to))
                continue;
            if (m_copied)
                m_copied(path, step.to);
        }
        // The name comes from step.to, which differs from `name` when the target folder already
        // had that name.
        ListChange(toId, QString(), QFileInfo(step.to).fileName());
        Q_EMIT m_notifier.patientPhotoChanged(step.to, toId, EPhotoChange::Stored);
        if (placed)
            placed->append(step.to);
        steps.append(step);
    }
    if (!unfile.isEmpty()) {
        QStringList names;
        for (const QString& copy : std::as_const(unfile))
            names << QFileInfo(copy).fileName();
        SStep step;
        step.kind = SStep::EKind::Trashed;
        step.fromPatient = unfileFrom;
        // All unfiled copies go to the trash as one entry taken from the first copy's folder. An
        // empty entry ID means nothing was trashed, and no step is recorded.
        step.trashEntry =
            m_trash.PutPatientPhotos(unfileFrom, QFileInfo(unfile.first()).path(), names, CTrash::EKind::Photos);
        if (!step.trashEntry.isEmpty())
            steps.append(step);
    }
    // Moving only some photos still succeeds; only a call that changed nothing reports an error.
    if (steps.isEmpty()) {
        if (error)
            *error = tr("None of the photos could be moved.");
        return false;
    }
    m_last = steps;
    int count = 0;
    for (const SStep& step : std::as_const(steps))
        count += step.kind == SStep::EKind::Trashed ? int(unfile.size()) : 1;
    m_lastText =
        toId.isEmpty()
            ? tr("%n photo(s) of %1 no longer filed to a patient.", nullptr, count).arg(PatientLabel(unfileFrom))
            : tr("%n photo(s) moved to %1.", nullptr, count).arg(PatientLabel(toId));
    Q_EMIT changed();
    return true;
}

bool CPhotoMover::Undo()
{
    if (m_last.isEmpty())
        return false;
    bool all = true;
    // Steps are undone in reverse order of their recording.
    for (auto it = m_last.crbegin(); it != m_last.crend(); ++it) {
        const SStep& step = *it;
        const QString name = QFileInfo(step.to).fileName();
        switch (step.kind) {
        case SStep::EKind::Trashed:
            all = m_trash.Restore(step.trashEntry) && all;
            break;
        case SStep::EKind::Copied:
            // A file already gone counts as removed. Only one that still exists after a failed
            // remove fails the undo, and its list entry then stays.
            if (!QFile::remove(step.to) && QFileInfo::exists(step.to)) {
                all = false;
                break;
            }
            ListChange(step.toPatient, name, QString());
            Q_EMIT m_notifier.patientPhotoChanged(step.to, step.toPatient, EPhotoChange::Deleted);
            break;
        case SStep::EKind::Moved: {
            const QFileInfo from(step.from);
            QDir().mkpath(from.path());
            // The photo returns to its old folder under a free name, since a newer file may hold
            // the old one. The old owner's list gains that name.
            const QString back = CTrash::FreePath(from.path(), from.fileName());
            if (!MoveFile(step.to, back)) {
                all = false;
                break;
            }
            if (m_moved)
                m_moved(step.to, back);
            Q_EMIT m_notifier.photoMoved(step.to, back);
            ListChange(step.toPatient, name, QString());
            Q_EMIT m_notifier.patientPhotoChanged(step.to, step.toPatient, EPhotoChange::Deleted);
            ListChange(step.fromPatient, QString(), QFileInfo(back).fileName());
            Q_EMIT m_notifier.patientPhotoChanged(back, step.fromPatient, EPhotoChange::Stored);
            break;
        }
        }
    }
    // The record is cleared even when a step failed, so a partial undo cannot be tried again.
    m_last.clear();
    m_lastText.clear();
    Q_EMIT changed();
    return all;
}
