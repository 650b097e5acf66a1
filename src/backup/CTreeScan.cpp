#include "CTreeScan.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
#ifdef Q_OS_UNIX
qint64 ModifiedMs(const struct stat& st)
{
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

// Takes `fd` (an open folder) and closes it.
void Walk(int fd, const QString& prefix, const QString& skipPrefix, QList<CTreeScan::SFile>& out)
{
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    QList<QByteArray> folders;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        if (entry->d_type == DT_DIR) {
            folders.append(QByteArray(name));
            continue;
        }
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN)
            continue;
        struct stat st;
        if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            folders.append(QByteArray(name));
            continue;
        }
        if (!S_ISREG(st.st_mode))
            continue;
        const QString fileName = QFile::decodeName(name);
        if (!skipPrefix.isEmpty() && fileName.startsWith(skipPrefix))
            continue;
        out.append({prefix + fileName, qint64(st.st_size), ModifiedMs(st)});
    }
    for (const QByteArray& name : std::as_const(folders)) {
        const int sub = ::openat(::dirfd(dir), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0)
            Walk(sub, prefix + QFile::decodeName(name) + QLatin1Char('/'), skipPrefix, out);
    }
    ::closedir(dir);
}
#endif
} // namespace

void CTreeScan::Scan(const QString& root, const QString& prefix, const QString& skipPrefix, QList<SFile>& out)
{
#ifdef Q_OS_UNIX
    // The root itself may be a link (a photo root on another disk); what lies below it may not.
    const int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        Walk(fd, prefix, skipPrefix, out);
#else
    if (!QFileInfo(root).isDir())
        return;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    const qsizetype cut = QDir::cleanPath(root).size() + 1;
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!skipPrefix.isEmpty() && info.fileName().startsWith(skipPrefix))
            continue;
        out.append({prefix + info.filePath().mid(cut), info.size(), info.lastModified().toMSecsSinceEpoch()});
    }
#endif
}
