/*
 * Caches decoded photos by path, each entry holding a fitted and a full picture, and fills the
 * cache on a thread pool. Want sets the wanted list and rebuilds the queue. StartWorkers launches
 * Drain loops that pop requests under m_mutex, decode them and post each result to the decoder's
 * thread. There Deliver stores the result, evicts and signals. Entries, the wanted list and the
 * use counter are touched on that thread only; the queue, the running list and the counts are
 * shared under the mutex.
 */
#include "CPhotoDecoder.h"

#include "images/CPicture.h"

#include <QImageReader>
#include <QMutexLocker>

#include <algorithm>

namespace {
// Fitted pictures of photos no longer wanted that are kept anyway, for going back.
constexpr int kKeptRecent = 6;

QString ReadError(const QImageReader& reader)
{
    return reader.errorString().isEmpty()
               ? CPhotoDecoder::tr("This photo could not be opened.")
               : CPhotoDecoder::tr("This photo could not be opened: %1").arg(reader.errorString());
}
} // namespace

CPhotoDecoder::CPhotoDecoder(QObject* parent, int threads) : QObject(parent)
{
    m_pool.setMaxThreadCount(qMax(1, threads));
}

CPhotoDecoder::~CPhotoDecoder()
{
    {
        QMutexLocker lock(&m_mutex);
        // Emptying the queue first makes each Drain loop return after its current decode, so the
        // wait below ends once those finish.
        m_queue.clear();
    }
    m_pool.waitForDone();
}

CPhotoDecoder::SPicture CPhotoDecoder::Decode(const QString& path, const QSize& fitSize, bool full)
{
    SPicture picture;
    QImageReader reader(path);
    picture.shownSize = CPicture::PrepareUpright(reader);
    picture.applied = COrientation(CPhotoDecoder::ExifValueOf(reader.transformation()));
    if (picture.shownSize.isValid() && !full) {
        const QRect fitted = CPicture::FitRect(picture.shownSize, fitSize);
        // A fitted decode asks the reader for the fitted size only when it differs from the
        // photo's size; otherwise the image comes out at shownSize and is marked full below.
        if (!fitted.isEmpty() && fitted.size() != picture.shownSize)
            CPicture::SetShownScaledSize(reader, fitted.size());
    }
    if (!reader.read(&picture.image)) {
        picture.image = QImage();
        // A failed read keeps full false, so Deliver stores the error in the fitted slot.
        picture.error = ReadError(reader);
        return picture;
    }
    if (!picture.shownSize.isValid())
        picture.shownSize = picture.image.size();
    picture.full = picture.image.size() == picture.shownSize;
    if (picture.full && full)
        picture.half = HalfSize(picture.image);
    return picture;
}

int CPhotoDecoder::ExifValueOf(int transformation)
{
    // QImageIOHandler's transformations in the order of the EXIF values 1..8.
    static constexpr int kByExif[8] = {0, 1, 3, 2, 6, 4, 5, 7};
    for (int value = 1; value <= 8; ++value) {
        if (kByExif[value - 1] == transformation)
            return value;
    }
    return 1;
}

QImage CPhotoDecoder::HalfSize(const QImage& image)
{
    const int w = image.width() / 2;
    const int h = image.height() / 2;
    // Odd sizes drop the last column or row, so 5×3 halves to 2×1; under 2 pixels either way the
    // image comes back as it is.
    if (w < 1 || h < 1)
        return image;
    const QImage::Format format = image.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage half(w, h, format);
    for (int y = 0; y < h; ++y) {
        const auto* a = reinterpret_cast<const quint32*>(image.constScanLine(2 * y));
        const auto* b = reinterpret_cast<const quint32*>(image.constScanLine(2 * y + 1));
        auto* out = reinterpret_cast<quint32*>(half.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const quint32 p[4] = {a[2 * x], a[2 * x + 1], b[2 * x], b[2 * x + 1]};
            // Two channels at a time: each 8-bit channel sits in a 16-bit lane with room for four.
            const quint64 rb = (quint64(p[0] & 0x00FF00FF) + (p[1] & 0x00FF00FF) + (p[2] & 0x00FF00FF) +
                                (p[3] & 0x00FF00FF) + 0x00020002) >>
                               2;
            // Shifting by 8 first brings alpha and green into the lanes red and blue used. Adding
            // 2 before the shift by 2 rounds the mean: 10, 11, 11 and 11 give (43 + 2) >> 2 = 11.
            const quint64 ag = (quint64((p[0] >> 8) & 0x00FF00FF) + ((p[1] >> 8) & 0x00FF00FF) +
                                ((p[2] >> 8) & 0x00FF00FF) + ((p[3] >> 8) & 0x00FF00FF) + 0x00020002) >>
                               2;
            // The mask drops bits the upper lane pushed into the lower lane's spare byte; the
            // largest lane sum, 4 × 255 + 2 = 1022, fits in 16 bits.
            out[x] = quint32(rb & 0x00FF00FF) | (quint32(ag & 0x00FF00FF) << 8);
        }
    }
    return half;
}

