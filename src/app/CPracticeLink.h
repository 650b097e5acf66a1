#pragma once

#include "core/CPhotoNotifier.h"

#include <QObject>
#include <QString>

class CDataFolder;
class CPracticeFeed;
struct SPracticeChange;

// Joins this PC's photo notices to the practice feed: photos stored or deleted here are told to the
// other PCs (by their path in the practice folder), and what the other PCs tell comes out of the
// notifier as if it happened here, so the open windows show it. Patient and camera changes become
// signals for the windows and one line each for the headless log.
class CPracticeLink final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPracticeLink)

public:
    CPracticeLink(CPracticeFeed& feed, CPhotoNotifier& photos, const CDataFolder& folders, QObject* parent = nullptr);

    // The line the headless mode writes for a change from another PC.
    static QString Describe(const SPracticeChange& change);

Q_SIGNALS:
    void patientsChanged();
    void camerasChanged();
    // Every change from another PC, described.
    void heard(const QString& line);

private:
    void OnChange(const SPracticeChange& change);
    void Tell(const QString& kind, const QString& key, const QString& path, EPhotoChange change);

    CPracticeFeed& m_feed;
    CPhotoNotifier& m_photos;
    const CDataFolder& m_folders;
};
