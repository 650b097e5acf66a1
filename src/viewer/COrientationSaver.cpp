/*
 * Saves a turn or flip of a photo file. Apply reads the bytes, returns at once for the identity,
 * and for a JPEG composes the file's current tag with the change and asks CJpegOrientation for
 * retagged bytes. WriteTag then keeps a copy of the original (unless the file is the saver's own
 * copy) and either patches just the changed bytes in place or rewrites the whole file. Other
 * pictures, or JPEGs the tag cannot be written into, go to WriteBeside, which decodes, turns and
 * re-encodes into a new file beside the photo. Original copies mirror the photo's path below the
 * base folder.
 */
#include "COrientationSaver.h"

#include "viewer/CJpegOrientation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace {
// *ok only says whether the file opened; an unopened file gives empty bytes.
QByteArray ReadAll(const QString& path, bool* ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

// The start-of-image marker FF D8 followed by the FF that begins the next marker.
bool IsJpeg(const QByteArray& bytes)
{
    return bytes.size() >= 3 && quint8(bytes[0]) == 0xFF && quint8(bytes[1]) == 0xD8 && quint8(bytes[2]) == 0xFF;
}

bool SaveWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    // QSaveFile writes a temporary file and replaces the target only on commit, so a failed write
    // leaves the old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// Writes the bytes that changed straight into the file: the tag's entry is a few bytes inside one
// block, so the photo keeps its inode, its creation time and every other byte.
bool PatchInPlace(const QString& path, const QByteArray& before, const QByteArray& after, QString* error)
{
    // Only the span between the first and last differing byte is written. Example: a little-endian
    // tag going from 1 to 6 changes only the value's low byte, so first equals last and one byte
    // is written.
    qsizetype first = 0;
    while (first < before.size() && before[first] == after[first])
        ++first;
    if (first == before.size())
        return true;
    // At least one byte differs, so this scan from the end stops no earlier than first.
    qsizetype last = before.size() - 1;
    while (before[last] == after[last])
        --last;
    QFile file(path);
    // ReadWrite rather than WriteOnly, which would truncate the file in Qt.
    if (!file.open(QIODevice::ReadWrite) || !file.seek(first)) {
        *error = file.errorString();
        return false;
    }
    const qsizetype length = last - first + 1;
    // flush hands Qt's buffer to the system; on Unix fsync then waits for it to reach the disk
    // before success is reported.
    if (file.write(after.constData() + first, length) != length || !file.flush()) {
        *error = file.errorString();
        return false;
    }
#if defined(Q_OS_UNIX)
    if (::fsync(file.handle()) != 0) {
        *error = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
#endif
    return true;
}
} // namespace

COrientationSaver::COrientationSaver(const QString& originalsFolder, const QString& baseFolder)
    : m_originals(QDir::cleanPath(originalsFolder)), m_base(QDir::cleanPath(baseFolder))
{
}

QString COrientationSaver::OriginalCopyPath(const QString& path) const
{
    // Example: base /data/photos and photo /data/photos/p1/a.jpg give originals/p1/a.jpg; a photo
    // at /mnt/x/a.jpg is relative "../../mnt/x/a.jpg", so it becomes
    // originals/external/mnt/x/a.jpg; a Windows C:/x/a.jpg on another drive becomes
    // external/C/x/a.jpg. An empty base always takes the external form.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QString relative = QDir(m_base).relativeFilePath(absolute);
    if (m_base.isEmpty() || relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative)) {
        relative = absolute;
        relative.remove(QLatin1Char(':'));
        while (relative.startsWith(QLatin1Char('/')))
            relative.remove(0, 1);
        relative = QStringLiteral("external/") + relative;
    }
    return m_originals + QLatin1Char('/') + relative;
}

QString COrientationSaver::NewFileBeside(const QString& path)
{
    const QFileInfo info(path);
    // Example: /p/a.jpg gives /p/a-rotated.jpg, or if that exists a-rotated-2.jpg, a-rotated-3.jpg
    // and so on, the first free one.
    const QString stem = info.dir().filePath(info.completeBaseName() + QStringLiteral("-rotated"));
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString candidate = stem + suffix;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = stem + QLatin1Char('-') + QString::number(n) + suffix;
    return candidate;
}

