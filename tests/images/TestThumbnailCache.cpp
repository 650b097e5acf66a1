// The thumbnail cache on disk: found again, never stale, damage and loss mended quietly, bounded.
#include "images/CThumbnailCache.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

#include <sys/stat.h>

namespace {
// 160 x 90, the thumbnail cell size.
const QSize kCell(160, 90);

// A gradient whose blue channel depends on `seed`. At the centre pixel (80, 45), red and green are
// both 127 and blue is seed * 37 mod 256, so seeds 1 and 2 differ there by 37.
QImage Picture(int seed, const QSize& size = {160, 90})
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), (seed * 37) & 255));
    }
    return image;
}

// True only when the file opened and every byte was written; WriteOnly drops any earlier content.
bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Close enough for a JPEG of the same picture.
bool Similar(const QImage& a, const QImage& b)
{
    // Only the centre pixel is compared, within 12 per channel. That is tight enough to tell seeds
    // apart, since their blues differ by 37.
    if (a.size() != b.size())
        return false;
    const QColor ca = a.pixelColor(a.width() / 2, a.height() / 2);
    const QColor cb = b.pixelColor(b.width() / 2, b.height() / 2);
    return qAbs(ca.red() - cb.red()) < 12 && qAbs(ca.green() - cb.green()) < 12 && qAbs(ca.blue() - cb.blue()) < 12;
}

timespec ChangeTime(const QString& path)
{
    // The status-change time, POSIX st_ctim. The stat result is not checked, so a failed call
    // reads as time zero from the zero-initialised struct.
    struct stat st
    {
    };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_ctim;
}

// File times tick in steps of a few milliseconds: waits until a file changed now would get a
// change time other than that of `path`, as any later change in real use does.
void WaitForTimeToMoveOn(const QString& path, const QString& probe)
{
    const timespec then = ChangeTime(path);
    QElapsedTimer limit;
    limit.start();
    // Rewrites the probe until its change time differs from that of `path`, giving up after five
    // seconds so a coarse clock cannot hang the test.
    for (;;) {
        Write(probe, "tick");
        const timespec now = ChangeTime(probe);
        if (now.tv_sec != then.tv_sec || now.tv_nsec != then.tv_nsec || limit.elapsed() > 5000)
            break;
        QThread::yieldCurrentThread();
    }
}

// Counts regular files at any depth; folders themselves are not counted.
int EntryCount(const QString& folder)
{
    int count = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

class ThumbnailCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp stops the test before its body runs.
        ASSERT_TRUE(m_dir.isValid());
        // The photo is plain text, not a picture; keys are built from the file without decoding
        // it, so any bytes will do.
        m_photo = m_dir.filePath(QStringLiteral("20240131100000.jpg"));
        ASSERT_TRUE(Write(m_photo, "photo one, content A"));
    }
    QString CacheFolder() const { return m_dir.filePath(QStringLiteral("ThumbCache")); }

    QTemporaryDir m_dir;
    QString m_photo;
};
} // namespace

