#pragma once

#include <QObject>
#include <QString>

enum class EPhotoChange
{
    Stored,
    Deleted
};

// The one place where the program says that a photo appeared or went away. Paths keep their real
// case; a window that shows one camera or one patient connects while it exists and picks the
// notices of its folder with IsInFolder.
class CPhotoNotifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPhotoNotifier)

public:
    explicit CPhotoNotifier(QObject* parent = nullptr) : QObject(parent) {}

    // Whether `path` lies in `folder` (or is it), comparing without regard to letter case: camera
    // codes are case-blind, so "/cam1/a.jpg" belongs to the folder of "CAM1" whatever the file
    // system does.
    static bool IsInFolder(const QString& path, const QString& folder);

    // True while a notice that another PC of the practice sent is passed on: windows show it, but
    // what this PC records of its own photos (the audit trail, the practice feed) leaves it alone.
    bool FromOtherPc() const { return m_bFromOtherPc; }
    void SetFromOtherPc(bool on) { m_bFromOtherPc = on; }

Q_SIGNALS:
    // A photo in a camera's folder under the HTTP root.
    void cameraPhotoChanged(const QString& path, EPhotoChange change);
    // A photo in a patient's folder (Patient/<name>, or Patient itself for a patient without a name).
    void patientPhotoChanged(const QString& path, const QString& patientId, EPhotoChange change);
    // A photo's file moved to `to` (filed under another patient, or the move undone). Said before the
    // Deleted notice of `from`, so a window showing the photo follows it instead of dropping it.
    void photoMoved(const QString& from, const QString& to);
    // A photo stored for a camera could not be filed under the patient bound to it; the camera got
    // its answer and keeps its photo, the patient's list was left as it was.
    void patientCopyFailed(const QString& path, const QString& patientId, const QString& reason);

private:
    bool m_bFromOtherPc = false;
};

Q_DECLARE_METATYPE(EPhotoChange)
