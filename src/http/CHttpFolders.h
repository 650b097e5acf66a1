#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// The three folders the service may touch and the mapping of URLs onto them. Nothing outside the
// photo root, the Patient folder and the Tmp folder is ever reachable through a URL.
class CHttpFolders
{
public:
    // Stores the folders (absolute, without a final slash); the Tmp folder's last component,
    // lower-cased, is the segment that sends a URL to the Tmp folder. Always true.
    bool Configure(const QString& patientRoot, const QString& imagesRoot, const QString& tmpRoot);

    // What the service must never reach, whatever root holds it: the program's own files and
    // folders beside the photos (absolute paths). Letter case is ignored, as camera folders
    // are found in any case.
    void SetOwnEntries(const QStringList& paths);
    // True for one of those entries or anything below it, also when `path` reaches it by a link.
    bool IsOwn(const QString& path) const;

    // Root + URL, normalised; true only when the result is a root itself or lies below it, also
    // once links are followed (StaysInside), and never one of the own entries. A URL
    // holding "/tmp/" (any case, anywhere) maps the part after it onto the Tmp folder. In patient
    // mode the Patient folder and a patient's own folder are created when missing (one level each).
    bool URLtoPath(const QString& url, bool patientMode, QString& path) const;
#ifdef Q_OS_UNIX
    // The usual request, for something that exists: opens what `url` names (read-only, without
    // waiting) in one look-up that never leaves its root, links included, and fills `st` and `path`
    // as URLtoPath would. -1 whenever that cannot be told so simply (missing, a link leading out
    // and back, no such call on this system); URLtoPath then decides.
    int OpenBeneath(const QString& url, bool patientMode, QString& path, struct stat& st) const;
#endif
    // True when `path` (below `root`), with every link on it followed, still names something inside
    // `root`; a path that does not exist yet is judged by its nearest existing ancestor.
    bool StaysInside(const QString& path, const QString& root) const;
    // True for the three roots themselves, which are never deleted.
    bool IsRoot(const QString& path) const;
    // True for the Tmp folder and what lies below it.
    bool IsInTmp(const QString& path) const;
    // True for a URL that names, in any letter case and wherever it lies below a root, the
    // database or its side files, the Wi-Fi code picture, or a backup generation or anything in one:
    // a photo root set to a folder that holds the data folder or a backup must not hand them out.
    static bool IsPrivate(const QString& url);

    // `full` (below `root`) with its first segment replaced by the existing folder of that name in
    // any letter case; unchanged when the folder exists as written or not at all.
    static QString ExistingCameraFolder(const QString& root, const QString& full);
    // Every non-empty part before a "/", plus the part after the last "/" even when empty.
    static QStringList SplitSegments(const QString& url);
    // The XML bucket listing of `folder` with today's ".jpg" files only, in the order the file
    // system lists them; a file for which `hidden` says so is left out.
    static QByteArray BucketListing(const QString& folder, const QString& name, const QDate& today,
                                    const std::function<bool(const QString&)>& hidden = {});

    QString m_strImagesRoot;
    QString m_strPatientRoot;
    QString m_strTmpRoot;
    QString m_strTmpName;
    QString m_strServerName;

private:
    // Root and cleaned path that `url` names, from its text alone; false when it is refused.
    bool MapURL(const QString& url, bool patientMode, QString& root, QString& full) const;
    // What the roots name once links are followed, as found at Configure ("" for a missing one).
    QString RealRoot(const QString& root) const;
    QString m_strRealImagesRoot;
    QString m_strRealPatientRoot;
    QString m_strRealTmpRoot;
    QStringList m_ownEntries;
    // The own entries once links are followed, for those a root holds; empty when no root does,
    // which spares the usual request a look at the disk.
    QStringList m_realOwnEntries;
};
