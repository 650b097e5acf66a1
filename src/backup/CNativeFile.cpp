/*
 * Thin wrappers that reach files by their byte names. On Unix they pass the bytes as given to
 * open, lstat, mkdir, unlink, readlink and symlink; elsewhere they go through Qt after decoding
 * the bytes as UTF-8. Modification times are milliseconds since the epoch, cut rather than rounded
 * from nanoseconds.
 */
#include "CNativeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {
#ifndef Q_OS_UNIX
QString Decode(const QByteArray& path)
{
    return QString::fromUtf8(path);
}
#endif
} // namespace

QByteArray CNativeFile::Encode(const QString& path)
{
#ifdef Q_OS_UNIX
    return QFile::encodeName(path);
#else
    return path.toUtf8();
#endif
}

bool CNativeFile::Open(QFile& file, const QByteArray& path, QIODevice::OpenMode mode, QString& why)
{
#ifdef Q_OS_UNIX
    // Any mode with the write bit opens write-only, created and truncated; new files get 0644 less
    // the process umask.
    const int flags = mode & QIODevice::WriteOnly ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY;
    const int fd = ::open(path.constData(), flags | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // AutoCloseHandle hands the descriptor to `file`; when that open fails it is closed here and
    // Qt's error is reported.
    if (file.open(fd, mode, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
#else
    file.setFileName(Decode(path));
    if (file.open(mode))
        return true;
#endif
    why = file.errorString();
    return false;
}

CNativeFile::SInfo CNativeFile::Stat(const QByteArray& path)
{
    SInfo info;
#ifdef Q_OS_UNIX
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return info;
    info.bExists = true;
    info.bFile = S_ISREG(st.st_mode);
    info.bFolder = S_ISDIR(st.st_mode);
    info.bLink = S_ISLNK(st.st_mode);
    info.nSize = qint64(st.st_size);
    info.nModified = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
#else
    const QFileInfo fi(Decode(path));
    // exists() follows a link, so a link to nothing counts as existing through isSymLink.
    info.bExists = fi.exists() || fi.isSymLink();
    info.bLink = fi.isSymLink();
    info.bFile = !info.bLink && fi.isFile();
    info.bFolder = !info.bLink && fi.isDir();
    info.nSize = fi.size();
    info.nModified = fi.lastModified().toMSecsSinceEpoch();
#endif
    return info;
}

bool CNativeFile::MakePath(const QByteArray& path)
{
#ifdef Q_OS_UNIX
    if (::mkdir(path.constData(), 0755) == 0)
        return true;
    // An existing path counts only when it is a folder; the lstat test is false for a link to one,
    // which the second test follows.
    if (errno == EEXIST)
        return Stat(path).bFolder || QFileInfo(QFile::decodeName(path)).isDir();
    if (errno != ENOENT)
        return false;
    // Missing parent: the parent is made first and mkdir tried again, so "/a/b/c" with only "/a"
    // present makes "/a/b" then "/a/b/c"; EEXIST on the retry is accepted.
    const qsizetype slash = path.lastIndexOf('/');
    if (slash <= 0 || !MakePath(path.left(slash)))
        return false;
    return ::mkdir(path.constData(), 0755) == 0 || (errno == EEXIST && Stat(path).bFolder);
#else
    return QDir().mkpath(Decode(path));
#endif
}

bool CNativeFile::Remove(const QByteArray& path)
{
#ifdef Q_OS_UNIX
    return ::unlink(path.constData()) == 0;
#else
    return QFile::remove(Decode(path));
#endif
}

QByteArray CNativeFile::LinkTarget(const QByteArray& path)
{
#ifdef Q_OS_UNIX
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
    return n > 0 ? target.left(n) : QByteArray();
#else
    return QFileInfo(Decode(path)).symLinkTarget().toUtf8();
#endif
}

bool CNativeFile::MakeLink(const QByteArray& target, const QByteArray& path, qint64 modified)
{
#ifdef Q_OS_UNIX
    if (::symlink(target.constData(), path.constData()) != 0)
        return false;
    // Only the modification time is set, on the link itself, with the access time left alone; a
    // failure to set it still returns true.
    if (modified > 0) {
        struct timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        // Example: 1234567 ms gives 1234 s and 567000000 ns.
        times[1].tv_sec = time_t(modified / 1000);
        times[1].tv_nsec = long(modified % 1000) * 1000000;
        ::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW);
    }
    return true;
#else
    Q_UNUSED(modified);
    return QFile::link(Decode(target), Decode(path));
#endif
}
