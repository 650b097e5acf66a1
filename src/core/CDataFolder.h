#pragma once

#include <QString>

// The data folder and the paths inside it: appinfo.adb, Tmp (screen captures), Patient/<name>
// (each patient's photos), Images (the default photo root), and the photo root the HTTP service
// serves (Images unless the HttpPath setting names another folder).
class CDataFolder
{
public:
    explicit CDataFolder(const QString& folder);

    // --home, else QUILLMARK_HOME, else the per-user application data folder.
    static QString Resolve(const QString& homeOption);

    // The data folder with a trailing slash; the other paths have none.
    QString Root() const { return m_root; }
    QString Tmp() const;
    QString Patient() const;
    QString PatientSub(const QString& name) const;
    QString Images() const;
    QString DatabasePath() const;
    // The folder the HTTP service serves, set while it runs; empty when it is not running.
    QString HttpRoot() const { return m_httpRoot; }
    void SetHttpRoot(const QString& root) { m_httpRoot = root; }
    // A camera's folder under the HTTP root, found without regard to letter case.
    QString DeviceFolder(const QString& code) const;
    // A new, not yet existing file in Tmp named after the time: yyyyMMddHHmmss"p"[n].jpg; empty
    // when Tmp cannot be made.
    QString NewCaptureFilePath() const;

private:
    QString m_root;
    QString m_httpRoot;
};
