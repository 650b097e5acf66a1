/*
 * Runs thumbnail jobs on a thread pool and hands the results back to the loader's own thread.
 * Request queues jobs in a deque and counts each key in m_queued, and StartWorkers starts at most
 * one Drain loop per free pool thread. Each Drain pops jobs and copies the settings under m_mutex,
 * then decodes without the lock. It stores each result in the memory cache and in m_ready, posting
 * a single queued DeliverReady per batch. DeliverReady drops results from before the last Cancel
 * (by generation), emits thumbnailReady for the rest, and emits idle once nothing stays queued.
 */
#include "CThumbnailLoader.h"

#include "CPicture.h"
#include "CThumbnailCache.h"

#include <QMutexLocker>
#include <QThread>

#include <algorithm>

CThumbnailLoader::CThumbnailLoader(QObject* parent, int threads) : QObject(parent)
{
    // A thread count of zero or less means one per ideal thread, and never fewer than one.
    m_pool.setMaxThreadCount(threads > 0 ? threads : qMax(1, QThread::idealThreadCount()));
    // A 160 x 90 thumbnail takes about 56 KB: 128 MB keeps a little over 2 000 of them.
    m_cache.setMaxCost(128 * 1024);
}

CThumbnailLoader::~CThumbnailLoader()
{
    // Cancelling first leaves the deque empty, so each Drain loop exits after its current decode.
    // Waiting then keeps the workers from touching `this` after destruction.
    Cancel();
    WaitForDone();
}

void CThumbnailLoader::SetFallbackIcon(const QImage& icon)
{
    QMutexLocker lock(&m_mutex);
    m_fallbackIcon = icon;
}

void CThumbnailLoader::SetDiskCache(CThumbnailCache* cache)
{
    QMutexLocker lock(&m_mutex);
    m_disk = cache;
}

void CThumbnailLoader::SetBeforeDecode(std::function<void(const QString&)> call)
{
    QMutexLocker lock(&m_mutex);
    m_beforeDecode = std::move(call);
}

void CThumbnailLoader::SetCacheLimitKB(int kb)
{
    QMutexLocker lock(&m_mutex);
    // A zero or negative limit is raised to 1 KB.
    m_cache.setMaxCost(qMax(1, kb));
}

void CThumbnailLoader::Request(const QList<SJob>& jobs)
{
    {
        QMutexLocker lock(&m_mutex);
        for (const SJob& job : jobs) {
            // Only keys already in the memory cache are skipped. A key requested twice before it
            // is decoded is queued twice and counted 2 in m_queued.
            if (m_cache.contains(job.key))
                continue;
            m_pending.push_back(job);
            ++m_queued[job.key];
        }
    }
    // StartWorkers takes the mutex itself, so it runs after the lock above is released.
    StartWorkers();
}

void CThumbnailLoader::Prioritize(const QStringList& keys)
{
    QMutexLocker lock(&m_mutex);
    if (m_pending.empty() || keys.isEmpty())
        return;
    // Each key's rank is its position in `keys`; for a repeated key the later position wins.
    QHash<QString, int> rank;
    for (int i = 0; i < keys.size(); ++i)
        rank.insert(keys[i], i);
    // Front jobs in the asked order, the rest after them in their old order.
    std::stable_partition(m_pending.begin(), m_pending.end(),
                          [&rank](const SJob& job) { return rank.contains(job.key); });
    // After the partition, this finds the first job not asked for, which is the end of the
    // prioritised range.
    auto end =
        std::find_if(m_pending.begin(), m_pending.end(), [&rank](const SJob& job) { return !rank.contains(job.key); });
    // Example: pending A B C D with keys [D, B]. The partition gives B D A C and the sort gives D
    // B A C.
    std::stable_sort(m_pending.begin(), end,
                     [&rank](const SJob& a, const SJob& b) { return rank.value(a.key) < rank.value(b.key); });
}

void CThumbnailLoader::Cancel()
{
    QMutexLocker lock(&m_mutex);
    // The new generation marks decodes already taken as stale, so DeliverReady skips their
    // results. Clearing m_ready drops finished results that have not yet been delivered.
    ++m_generation;
    m_pending.clear();
    m_queued.clear();
    m_ready.clear();
}

void CThumbnailLoader::WaitForDone()
{
    // This takes no lock: it waits for the pool tasks, and each Drain task keeps taking jobs until
    // the deque is empty.
    m_pool.waitForDone();
}

bool CThumbnailLoader::Cached(const QString& key, QImage* image) const
{
    QMutexLocker lock(&m_mutex);
    // The image is copied out while the lock is held, because the cache may delete its entry once
    // other threads insert.
    const QImage* found = m_cache.object(key);
    if (!found)
        return false;
    if (image)
        *image = *found;
    return true;
}

