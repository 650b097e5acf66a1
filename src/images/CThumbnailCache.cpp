/*
 * Stores fitted thumbnails as small files named by a SHA-1 of the photo's path, its file-system
 * stamp and the cell. Each file starts with a 20-byte little-endian header: magic, version,
 * PNG-or-JPEG flag, two zero bytes, width, height, payload length and a CRC-32 of the payload,
 * followed by the encoded picture. Fitted is the usual entry point: KeyOf stats the photo, Find
 * reads and checks an entry, and on a miss the decoded picture goes to Store, which writes through
 * a temporary file and a rename. Bytes written are counted across calls, and Trim, run under a
 * mutex, deletes the oldest entries once the folder exceeds its bound.
 */
#include "CThumbnailCache.h"

#include "CPicture.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace {
const QByteArray kMagic("QMTH");
constexpr quint8 kVersion = 1;
constexpr int kHeaderSize = 20;
constexpr int kJpegQuality = 90;
// An entry read again after this long has its time renewed, so it counts as recently used.
constexpr qint64 kTouchAfterSecs = 24 * 3600;
const QString kSuffix = QStringLiteral(".thm");
const QString kTempMark = QStringLiteral(".tmp-");

quint32 Crc32(const QByteArray& data)
{
    // The lookup table is built once, on first use, and is shared by all later calls.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : data)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

template <class T>
void Append(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    // Little-endian writing and reading keep entries readable on hosts of either byte order.
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

template <class T>
T Read(const QByteArray& in, int at)
{
    return qFromLittleEndian<T>(in.constData() + at);
}

// Decodes an entry's bytes; a null image when they are damaged in any way.
QImage Decode(const QByteArray& bytes)
{
    // Byte 4 holds the version and byte 5 the format, where 1 means PNG; bytes 6 and 7 are written
    // as zero and not read.
    if (bytes.size() < kHeaderSize || !bytes.startsWith(kMagic) || quint8(bytes[4]) != kVersion)
        return {};
    const QSize size(Read<quint16>(bytes, 8), Read<quint16>(bytes, 10));
    const quint32 length = Read<quint32>(bytes, 12);
    // The recorded length must match the bytes that follow the header exactly, so both a truncated
    // entry and one with trailing bytes are rejected.
    if (qsizetype(length) != bytes.size() - kHeaderSize)
        return {};
    const QByteArray payload = bytes.mid(kHeaderSize);
    if (Crc32(payload) != Read<quint32>(bytes, 16))
        return {};
    QImage image;
    // The decoded size must equal the header's width and height, which rejects a payload that
    // decodes to the wrong picture.
    if (!image.loadFromData(payload, quint8(bytes[5]) == 1 ? "PNG" : "JPEG") || image.size() != size)
        return {};
    return image;
}

QByteArray Encode(const QImage& image)
{
    // PNG is used only when the image has alpha, so transparency survives; all other images become
    // JPEG at quality 90.
    const bool png = image.hasAlphaChannel();
    QByteArray payload;
    QBuffer buffer(&payload);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, png ? "PNG" : "JPEG");
    if (!png)
        writer.setQuality(kJpegQuality);
    if (!writer.write(image))
        return {};
    QByteArray bytes = kMagic;
    bytes.reserve(kHeaderSize + payload.size());
    Append<quint8>(bytes, kVersion);
    Append<quint8>(bytes, png ? 1 : 0);
    Append<quint16>(bytes, 0);
    Append<quint16>(bytes, quint16(image.width()));
    Append<quint16>(bytes, quint16(image.height()));
    Append<quint32>(bytes, quint32(payload.size()));
    Append<quint32>(bytes, Crc32(payload));
    bytes += payload;
    return bytes;
}

bool WriteReplacing(const QString& path, const QByteArray& bytes)
{
    // Written under a name of its own, then renamed over: a reader sees the old entry or the new.
    const QString temp = path + kTempMark + QString::number(QRandomGenerator::global()->generate(), 36);
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (written) {
#if defined(Q_OS_UNIX)
        // On Unix, rename replaces an existing entry in a single step.
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0)
            return true;
#else
        // QFile::rename does not overwrite an existing file, so the old entry is removed first.
        QFile::remove(path);
        if (QFile::rename(temp, path))
            return true;
#endif
    }
    // The temporary file is removed on every failed path, including a failed rename.
    QFile::remove(temp);
    return false;
}
} // namespace

CThumbnailCache::CThumbnailCache(const QString& folder, qint64 limitBytes)
    : m_folder(QDir::cleanPath(folder)), m_limit(qMax<qint64>(limitBytes, 64 * 1024))
{
}

CThumbnailCache::SKey CThumbnailCache::KeyOf(const QString& path, const QSize& cell)
{
    SKey key;
    key.path = path;
    key.cell = cell;
    QByteArray stamp;
#if defined(Q_OS_UNIX)
    struct stat st;
    // A missing path or a path that is not a regular file returns a key with an empty stamp, which
    // counts as invalid.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return key;
    // The device and inode identify the file itself, so a different file renamed onto the same
    // path gets a new stamp.
    Append<quint64>(stamp, quint64(st.st_dev));
    Append<quint64>(stamp, quint64(st.st_ino));
    Append<qint64>(stamp, qint64(st.st_size));
    Append<qint64>(stamp, qint64(st.st_mtim.tv_sec));
    Append<qint64>(stamp, qint64(st.st_mtim.tv_nsec));
    Append<qint64>(stamp, qint64(st.st_ctim.tv_sec));
    Append<qint64>(stamp, qint64(st.st_ctim.tv_nsec));
#else
    const QFileInfo info(path);
    if (!info.isFile())
        return key;
    Append<qint64>(stamp, info.size());
    Append<qint64>(stamp, info.lastModified().toMSecsSinceEpoch());
    Append<qint64>(stamp, info.metadataChangeTime().toMSecsSinceEpoch());
    Append<qint64>(stamp, info.birthTime().toMSecsSinceEpoch());
#endif
    key.stamp = stamp;
    return key;
}

