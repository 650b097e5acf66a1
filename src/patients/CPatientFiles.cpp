#include "CPatientFiles.h"

#include "base/CFolderName.h"
#include "db/CADODatabase.h"
#include "db/CCameraBinding.h"
#include "db/CPhotoList.h"
#include "db/CTablePatient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryFile>

QStringList CPatientFiles::SplitImageList(const QString& list)
{
    return CPhotoList(list).Names();
}

bool CPatientFiles::IsPicture(const QString& path)
{
    return QFileInfo(path).isFile() && !QImageReader::imageFormat(path).isEmpty();
}

QStringList CPatientFiles::AddPhotos(CADODatabase& db, const QString& patientRoot, const QString& id,
                                     const QStringList& paths, QString& error)
{
    CTablePatient record(db);
    if (!record.Load(id)) {
        error = QCoreApplication::translate("CPatientFiles", "There is no patient with the ID %1.").arg(id);
        return {};
    }
    const QString folder = record.GetFolder(patientRoot);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        error = QCoreApplication::translate("CPatientFiles", "The photo folder of patient %1 cannot be used.").arg(id);
        return {};
    }
    CPhotoList list(record.m_strMedicalImage);
    QStringList stored;
    QStringList copies;
    for (const QString& path : paths) {
        if (!IsPicture(path))
            continue;
        const QFileInfo source(path);
        // A photo dropped from its own folder is listed as it is.
        if (QFileInfo(source.absolutePath()) == QFileInfo(folder)) {
            if (list.Add(source.fileName()))
                stored << source.absoluteFilePath();
            continue;
        }
        QString name = source.fileName();
        for (int n = 2; list.Contains(name) || QFileInfo::exists(folder + QLatin1Char('/') + name); ++n)
            name = source.completeBaseName() + QStringLiteral("_%1.").arg(n) + source.suffix();
        if (!CFolderName::IsSafe(name, 255))
            continue;
        // Copied beside its name and renamed when whole: a failed copy never leaves a part behind.
        QTemporaryFile part(folder + QStringLiteral("/.drop-XXXXXX"));
        QFile in(path);
        if (!part.open() || !in.open(QIODevice::ReadOnly))
            continue;
        bool copied = true;
        while (copied && !in.atEnd()) {
            const QByteArray block = in.read(1 << 20);
            copied = !block.isEmpty() && part.write(block) == block.size();
        }
        const QString target = folder + QLatin1Char('/') + name;
        if (!copied || !part.flush() || !part.rename(target))
            continue;
        part.setAutoRemove(false);
        list.Add(name);
        stored << target;
        copies << target;
    }
    if (stored.isEmpty()) {
        error = QCoreApplication::translate("CPatientFiles", "None of the files is a picture that could be filed.");
        return {};
    }
    record.m_strMedicalImage = list.ToString();
    if (!record.Modify()) {
        for (const QString& copy : std::as_const(copies))
            QFile::remove(copy);
        error = QCoreApplication::translate("CPatientFiles", "The record of patient %1 could not be saved.").arg(id);
        return {};
    }
    return stored;
}

bool CPatientFiles::MoveFolder(const CTablePatient& stored, const QString& from, const QString& to)
{
    if (!QFileInfo(from).isDir())
        return true; // nothing filed yet: the new folder is made when the first photo comes
    CTablePatient other(stored);
    const QString fromName = QFileInfo(from).fileName();
    if (!other.FolderUsedByOther(fromName))
        return QDir().rename(from, to);
    // A folder two patients of one name shared before each got its own: take only this
    // patient's photos along, the other's stay.
    if (!QDir().mkpath(to))
        return false;
    for (const QString& name : CPhotoList(stored.m_strMedicalImage)) {
        const QString source = from + QLatin1Char('/') + name;
        if (QFileInfo::exists(source) && !QFile::copy(source, to + QLatin1Char('/') + name))
            return false;
    }
    return true;
}

