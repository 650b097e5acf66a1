#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class CADODatabase;
class CTablePatient;

// What happens on disk when a patient record is saved or deleted: the folder follows a rename
// (never onto another patient's folder), new photos are copied in, removed ones deleted, the
// camera binding moves to this patient, and a deleted patient takes only its own photos along.
class CPatientFiles
{
public:
    struct SImage
    {
        // Where the picture is read from.
        QString path;
        // Its file name in the patient's folder; empty for a picture not yet copied there.
        QString storedName;
    };

    enum class EResult
    {
        Saved,
        // Saved, but the photo folder could not follow the new name (moving it failed, or no
        // folder of that name is free): the photos stay in the old folder, which the record keeps.
        SavedFolderKept,
        // The name cannot be a folder (a path character, too long, only dots).
        NameInvalid,
        // A new patient: neither the name nor "<name>_<number>" is free as a folder.
        FolderTaken,
        // The database refused the record.
        SaveFailed
    };

    // Saves `record` (a new one when its ID is empty, or `isNew`), with the OK steps of the record
    // dialog: folder rename, binding, number, images (only when `images` is given), then the row.
    // With `removed`, photos no longer listed stay on disk and their names are given there (the
    // window moves them into the trash); without, they are deleted.
    static EResult Save(CTablePatient& record, bool isNew, const QString& patientRoot, const QList<SImage>* images,
                        QStringList* removed = nullptr);

    // The name a save that claims folder name `name` holds while it runs (CADODatabase::BeginHolding).
    static QString FolderHold(const QString& name);

    // Files pictures into patient `id` in one step (files dropped on the patient): each is copied
    // into the patient's folder beside its name and renamed when whole (a name already there gets
    // "_2", "_3", ...), then the record lists them all in one save. Files that are no picture are
    // left out. Returns the stored paths; empty with `error` when nothing could be filed.
    static QStringList AddPhotos(CADODatabase& db, const QString& patientRoot, const QString& id,
                                 const QStringList& paths, QString& error);
    // Whether a dropped file is a picture the program files (read by its content, not its name).
    static bool IsPicture(const QString& path);

    // MedicalImage text -> names, up to the first empty element.
    static QStringList SplitImageList(const QString& list);

private:
    static bool MoveFolder(const CTablePatient& stored, const QString& from, const QString& to);
    static QString SaveImages(const QString& folder, const QList<SImage>& images, const QString& oldList,
                              QStringList* removed);
};