QString CThumbnailCache::EntryPath(const SKey& key) const
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(key.path.toUtf8());
    // The zero byte separates the path from the stamp so that their bytes cannot run together into
    // the same hash input; the cell and version follow, so another cell or format version gives
    // another entry.
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(key.stamp);
    QByteArray cell;
    Append<quint32>(cell, quint32(key.cell.width()));
    Append<quint32>(cell, quint32(key.cell.height()));
    Append<quint8>(cell, kVersion);
    hash.addData(cell);
    const QString hex = QString::fromLatin1(hash.result().toHex());
    // The first two hex digits name a subfolder, splitting entries over at most 256 folders; for
    // example, a hash beginning "ab" maps to folder/ab/ followed by the other 38 digits and
    // ".thm".
    return m_folder + QLatin1Char('/') + hex.left(2) + QLatin1Char('/') + hex.mid(2) + kSuffix;
}

bool CThumbnailCache::Find(const SKey& key, QImage* image) const
{
    if (!key.IsValid())
        return false;
    const QString path = EntryPath(key);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const QDateTime written = file.fileTime(QFileDevice::FileModificationTime);
    file.close();
    QImage decoded = Decode(bytes);
    if (decoded.isNull()) {
        // A damaged entry is deleted here, so the next Store for the key writes it again.
        QFile::remove(path);
        return false;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Renewing the modification time marks the entry as recently used for Trim. It is renewed at
    // most once a day, which avoids a write on every read.
    if (written.secsTo(now) > kTouchAfterSecs && file.open(QIODevice::ReadWrite))
        file.setFileTime(now, QFileDevice::FileModificationTime);
    *image = std::move(decoded);
    return true;
}

bool CThumbnailCache::Store(const SKey& key, const QImage& image)
{
    if (!key.IsValid() || image.isNull() || image.width() > 0xFFFF || image.height() > 0xFFFF)
        return false;
    // The file is stat'ed again; if it changed after the key was taken, the image may belong to
    // the old content and is not kept.
    if (KeyOf(key.path, key.cell).stamp != key.stamp)
        return false;
    const QByteArray bytes = Encode(image);
    if (bytes.isEmpty())
        return false;
    const QString path = EntryPath(key);
    if (!WriteReplacing(path, bytes)) {
        // The folder was deleted, or something else took its name: make it again once.
        const QFileInfo root(m_folder);
        // A plain file occupying the folder's name is removed so that mkpath can create the
        // folder.
        if (root.exists() && !root.isDir())
            QFile::remove(m_folder);
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !WriteReplacing(path, bytes))
            return false;
    }
    // Trim is started only when about an eighth of the bound has been written, for example 32 MiB
    // under the default 256 MiB. The tryLock skips it while another thread is already trimming.
    if ((m_writtenSinceTrim += bytes.size()) >= m_limit / 8 && m_trimMutex.tryLock()) {
        m_trimMutex.unlock();
        Trim();
    }
    return true;
}

void CThumbnailCache::Trim()
{
    QMutexLocker lock(&m_trimMutex);
    // The counter is reset at the start so writes made during the walk count toward the next trim.
    m_writtenSinceTrim = 0;
    struct SEntry
    {
        QString path;
        qint64 size;
        QDateTime time;
    };
    std::vector<SEntry> entries;
    qint64 total = 0;
    const QDateTime staleTemp = QDateTime::currentDateTimeUtc().addSecs(-600);
    QDirIterator it(m_folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // A temporary file left by a run that stopped mid-write.
        if (info.fileName().contains(kTempMark)) {
            // Temporary files newer than ten minutes may still be being written, so they are kept;
            // none of them count toward the total.
            if (info.lastModified() < staleTemp)
                QFile::remove(info.filePath());
            continue;
        }
        entries.push_back({info.filePath(), info.size(), info.lastModified()});
        total += info.size();
    }
    if (total <= m_limit)
        return;
    // Entries are sorted oldest first by modification time, which Find renews, so entries read
    // recently are deleted last.
    std::sort(entries.begin(), entries.end(), [](const SEntry& l, const SEntry& r) { return l.time < r.time; });
    // Trimming goes below the bound so that the next few stores do not trigger another trim at
    // once. Example: the default 268435456 bytes gives a goal of 26843545 * 9 = 241591905.
    const qint64 goal = m_limit / 10 * 9;
    for (const SEntry& entry : entries) {
        if (total <= goal)
            break;
        // A file that cannot be removed does not reduce the total, so deletion moves on to the
        // next oldest.
        if (QFile::remove(entry.path))
            total -= entry.size;
    }
}

qint64 CThumbnailCache::SizeOnDisk() const
{
    qint64 total = 0;
    QDirIterator it(m_folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

QImage CThumbnailCache::Fitted(CThumbnailCache* cache, const QString& path, const QSize& cell)
{
    // With an invalid key (the file is missing), the picture is still decoded but neither looked
    // up nor stored.
    if (!cache)
        return CPicture::DecodeFitted(path, cell);
    const SKey key = KeyOf(path, cell);
    QImage image;
    if (key.IsValid() && cache->Find(key, &image))
        return image;
    image = CPicture::DecodeFitted(path, cell);
    if (!image.isNull() && key.IsValid())
        cache->Store(key, image);
    return image;
}