QString CPatientFiles::SaveImages(const QString& folder, const QList<SImage>& images, const QString& oldList,
                                  QStringList* removed)
{
    CPhotoList list;
    for (const SImage& image : images) {
        QString stored = image.storedName;
        if (stored.isEmpty() && QFileInfo(image.path).isFile()) {
            const QString name = QFileInfo(image.path).fileName();
            const QString target = folder + QLatin1Char('/') + name;
            // A picture of that name already filed is listed, not copied over.
            if (QFileInfo::exists(target) || QFile::copy(image.path, target))
                stored = name;
        }
        list.Add(stored);
    }
    for (const QString& name : CPhotoList(oldList)) {
        if (list.Contains(name) || !CFolderName::IsSafe(name, CFolderName::kMaxNameLength))
            continue;
        if (removed)
            removed->append(name);
        else
            QFile::remove(folder + QLatin1Char('/') + name);
    }
    return list.ToString();
}

QString CPatientFiles::FolderHold(const QString& name)
{
    return QStringLiteral("folder:") + name;
}

CPatientFiles::EResult CPatientFiles::Save(CTablePatient& record, bool isNew, const QString& patientRoot,
                                           const QList<SImage>* images, QStringList* removed)
{
    if (!CFolderName::IsSafe(record.m_strName, CTablePatient::kMaxNameLength))
        return EResult::NameInvalid;
    isNew = isNew || record.m_strID.isEmpty();
    CADODatabase* db = record.Database();
    if (!db)
        return EResult::SaveFailed;
    CTablePatient stored(*db);
    bool folderKept = false;
    if (!isNew && !stored.Load(record.m_strID))
        return EResult::SaveFailed;
    // Numbered before the hold below: the number is the server's and needs no waiting.
    if (isNew && record.m_strID.isEmpty())
        record.m_strID = record.MakeNewId();
    if (record.m_strID.isEmpty())
        return EResult::SaveFailed;

    // A folder name and a camera are claimed under a hold of their names: another PC saving a
    // patient of the same name, or binding the same camera, waits and then sees this row.
    QStringList holds;
    if (isNew || record.m_strName != stored.m_strName)
        holds << FolderHold(record.m_strName);
    if (!record.m_strBindDevice.isEmpty())
        holds << CCameraBinding::HoldName(record.m_strBindDevice);
    const bool held = !holds.isEmpty() && record.EnsureTable(true) && db->BeginHolding(holds);
    const auto finish = [db, held](EResult result) {
        if (!held)
            return result;
        if (result != EResult::Saved && result != EResult::SavedFolderKept) {
            db->Rollback();
            return result;
        }
        return db->Commit() ? result : EResult::SaveFailed;
    };

    if (isNew) {
        record.m_strFolder = record.ChooseFolder(patientRoot);
        if (record.m_strFolder.isEmpty())
            return finish(EResult::FolderTaken);
    } else {
        record.m_strFolder = stored.m_strFolder;
        if (record.m_strName != stored.m_strName) {
            // A rename never merges into another patient's folder: a taken name gets one of its own.
            const QString from = stored.GetFolder(patientRoot);
            const QString folderName = record.ChooseFolder(patientRoot, from);
            const QString to = folderName.isEmpty() ? QString() : patientRoot + QLatin1Char('/') + folderName;
            const bool nothingToMove = from.isEmpty() || from == patientRoot || from == to;
            if (!to.isEmpty() && (nothingToMove || MoveFolder(stored, from, to))) {
                record.m_strFolder = folderName;
            } else {
                // The record is saved all the same; its photos stay where they are, under the old
                // folder's name (also for a row from before the Folder column, whose folder was its name).
                record.m_strFolder = QFileInfo(from).fileName();
                folderKept = true;
            }
        }
    }

    // A camera is bound to one patient at a time.
    if (!record.m_strBindDevice.isEmpty() && !CTablePatient(*db).ClearBinding(record.m_strBindDevice, record.m_strID))
        return finish(EResult::SaveFailed);

    if (images) {
        const QString folder = record.GetFolder(patientRoot);
        if (!folder.isEmpty() && QDir().mkpath(folder))
            record.m_strMedicalImage =
                SaveImages(folder, *images, isNew ? QString() : stored.m_strMedicalImage, removed);
    }
    if (!(isNew ? record.Add() : record.Modify()))
        return finish(EResult::SaveFailed);
    return finish(folderKept ? EResult::SavedFolderKept : EResult::Saved);
}
