#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class CDataFolder;

// The program's trash: what the window or a camera deletes is moved into <data folder>/Trash,
// one folder per deletion holding each file or folder under its path relative to the data folder
// (or, outside it, under its absolute path), with a small index saying when, from where and what
// it was. Restoring puts things back where they were, or under a free name beside that when the
// place has been taken since. Entries older than the kept days go for good.
//
// Files and folders are moved, never copied, so a deletion costs a rename on one file system.
// Used on the thread that owns it.
class CTrash final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTrash)

public:
    enum class EKind
    {
        Photos,
        Day,
        Patient,
        CameraPhotos,
        CameraFolder
    };

    struct SItem
    {
        // Where it was, absolute.
        QString original;
        // Where it is now, relative to the entry's folder.
        QString stored;
        bool folder = false;
    };

    struct SEntry
    {
        QString id;
        QDateTime when; // UTC
        EKind kind = EKind::Photos;
        // The patient it belonged to, when any; a camera's code for camera deletions.
        QString patientId;
        QString patientName;
        QString camera;
        QList<SItem> items;
        // What the caller needs to undo its own records (a deleted patient's row, for example).
        QJsonObject record;
        // How many photo files the entry holds (folders counted by their files).
        int photoCount = 0;
    };

    // Told when a file or folder of photos moves (tooth tags follow it) and when one goes for good.
    struct SHooks
    {
        std::function<void(const QString& from, const QString& to, bool folder)> moved;
        std::function<void(const QString& path, bool folder)> removed;
    };

    explicit CTrash(const CDataFolder& folders, QObject* parent = nullptr);

    void SetHooks(SHooks hooks) { m_hooks = std::move(hooks); }
    QString Root() const { return m_root; }
    static constexpr int kDefaultDays = 30;

    // Moves `paths` (files or folders) into one new entry; the entry's id, empty when nothing could
    // be moved. Paths that are missing are left out; one that cannot be moved is left where it is
    // and reported in `failed`.
    QString Put(SEntry what, const QStringList& paths, QStringList* failed = nullptr);
    // The entries, newest first.
    QList<SEntry> Entries() const;
    bool Find(const QString& id, SEntry& entry) const;
    // Puts the entry's files back (a taken place gets a free name beside it) and forgets the
    // entry. `restored` gets the paths as they are now, in the order of the entry's items.
    bool Restore(const QString& id, QStringList* restored = nullptr, SEntry* entry = nullptr);
    // Deletes the entry's files for good.
    bool Remove(const QString& id);
    // Deletes every entry older than `days` days (by CClock); how many went.
    int EmptyOlderThan(int days);
    int EmptyAll();

    // A name in `folder` that is free for `name`: the name itself, else "<stem> (2).<ext>", ...
    static QString FreePath(const QString& folder, const QString& name);

Q_SIGNALS:
    void changed();

private:
    QString IndexPath() const;
    QList<SEntry> Load() const;
    bool Save(const QList<SEntry>& entries);
    QString StoredName(const QString& path) const;
    bool RemoveEntry(const SEntry& entry);

    const CDataFolder& m_folders;
    QString m_root;
    SHooks m_hooks;
};
