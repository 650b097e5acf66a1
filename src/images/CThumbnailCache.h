#pragma once

#include <QByteArray>
#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>

#include <atomic>

// Thumbnails kept on disk between runs, one small file each under the cache's folder. An entry is
// found by the photo's path, the cell it was made for and what the file system says of the file now
// (size, modification and change times, file id): a photo that is changed, replaced or renamed over
// has another key, so an old picture is never shown for it. Entries carry a checksum; a damaged one
// is deleted and reads as missing, a deleted folder is made again. The folder is kept under its
// size bound by dropping the entries used longest ago. Safe to use from several threads at once.
class CThumbnailCache
{
public:
    static constexpr qint64 DefaultLimitBytes = 256ll * 1024 * 1024;

    // What identifies a photo's current content; invalid when the file is missing.
    struct SKey
    {
        QString path;
        QByteArray stamp;
        QSize cell;
        bool IsValid() const { return !stamp.isEmpty(); }
    };

    explicit CThumbnailCache(const QString& folder, qint64 limitBytes = DefaultLimitBytes);
    CThumbnailCache(const CThumbnailCache&) = delete;
    CThumbnailCache& operator=(const CThumbnailCache&) = delete;

    QString Folder() const { return m_folder; }
    qint64 LimitBytes() const { return m_limit; }

    // The key of the photo at `path` as it is on disk now (one stat).
    static SKey KeyOf(const QString& path, const QSize& cell);

    // The thumbnail stored for `key`; false when there is none (or it was damaged and is gone).
    bool Find(const SKey& key, QImage* image) const;
    // Keeps `image` as the thumbnail of the photo as it was when `key` was taken. Nothing is kept
    // when the file has changed since, so a decode that raced a replacement never enters the cache.
    bool Store(const SKey& key, const QImage& image);
    // Drops entries, those used longest ago first, until the folder holds at most 90 % of the bound.
    // Store calls it after every eighth of the bound written.
    void Trim();
    // The picture at `path` fitted to `cell` (CPicture::DecodeFitted) through `cache`: read from it
    // when there, else decoded and kept. A null cache just decodes.
    static QImage Fitted(CThumbnailCache* cache, const QString& path, const QSize& cell);

    // Bytes the entries take now (walks the folder).
    qint64 SizeOnDisk() const;

    // Where an entry lives (for tests that damage one).
    QString EntryPath(const SKey& key) const;

private:
    QString m_folder;
    qint64 m_limit;
    std::atomic<qint64> m_writtenSinceTrim{0};
    QMutex m_trimMutex;
};