TEST_F(ThumbnailCacheTest, AStoredThumbnailIsFoundForTheSameFileAndCell)
{
    CThumbnailCache cache(CacheFolder());
    // A key recomputed later from the same file and cell finds the same entry.
    const auto key = CThumbnailCache::KeyOf(m_photo, kCell);
    ASSERT_TRUE(key.IsValid());
    QImage found;
    EXPECT_FALSE(cache.Find(key, &found));
    ASSERT_TRUE(cache.Store(key, Picture(1)));
    ASSERT_TRUE(cache.Find(CThumbnailCache::KeyOf(m_photo, kCell), &found));
    EXPECT_TRUE(Similar(found, Picture(1)));
    // Another cell is another thumbnail; a new cache on the same folder (the next run) finds it.
    EXPECT_FALSE(cache.Find(CThumbnailCache::KeyOf(m_photo, {96, 54}), &found));
    // A second cache object on the same folder finds the entry, so the entry lives on disk.
    CThumbnailCache again(CacheFolder());
    EXPECT_TRUE(again.Find(key, &found));
    // Pictures with transparency keep it.
    QImage clear(20, 10, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const auto small = CThumbnailCache::KeyOf(m_photo, {20, 10});
    ASSERT_TRUE(cache.Store(small, clear));
    ASSERT_TRUE(cache.Find(small, &found));
    // Alpha 0 read back means the stored form keeps transparency.
    EXPECT_EQ(qAlpha(found.pixel(3, 3)), 0);
    // A missing file and a folder both give invalid keys.
    EXPECT_FALSE(CThumbnailCache::KeyOf(m_dir.filePath(QStringLiteral("missing.jpg")), kCell).IsValid());
    EXPECT_FALSE(CThumbnailCache::KeyOf(m_dir.path(), kCell).IsValid());
}

TEST_F(ThumbnailCacheTest, AChangedOrReplacedFileNeverShowsTheOldPicture)
{
    CThumbnailCache cache(CacheFolder());
    ASSERT_TRUE(cache.Store(CThumbnailCache::KeyOf(m_photo, kCell), Picture(1)));
    // Kept so it can be put back after the rewrite, leaving size and modification time as the
    // stored key saw them.
    const QDateTime written = QFileInfo(m_photo).lastModified();
    QImage found;
    // Ensures the rewrite below gets a new status-change time; besides the content, that time is
    // what differs once the old modification time is restored.
    WaitForTimeToMoveOn(m_photo, m_dir.filePath(QStringLiteral("probe")));

    // Rewritten in place with the same size and its old modification time put back.
    ASSERT_TRUE(Write(m_photo, "photo one, content B"));
    {
        QFile file(m_photo);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    EXPECT_FALSE(cache.Find(CThumbnailCache::KeyOf(m_photo, kCell), &found));
    ASSERT_TRUE(cache.Store(CThumbnailCache::KeyOf(m_photo, kCell), Picture(2)));

    // Replaced by another file renamed over it, again of the same size and time.
    const QString other = m_dir.filePath(QStringLiteral("upload.tmp"));
    ASSERT_TRUE(Write(other, "photo one, content C"));
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    // The photo is replaced by another file that has its old name, size and modification time.
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(m_photo).constData()), 0);
    EXPECT_FALSE(cache.Find(CThumbnailCache::KeyOf(m_photo, kCell), &found));
}

TEST_F(ThumbnailCacheTest, ADecodeThatRacedAChangeIsNotStored)
{
    CThumbnailCache cache(CacheFolder());
    // The key is taken before the file grows, as a decode started before a change would hold it.
    const auto before = CThumbnailCache::KeyOf(m_photo, kCell);
    ASSERT_TRUE(Write(m_photo, "photo one, content B, longer"));
    // Store checks the key against the file as it is now and refuses, leaving no file behind.
    EXPECT_FALSE(cache.Store(before, Picture(1)));
    EXPECT_EQ(EntryCount(CacheFolder()), 0);
}

TEST_F(ThumbnailCacheTest, DamagedEntriesAndALostFolderAreMadeAgainQuietly)
{
    CThumbnailCache cache(CacheFolder());
    const auto key = CThumbnailCache::KeyOf(m_photo, kCell);
    QImage found;
    // Each kind of damage: a flipped byte, a cut file, an empty file, a stranger's file.
    const std::function<void(QByteArray&)> damages[] = {
        [](QByteArray& b) { b[b.size() / 2] = char(b[b.size() / 2] ^ 0x55); },
        [](QByteArray& b) { b.chop(b.size() / 3); },
        [](QByteArray& b) { b.clear(); },
        [](QByteArray& b) { b = "GIF89a and more"; },
    };
    // For each damage the entry is stored fresh and spoiled in place; Find must then miss it and
    // delete it.
    for (const auto& damage : damages) {
        ASSERT_TRUE(cache.Store(key, Picture(3)));
        QFile file(cache.EntryPath(key));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        damage(bytes);
        ASSERT_TRUE(Write(cache.EntryPath(key), bytes));
        EXPECT_FALSE(cache.Find(key, &found));
        EXPECT_FALSE(QFile::exists(cache.EntryPath(key)));
    }
    // The whole folder deleted, then a file where the folder was.
    ASSERT_TRUE(QDir(CacheFolder()).removeRecursively());
    // A missing folder is just a miss, and the next Store makes it again.
    EXPECT_FALSE(cache.Find(key, &found));
    ASSERT_TRUE(cache.Store(key, Picture(3)));
    EXPECT_TRUE(cache.Find(key, &found));
    ASSERT_TRUE(QDir(CacheFolder()).removeRecursively());
    // A plain file where the folder belongs must not stop Store from succeeding.
    ASSERT_TRUE(Write(CacheFolder(), "not a folder"));
    ASSERT_TRUE(cache.Store(key, Picture(3)));
    EXPECT_TRUE(cache.Find(key, &found));
}

