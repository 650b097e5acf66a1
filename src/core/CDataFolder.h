#pragma once

#include <QString>
#include <QStringList>

// The data folder and the paths inside it: appinfo.adb, Tmp (screen captures), Patient/<name>
// (each patient's photos) and Images (the default photo root). A practice of several PCs keeps
// Patient and Images in one practice folder every PC reaches; the database file, Tmp and the
// caches stay in the PC's own data folder.
class CDataFolder
{
public:
    explicit CDataFolder(const QString& folder, const QString& practiceFolder = QString());

    // --home, else QUILLMARK_HOME, else the per-user application data folder.
    static QString Resolve(const QString& homeOption);

    // The data folder with a trailing slash; the other paths have none.
    QString Root() const { return m_root; }
    // The folder that holds Patient and Images, with a trailing slash: the practice folder, or Root().
    QString Practice() const { return m_practice; }
    bool HasPracticeFolder() const { return m_practice != m_root; }
    QString Tmp() const;
    QString Patient() const;
    QString PatientSub(const QString& name) const;
    QString Images() const;
    QString DatabasePath() const;
    // Deleted photos, kept for a restore.
    QString Trash() const;
    // Thumbnails kept between runs.
    QString Thumbnails() const;
    // Photos received while the practice server was away, filed when it is back.
    QString Backlog() const;
    // Held while a copy of the program runs on this data folder.
    QString LockFile() const;
    // Photos as they came, kept when the viewer turns one into a new file.
    QString Originals() const;
    // The Wi-Fi code a camera scans.
    QString WifiCode() const;
    // Everything the program keeps for itself in the data and practice folders: the photo service never hands
    // out, takes in or deletes any of it, even when the photo root is set to a folder holding it.
    QStringList OwnEntries() const;
    // A new, not yet existing file in Tmp named after the time: yyyyMMddHHmmss"p"[n].jpg; empty
    // when Tmp cannot be made.
    QString NewCaptureFilePath() const;

private:
    QString m_root;
    QString m_practice;
};
