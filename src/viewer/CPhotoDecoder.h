#pragma once

#include "viewer/COrientation.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <deque>

// Decodes the photos a viewer shows, on worker threads: a picture fitted to the screen first (what
// next/previous needs at once), the full resolution when zooming asks for it. The viewer says which
// photos it wants, in order (the one shown, then its neighbours); results for other photos are let
// go, except a few fitted ones of photos seen last. Every picture honours the EXIF orientation.
class CPhotoDecoder final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPhotoDecoder)

public:
    struct SPicture
    {
        // As shown: the file's orientation is applied.
        QImage image;
        // Half the full resolution (only with a full picture), for drawing zoomed out.
        QImage half;
        // The whole photo's size as shown, at full resolution.
        QSize shownSize;
        // The orientation the file had when it was read, already applied to `image`.
        COrientation applied;
        bool full = false;
        // Why the photo could not be shown; empty when it could.
        QString error;
    };

    struct SRequest
    {
        QString path;
        bool full = false;
        friend bool operator==(const SRequest&, const SRequest&) = default;
    };

    explicit CPhotoDecoder(QObject* parent = nullptr, int threads = 2);
    ~CPhotoDecoder() override;

    // Fitted pictures are at most this size (the screen's size in pixels).
    void SetFitSize(const QSize& size);
    QSize FitSize() const;

    // Replaces the queue with these decodes, in order; those already done are skipped.
    void Want(const QList<SRequest>& requests);
    // The best picture decoded so far for `path` (the full one when there is one); false when none.
    bool Best(const QString& path, SPicture* picture) const;
    bool Has(const QString& path, bool full) const;
    // Drops what was decoded of `path` (its file changed).
    void Forget(const QString& path);
    bool IsBusy() const;
    void WaitForDone();

    // One decode, as the workers do it.
    static SPicture Decode(const QString& path, const QSize& fitSize, bool full);
    // The EXIF value (1..8) of a QImageIOHandler transformation.
    static int ExifValueOf(int transformation);
    // Half the size, each pixel the mean of four (32-bit pictures; others through QImage::scaled).
    static QImage HalfSize(const QImage& image);

Q_SIGNALS:
    // A picture of `path` is ready (or its decode failed: see SPicture::error).
    void decoded(const QString& path);
    // Nothing queued or running.
    void idle();

private:
    struct SEntry
    {
        SPicture fitted;
        SPicture full;
        quint64 used = 0;
    };

    void StartWorkers();
    void Drain();
    void Deliver(const SRequest& request, const SPicture& picture);
    void Evict();

    QThreadPool m_pool;
    QSize m_fitSize{1920, 1080};
    // Touched on the decoder's thread only.
    QHash<QString, SEntry> m_entries;
    QList<SRequest> m_wanted;
    quint64 m_useCounter = 0;
    // Shared with the workers.
    mutable QMutex m_mutex;
    std::deque<SRequest> m_queue;
    QList<SRequest> m_running;
    int m_nWorkers = 0;
    int m_nRunning = 0;
};