TEST_F(ThumbnailCacheTest, StaysUnderItsBoundDroppingTheOldestFirst)
{
    const qint64 limit = 64 * 1024;
    CThumbnailCache cache(CacheFolder(), limit);
    QList<CThumbnailCache::SKey> keys;
    for (int i = 0; i < 200; ++i) {
        const QString path = m_dir.filePath(QStringLiteral("p%1.jpg").arg(i));
        ASSERT_TRUE(Write(path, QByteArray::number(i)));
        keys.append(CThumbnailCache::KeyOf(path, kCell));
    }
    // The first entries are made to look old: they were stored, and last used, long ago.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-30);
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(cache.Store(keys[i], Picture(i)));
        if (i < 20) {
            QFile entry(cache.EntryPath(keys[i]));
            ASSERT_TRUE(entry.open(QIODevice::ReadWrite));
            // Entry i of the first 20 is dated 30 days back plus i seconds, so entry 0 is the
            // oldest and entry 19 the newest of them.
            entry.setFileTime(old.addSecs(i), QFileDevice::FileModificationTime);
        }
    }
    // Trim brings the folder under the limit, and the dated entries go before the fresh ones.
    cache.Trim();
    EXPECT_LE(cache.SizeOnDisk(), limit);
    QImage found;
    EXPECT_FALSE(cache.Find(keys[0], &found));
    EXPECT_FALSE(cache.Find(keys[19], &found));
    EXPECT_TRUE(cache.Find(keys[199], &found));
    // Writing on keeps it bounded without being asked.
    for (int i = 0; i < 200; ++i) {
        const QString path = m_dir.filePath(QStringLiteral("q%1.jpg").arg(i));
        ASSERT_TRUE(Write(path, QByteArray::number(i)));
        ASSERT_TRUE(cache.Store(CThumbnailCache::KeyOf(path, kCell), Picture(i + 7)));
    }
    // No Trim is called here, so some overshoot is allowed: 65536 + 8192 + 65536 = 139264 bytes at
    // most.
    EXPECT_LE(cache.SizeOnDisk(), limit + limit / 8 + 64 * 1024);
}

TEST_F(ThumbnailCacheTest, ManyThreadsReadAndWriteTheSameEntries)
{
    CThumbnailCache cache(CacheFolder());
    QList<CThumbnailCache::SKey> keys;
    for (int i = 0; i < 8; ++i) {
        const QString path = m_dir.filePath(QStringLiteral("t%1.jpg").arg(i));
        ASSERT_TRUE(Write(path, QByteArray::number(i)));
        keys.append(CThumbnailCache::KeyOf(path, kCell));
    }
    std::atomic<int> wrong{0};
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    for (int t = 0; t < 4; ++t) {
        pool.start([&, t] {
            for (int n = 0; n < 150; ++n) {
                // Thread t starts at key t, so all four threads read and write the same eight
                // entries at overlapping times.
                const int i = (n + t) % keys.size();
                QImage found;
                // A miss is allowed mid-race, but a hit must show its own key's picture; because
                // the blues are 37 apart, an entry from another key is counted as wrong.
                if (cache.Find(keys[i], &found) && !Similar(found, Picture(i)))
                    ++wrong;
                cache.Store(keys[i], Picture(i));
            }
        });
    }
    pool.waitForDone();
    EXPECT_EQ(wrong, 0);
    for (int i = 0; i < keys.size(); ++i) {
        QImage found;
        // After the race every key must still have its entry.
        EXPECT_TRUE(cache.Find(keys[i], &found));
    }
    // No temporary file is left behind.
    QDirIterator it(CacheFolder(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        EXPECT_FALSE(it.next().contains(QStringLiteral(".tmp-")));
}
