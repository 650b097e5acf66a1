#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <deque>
#include <functional>

class CThumbnailCache;

// Decodes thumbnails (the picture at its fitted size in the cell, to be drawn centred in a white
// framed cell; a file that is no picture gets a whole cell with the icon) on a pool of worker threads (one per core by
// default) and keeps the recent ones in a cache. Jobs run in the order asked, except that Prioritize moves jobs to the
// front (the rows on screen). Cancel drops every job not yet started; a decode already running still fills the cache
// but is not reported. Results arrive on the loader's thread as thumbnailReady.
class CThumbnailLoader final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CThumbnailLoader)

public:
    struct SJob
    {
        // Identifies the picture's content (path plus what changes when the file is replaced).
        QString key;
        QString path;
    };

    explicit CThumbnailLoader(QObject* parent = nullptr, int threads = 0);
    ~CThumbnailLoader() override;

    void SetCellSize(const QSize& cell) { m_cell = cell; }
    QSize CellSize() const { return m_cell; }
    // Drawn for a file that is not a picture.
    void SetFallbackIcon(const QImage& icon);
    // Thumbnails made in another run are read from `cache` and new ones kept there (may be null).
    void SetDiskCache(CThumbnailCache* cache);
    // Cache size in kilobytes of pixels.
    void SetCacheLimitKB(int kb);
    int ThreadCount() const { return m_pool.maxThreadCount(); }
    // Called on the worker with each job's path just before its decode; a test holds chosen jobs
    // here to see which job was taken when.
    void SetBeforeDecode(std::function<void(const QString& path)> call);

    // Queues the jobs whose thumbnails are not cached, in order; cached ones are left to Cached().
    void Request(const QList<SJob>& jobs);
    // Moves the queued jobs of these keys to the front, keeping their order.
    void Prioritize(const QStringList& keys);
    void Cancel();
    // Blocks until every started decode has finished (for tests and shutdown).
    void WaitForDone();

    bool Cached(const QString& key, QImage* image) const;
    void Forget(const QString& key);
    void ClearCache();
    int PendingCount() const;
    bool IsBusy() const;

Q_SIGNALS:
    void thumbnailReady(const QString& key, const QImage& image);
    // Every queued job has been reported (or cancelled) and no decode runs.
    void idle();

private:
    void StartWorkers();
    void Drain();
    void DeliverReady();

    QThreadPool m_pool;
    QSize m_cell{160, 90};
    mutable QMutex m_mutex;
    std::deque<SJob> m_pending;
    QHash<QString, int> m_queued; // key -> how many times it is queued
    QCache<QString, QImage> m_cache;
    QImage m_fallbackIcon;
    CThumbnailCache* m_disk = nullptr;
    std::function<void(const QString&)> m_beforeDecode;
    quint64 m_generation = 0;
    int m_nWorkers = 0;
    int m_nRunning = 0;
    // Finished decodes waiting for the loader's thread; one posted call takes them all.
    struct SResult
    {
        QString key;
        QImage image;
        quint64 generation;
    };
    QList<SResult> m_ready;
    bool m_bDeliveryPosted = false;
};
