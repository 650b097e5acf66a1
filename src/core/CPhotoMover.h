#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class CADODatabase;
class CDataFolder;
class CPhotoNotifier;
class CTrashRecords;

// Files photos under another patient, or under none, and undoes the last such move. A photo of a
// patient moves from its folder into the other patient's (under a free name when its own is taken
// there: nothing is ever written over), and both photo lists follow. A camera's photo stays in the
// camera's folder (the camera lists it from there): the patient's copy moves when it has one, else
// a copy is made. "Not filed" takes the patient's copy of a camera photo into the trash. Windows
// hear of every photo that goes or comes through the notifier; tooth tags follow through the hook.
class CPhotoMover final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPhotoMover)

public:
    CPhotoMover(CADODatabase& db, const CDataFolder& folders, CPhotoNotifier& notifier, CTrashRecords& trash,
                QObject* parent = nullptr);

    // Told when a photo file moves, and when a copy is made of one.
    void SetHooks(std::function<void(const QString& from, const QString& to)> moved,
                  std::function<void(const QString& from, const QString& to)> copied);
    // The photo root where cameras' folders are (a camera photo is one under it).
    void SetPhotoRoot(std::function<QString()> root) { m_photoRoot = std::move(root); }

    // Files `paths` under patient `toId`, or under none when it is empty. False with `error` when
    // nothing moved; the moved photos' paths as they are now in `placed`.
    bool Move(const QStringList& paths, const QString& toId, QString* error = nullptr, QStringList* placed = nullptr);
    bool CanUndo() const { return !m_last.isEmpty(); }
    // What the last move did, for its notice ("3 photos moved to Wang Wei (20261214001).").
    QString LastText() const { return m_lastText; }
    // Puts the last move back; false when there is none or something could not go back.
    bool Undo();

    // The patient whose folder holds `path`, empty for a camera photo or one no patient owns.
    QString OwnerOf(const QString& path) const;
    // How a patient is named to the user: "Name (ID)".
    QString PatientLabel(const QString& id) const;

Q_SIGNALS:
    // A move was made or undone.
    void changed();

private:
    struct SStep
    {
        enum class EKind
        {
            Moved,
            Copied,
            Trashed
        } kind = EKind::Moved;
        QString from;
        QString to;
        QString fromPatient;
        QString toPatient;
        QString trashEntry;
    };
    bool IsCameraPhoto(const QString& path) const;
    bool ListChange(const QString& id, const QString& remove, const QString& add);

    CADODatabase& m_db;
    const CDataFolder& m_folders;
    CPhotoNotifier& m_notifier;
    CTrashRecords& m_trash;
    std::function<void(const QString&, const QString&)> m_moved;
    std::function<void(const QString&, const QString&)> m_copied;
    std::function<QString()> m_photoRoot;
    QList<SStep> m_last;
    QString m_lastText;
};