bool COrientationSaver::KeepOriginal(const QString& path, const QByteArray& bytes, QString* error) const
{
    const QString first = OriginalCopyPath(path);
    const QFileInfo info(first);
    QString target = first;
    // Tries the first name, then name-2, name-3, and so on: stops at the first free one, or
    // returns early when an existing copy already holds this photo apart from its tag.
    for (int n = 2;; ++n) {
        if (!QFileInfo::exists(target))
            break;
        bool ok = false;
        const QByteArray kept = ReadAll(target, &ok);
        // An existing copy that cannot be read counts as a different photo, so the next name is
        // tried.
        if (ok && CJpegOrientation::SameApartFromTag(kept, bytes))
            return true;
        // Another photo had this name before: keep this one's original beside it.
        target = info.dir().filePath(info.completeBaseName() + QLatin1Char('-') + QString::number(n) +
                                     (info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix()));
    }
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        *error = tr("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(QFileInfo(target).absolutePath()));
        return false;
    }
    if (!SaveWhole(target, bytes, error))
        return false;
    // The copy gets the photo's modification time; if it cannot be opened for this, the copy is
    // still kept and success reported.
    QFile copy(target);
    if (copy.open(QIODevice::ReadWrite))
        copy.setFileTime(QFileInfo(path).lastModified(), QFileDevice::FileModificationTime);
    return true;
}

COrientationSaver::SResult COrientationSaver::WriteTag(const QString& path, const QByteArray& bytes,
                                                       const QByteArray& tagged, bool ownCopy) const
{
    SResult result;
    result.path = path;
    result.lossless = true;
    QString error;
    // The original is copied before the photo is touched; when that fails the photo is left as it
    // was.
    if (!ownCopy && !KeepOriginal(path, bytes, &error)) {
        result.error = tr("No copy of the original could be kept, so the photo was left as it was: %1").arg(error);
        return result;
    }
    // Equal sizes mean an existing tag entry changed in place, so only a few bytes differ; a file
    // that grew (a new directory or EXIF block) is rewritten whole.
    const bool written =
        tagged.size() == bytes.size() ? PatchInPlace(path, bytes, tagged, &error) : SaveWhole(path, tagged, &error);
    if (!written) {
        result.error = tr("The photo could not be written: %1").arg(error);
        return result;
    }
    result.ok = true;
    return result;
}

COrientationSaver::SResult COrientationSaver::WriteBeside(const QString& path, const COrientation& change,
                                                          bool ownCopy) const
{
    SResult result;
    QImageReader reader(path);
    // Auto-transform applies the file's own orientation, so `shown` is the picture as the user
    // sees it and `change` goes on top of it.
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    const QImage shown = reader.read();
    if (shown.isNull()) {
        result.error = tr("The photo could not be read: %1").arg(reader.errorString());
        return result;
    }
    // A format Qt cannot write (GIF) is written as PNG, which loses nothing.
    const bool writable = QImageWriter::supportedImageFormats().contains(format);
    const QByteArray outFormat = writable ? format : QByteArray("png");
    const QFileInfo info(path);
    // With ownCopy the saver's own turned file is replaced; otherwise a free name is found, based
    // on a .png name when the format falls back to PNG (a.gif gives a-rotated.png).
    const QString target =
        ownCopy
            ? path
            : NewFileBeside(writable ? path : info.dir().filePath(info.completeBaseName() + QStringLiteral(".png")));
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = tr("The photo could not be written: %1").arg(file.errorString());
        return result;
    }
    QImageWriter writer(&file, outFormat);
    // Re-encoding a JPEG loses detail, so a high quality is set; lossless stays false on this
    // path.
    if (outFormat == "jpeg")
        writer.setQuality(95);
    if (!writer.write(change.Apply(shown)) || !file.commit()) {
        result.error = tr("The photo could not be written: %1").arg(writer.errorString());
        return result;
    }
    result.ok = true;
    result.path = target;
    return result;
}

COrientationSaver::SResult COrientationSaver::Apply(const QString& path, const COrientation& change, bool ownCopy) const
{
    bool ok = false;
    const QByteArray bytes = ReadAll(path, &ok);
    if (!ok) {
        SResult result;
        result.error = tr("The photo could not be read: %1").arg(QDir::toNativeSeparators(path));
        return result;
    }
    // The identity changes nothing: no file is written and no original copy is made.
    if (change.IsIdentity()) {
        SResult result;
        result.ok = true;
        result.path = path;
        result.lossless = true;
        return result;
    }
    if (IsJpeg(bytes)) {
        // A missing or damaged tag reads 0, which COrientation takes as 1. Example: tag 6 (quarter
        // clockwise) then a right turn (6) gives 3, half a turn.
        const COrientation now(CJpegOrientation::Read(bytes));
        // Write gives nothing for a damaged EXIF block or one the tag would not fit; the photo is
        // then turned as a new file beside it.
        if (const auto tagged = CJpegOrientation::Write(bytes, now.Then(change).ExifValue()))
            return WriteTag(path, bytes, *tagged, ownCopy);
    }
    return WriteBeside(path, change, ownCopy);
}