void CPhotoDecoder::SetFitSize(const QSize& size)
{
    QMutexLocker lock(&m_mutex);
    m_fitSize = size;
}

QSize CPhotoDecoder::FitSize() const
{
    QMutexLocker lock(&m_mutex);
    return m_fitSize;
}

void CPhotoDecoder::Want(const QList<SRequest>& requests)
{
    m_wanted = requests;
    // Walking backwards gives the first request the highest use counter, so once these photos are
    // no longer wanted the one that was shown ranks most recent.
    for (int i = int(requests.size()) - 1; i >= 0; --i) {
        auto found = m_entries.find(requests[i].path);
        if (found != m_entries.end())
            found->used = ++m_useCounter;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_queue.clear();
        for (const SRequest& request : requests) {
            if (!Has(request.path, request.full) && !m_running.contains(request))
                m_queue.push_back(request);
        }
    }
    Evict();
    StartWorkers();
}

bool CPhotoDecoder::Best(const QString& path, SPicture* picture) const
{
    const auto found = m_entries.constFind(path);
    if (found == m_entries.cend())
        return false;
    const SPicture& best = !found->full.image.isNull() ? found->full : found->fitted;
    if (best.image.isNull() && best.error.isEmpty())
        return false;
    *picture = best;
    return true;
}

bool CPhotoDecoder::Has(const QString& path, bool full) const
{
    const auto found = m_entries.constFind(path);
    if (found == m_entries.cend())
        return false;
    // A failed decode counts as done: asking again would fail again.
    if (!found->fitted.error.isEmpty() || !found->full.error.isEmpty())
        return true;
    return !found->full.image.isNull() || (!full && !found->fitted.image.isNull());
}

void CPhotoDecoder::Forget(const QString& path)
{
    m_entries.remove(path);
}

bool CPhotoDecoder::IsBusy() const
{
    QMutexLocker lock(&m_mutex);
    return !m_queue.empty() || m_nRunning > 0;
}

void CPhotoDecoder::WaitForDone()
{
    m_pool.waitForDone();
}

void CPhotoDecoder::StartWorkers()
{
    int start = 0;
    {
        QMutexLocker lock(&m_mutex);
        // Starts only as many loops as free threads and queued requests allow: with 2 threads, 1
        // loop running and 5 requests queued, one more starts.
        start = qMin(int(m_queue.size()), m_pool.maxThreadCount() - m_nWorkers);
        m_nWorkers += qMax(0, start);
    }
    for (int i = 0; i < start; ++i)
        m_pool.start([this] { Drain(); });
}

void CPhotoDecoder::Drain()
{
    for (;;) {
        SRequest request;
        QSize fitSize;
        {
            QMutexLocker lock(&m_mutex);
            if (m_queue.empty()) {
                --m_nWorkers;
                return;
            }
            request = std::move(m_queue.front());
            m_queue.pop_front();
            // The fit size is read per request, so SetFitSize affects decodes taken after it.
            fitSize = m_fitSize;
            ++m_nRunning;
            // Listing the request as running keeps Want from queueing it again while it decodes.
            m_running.append(request);
        }
        SPicture picture = Decode(request.path, fitSize, request.full);
        QMetaObject::invokeMethod(
            this, [this, request, picture = std::move(picture)] { Deliver(request, picture); }, Qt::QueuedConnection);
    }
}

void CPhotoDecoder::Deliver(const SRequest& request, const SPicture& picture)
{
    const QString& path = request.path;
    bool idle = false;
    {
        QMutexLocker lock(&m_mutex);
        --m_nRunning;
        m_running.removeOne(request);
        // Idle is judged under the lock after this request is removed, so only the delivery that
        // leaves nothing queued or running emits idle.
        idle = m_queue.empty() && m_nRunning == 0;
    }
    SEntry& entry = m_entries[path];
    entry.used = qMax(entry.used, ++m_useCounter);
    if (picture.full)
        entry.full = picture;
    else
        entry.fitted = picture;
    // A full picture also fills an empty fitted slot, so a fitted request for the same photo
    // counts as done.
    if (picture.full && entry.fitted.image.isNull())
        entry.fitted = picture;
    Evict();
    Q_EMIT decoded(path);
    if (idle)
        Q_EMIT this->idle();
}

void CPhotoDecoder::Evict()
{
    QHash<QString, bool> wanted; // path -> wanted at full resolution
    for (const SRequest& request : std::as_const(m_wanted))
        wanted[request.path] = wanted.value(request.path) || request.full;
    QList<QPair<quint64, QString>> others;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        const auto found = wanted.constFind(it.key());
        if (found == wanted.cend()) {
            others.append({it->used, it.key()});
            it->full = SPicture();
        } else if (!found.value() && !it->full.image.isNull() && it->full.image.size() != it->fitted.image.size()) {
            it->full = SPicture();
        }
    }
    // Unwanted entries lost their full picture above; sorted newest use first, the first
    // kKeptRecent keep their fitted one and the rest are removed.
    std::sort(others.begin(), others.end(), [](const auto& l, const auto& r) { return l.first > r.first; });
    for (int i = kKeptRecent; i < others.size(); ++i)
        m_entries.remove(others[i].second);
}
