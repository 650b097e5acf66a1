#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class CADODatabase;

// One change another PC made, as the server noted it: a patient or camera row (kind "patient",
// "camera"; op INSERT, UPDATE, DELETE; key, name and binding or code), or a photo stored or deleted
// (kind "photo" for a camera's folder, "patientphoto" for a patient's; the path relative to the
// practice folder in `detail`).
struct SPracticeChange
{
    qint64 seq = 0;
    QString kind;
    QString op;
    QString key;
    QString detail;
    QString extra;
};
Q_DECLARE_METATYPE(SPracticeChange)

// Hears what other PCs change on a shared database: the server raises a notification for each
// transaction that noted changes, and the feed reads the changes after the last one it read, so a
// PC that lost its connection catches up when it starts again. On a database that is not shared
// it does nothing.
class CPracticeFeed final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPracticeFeed)

public:
    explicit CPracticeFeed(CADODatabase& db, QObject* parent = nullptr);
    ~CPracticeFeed() override;

    bool IsShared() const;
    // Subscribes on the database's connection (again after it was reopened); the first start
    // begins with the newest change, later ones catch up from the last change read.
    bool Start();
    // Notes a change that has no row of its own (a photo) for the other PCs.
    bool Publish(const QString& kind, const QString& op, const QString& key, const QString& detail);
    // Reads and emits the changes not read yet; also run by the notification.
    void CatchUp();

Q_SIGNALS:
    // A change made by another PC (or another run on this one), in the order the server noted them.
    void changed(const SPracticeChange& change);

private:
    CADODatabase& m_db;
    qint64 m_nLast = -1;
    // Where this PC started listening: older changes were never meant for it.
    qint64 m_nFloor = 0;
    // Numbers read within the window below the last, so a change committed late is read once.
    QSet<qint64> m_seen;
    // This PC's names in the changes, one per connection it made.
    QSet<QString> m_own;
    bool m_bSubscribed = false;
};