void CThumbnailLoader::Forget(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    m_cache.remove(key);
}

void CThumbnailLoader::ClearCache()
{
    QMutexLocker lock(&m_mutex);
    m_cache.clear();
}

int CThumbnailLoader::PendingCount() const
{
    QMutexLocker lock(&m_mutex);
    // Counts only jobs not yet taken; decodes in progress show up only in IsBusy.
    return int(m_pending.size());
}

bool CThumbnailLoader::IsBusy() const
{
    QMutexLocker lock(&m_mutex);
    return !m_pending.empty() || m_nRunning > 0;
}

void CThumbnailLoader::StartWorkers()
{
    int start = 0;
    {
        QMutexLocker lock(&m_mutex);
        // New workers are limited by both the pending jobs and the free pool slots. With 4
        // threads, 1 worker and 10 jobs, 3 start; with 2 jobs and no workers, 2 start.
        start = qMin(int(m_pending.size()), m_pool.maxThreadCount() - m_nWorkers);
        // The count is raised before the tasks start, so a concurrent Request does not start too
        // many.
        m_nWorkers += qMax(0, start);
    }
    for (int i = 0; i < start; ++i)
        m_pool.start([this] { Drain(); });
}

// One worker: takes jobs from the front until none is left.
void CThumbnailLoader::Drain()
{
    for (;;) {
        SJob job;
        QImage fallback;
        CThumbnailCache* disk = nullptr;
        std::function<void(const QString&)> beforeDecode;
        quint64 generation = 0;
        {
            QMutexLocker lock(&m_mutex);
            if (m_pending.empty()) {
                // The empty check and the decrement happen under the same lock as Request's push.
                // A job pushed after this point therefore sees one worker fewer and gets a new one
                // started.
                --m_nWorkers;
                return;
            }
            job = std::move(m_pending.front());
            m_pending.pop_front();
            // The settings are copied under the lock, so a decode uses one consistent set even if
            // a setter runs meanwhile.
            fallback = m_fallbackIcon;
            disk = m_disk;
            beforeDecode = m_beforeDecode;
            // The generation at take time is what DeliverReady compares against Cancel.
            generation = m_generation;
            // This keeps IsBusy true from the moment the job leaves the deque until its result is
            // stored.
            ++m_nRunning;
        }
        if (beforeDecode)
            beforeDecode(job.path);
        // Only the decode runs here; the view draws the white framed cell around the picture. A file
        // that is no picture gets its whole cell with the icon, drawn once.
        QImage thumb = CThumbnailCache::Fitted(disk, job.path, m_cell);
        // When the disk cache or decoder gives nothing, the whole cell is rendered instead, using
        // the fallback icon copied above.
        if (thumb.isNull())
            thumb = CPicture::RenderThumbnail(job.path, m_cell, fallback);
        bool post = false;
        {
            QMutexLocker lock(&m_mutex);
            --m_nRunning;
            // The cost rounds down to KB and adds 1, so even an empty image costs something. A 160
            // x 90 ARGB32 image of 57 600 bytes costs 57.
            m_cache.insert(job.key, new QImage(thumb), int(thumb.sizeInBytes() / 1024) + 1);
            m_ready.append({job.key, thumb, generation});
            // Only the first decode finished after a delivery posts a call; later ones just wait
            // in m_ready.
            post = !m_bDeliveryPosted;
            m_bDeliveryPosted = true;
        }
        // One posted call per batch: the UI thread wakes once for every decode that finished
        // meanwhile, not once per thumbnail.
        if (post)
            QMetaObject::invokeMethod(this, &CThumbnailLoader::DeliverReady, Qt::QueuedConnection);
    }
}

void CThumbnailLoader::DeliverReady()
{
    QList<SResult> ready;
    QList<SResult> current;
    bool nowIdle = false;
    {
        QMutexLocker lock(&m_mutex);
        // Swapping takes every waiting result at once. Clearing the flag under the same lock makes
        // the next finished decode post again.
        ready.swap(m_ready);
        m_bDeliveryPosted = false;
        for (SResult& result : ready) {
            // Results from before the last Cancel are neither counted nor reported.
            if (result.generation != m_generation)
                continue;
            auto found = m_queued.find(result.key);
            // Each result cancels one queued count, and the key leaves m_queued when its count
            // reaches zero.
            if (found != m_queued.end() && --found.value() <= 0)
                m_queued.erase(found);
            current.append(std::move(result));
        }
        // A delivery made only of stale results never emits idle.
        nowIdle = !current.isEmpty() && m_queued.isEmpty();
    }
    for (const SResult& result : std::as_const(current))
        Q_EMIT thumbnailReady(result.key, result.image);
    if (nowIdle)
        Q_EMIT idle();
}
