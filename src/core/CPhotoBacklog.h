#pragma once

#include <QList>
#include <QString>

// Photos that arrived while the practice server could not be reached, in the order they arrived,
// kept in a file of the PC's own data folder so a restart loses none. A photo is known by its
// camera, its name and the SHA-256 of its bytes: the same photo told twice is one entry.
class CPhotoBacklog
{
public:
    struct SEntry
    {
        QString code;
        QString path;
        QString sha256;
    };

    // `file` holds the list (made when the first photo waits).
    explicit CPhotoBacklog(const QString& file);

    // Adds the photo at `path` of camera `code`; false when it cannot be read or kept.
    bool Add(const QString& code, const QString& path);
    const QList<SEntry>& Entries() const { return m_entries; }
    bool IsEmpty() const { return m_entries.isEmpty(); }
    // The first entry was filed (or cannot be any more): it goes.
    bool RemoveFirst();

    static QString Sha256(const QString& path);

private:
    QString DonePath() const;

    QString m_strFile;
    QList<SEntry> m_entries;
    // Lines of the file already filed.
    qsizetype m_nDone = 0;
};
