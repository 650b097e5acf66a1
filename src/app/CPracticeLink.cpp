/*
 * Carries photo changes between this PC's CPhotoNotifier and the shared CPracticeFeed in both
 * directions. Local notices pass through Tell, which publishes them with a path relative to the
 * practice folder. Feed changes arrive in OnChange, which announces them through heard, replays
 * photo changes on the notifier and turns patient and camera changes into signals. The notifier's
 * FromOtherPc flag keeps a replayed change from being published again.
 */
#include "CPracticeLink.h"

#include "core/CDataFolder.h"
#include "db/CPracticeFeed.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

CPracticeLink::CPracticeLink(CPracticeFeed& feed, CPhotoNotifier& photos, const CDataFolder& folders, QObject* parent)
    : QObject(parent), m_feed(feed), m_photos(photos), m_folders(folders)
{
    connect(&m_photos, &CPhotoNotifier::cameraPhotoChanged, this, [this](const QString& path, EPhotoChange change) {
        // A camera photo's key is the name of the folder holding it, e.g. .../CAM1/a.jpg gives
        // CAM1.
        Tell(QStringLiteral("photo"), QFileInfo(path).dir().dirName(), path, change);
    });
    connect(&m_photos, &CPhotoNotifier::patientPhotoChanged, this,
            [this](const QString& path, const QString& patientId, EPhotoChange change) {
                Tell(QStringLiteral("patientphoto"), patientId, path, change);
            });
    connect(&m_feed, &CPracticeFeed::changed, this, &CPracticeLink::OnChange);
}

void CPracticeLink::Tell(const QString& kind, const QString& key, const QString& path, EPhotoChange change)
{
    // Replayed changes, and any change while the feed is not shared, send nothing.
    if (m_photos.FromOtherPc() || !m_feed.IsShared())
        return;
    // Only what every PC reaches is told: a path inside the practice folder.
    const QString root = QDir::cleanPath(m_folders.Practice());
    const QString clean = QDir::cleanPath(path);
    // The slash keeps out a sibling folder that shares the prefix, and the root length plus one
    // strips root and slash: root /p and path /p/cam/a.jpg publish cam/a.jpg. Any change but
    // Deleted goes out as INSERT.
    if (!clean.startsWith(root + QLatin1Char('/')))
        return;
    m_feed.Publish(kind, change == EPhotoChange::Deleted ? QStringLiteral("DELETE") : QStringLiteral("INSERT"), key,
                   clean.mid(root.size() + 1));
}

void CPracticeLink::OnChange(const SPracticeChange& change)
{
    // Every change is described, even one dropped below or of an unknown kind.
    Q_EMIT heard(Describe(change));
    const EPhotoChange photo = change.op == QLatin1String("DELETE") ? EPhotoChange::Deleted : EPhotoChange::Stored;
    const QString path = m_folders.Practice() + change.detail;
    if (change.kind == QLatin1String("photo") || change.kind == QLatin1String("patientphoto")) {
        // A relative path that climbs out of the practice folder is nothing of ours.
        if (change.detail.isEmpty() || QDir::cleanPath(change.detail).startsWith(QLatin1String("..")) ||
            QDir::isAbsolutePath(change.detail))
            return;
        // The flag is on while the notifier re-emits, so the Tell reached through the
        // constructor's connections on this thread returns early instead of publishing the change
        // back. It is cleared right after.
        m_photos.SetFromOtherPc(true);
        if (change.kind == QLatin1String("photo"))
            Q_EMIT m_photos.cameraPhotoChanged(path, photo);
        else
            Q_EMIT m_photos.patientPhotoChanged(path, change.key, photo);
        m_photos.SetFromOtherPc(false);
    } else if (change.kind == QLatin1String("patient")) {
        Q_EMIT patientsChanged();
    } else if (change.kind == QLatin1String("camera")) {
        Q_EMIT camerasChanged();
    }
}

QString CPracticeLink::Describe(const SPracticeChange& change)
{
    const bool gone = change.op == QLatin1String("DELETE");
    const bool added = change.op == QLatin1String("INSERT");
    if (change.kind == QLatin1String("photo"))
        return (gone ? QCoreApplication::translate("CPracticeLink", "Another PC deleted photo %2 of camera %1.")
                     : QCoreApplication::translate("CPracticeLink", "Another PC stored photo %2 from camera %1."))
            .arg(change.key, QDir::toNativeSeparators(change.detail));
    if (change.kind == QLatin1String("patientphoto"))
        return (gone ? QCoreApplication::translate("CPracticeLink", "Another PC deleted photo %2 of patient %1.")
                     : QCoreApplication::translate("CPracticeLink", "Another PC filed photo %2 for patient %1."))
            .arg(change.key, QDir::toNativeSeparators(change.detail));
    if (change.kind == QLatin1String("patient")) {
        if (gone)
            return QCoreApplication::translate("CPracticeLink", "Another PC deleted patient %1 (%2).")
                .arg(change.key, change.detail);
        if (added)
            return QCoreApplication::translate("CPracticeLink", "Another PC added patient %1 (%2).")
                .arg(change.key, change.detail);
        // A patient change that is neither DELETE nor INSERT is an update; a non-empty extra names
        // what the patient is bound to.
        return change.extra.isEmpty()
                   ? QCoreApplication::translate("CPracticeLink", "Another PC changed patient %1 (%2).")
                         .arg(change.key, change.detail)
                   : QCoreApplication::translate("CPracticeLink", "Another PC changed patient %1 (%2), bound to %3.")
                         .arg(change.key, change.detail, change.extra);
    }
    if (change.kind == QLatin1String("camera"))
        return QCoreApplication::translate("CPracticeLink", "Another PC named camera %1 \"%2\".")
            .arg(change.key, change.detail);
    // Any other kind falls back to a generic line naming its kind and key.
    return QCoreApplication::translate("CPracticeLink", "Another PC changed %1 %2.").arg(change.kind, change.key);
}
