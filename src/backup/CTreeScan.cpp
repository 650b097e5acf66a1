/*
 * Lists every entry below a root that is not a folder as SFile records (path after `prefix`, size,
 * modification time in milliseconds, kind, link target), and collects the relative paths it could
 * not read. On Unix, Walk reads each folder through its descriptor and recurses by openat, never
 * following links below the root; elsewhere QDirIterator does the walk. Entries that vanish during
 * the scan are left out without an error.
 */
#include "CTreeScan.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {
#ifdef Q_OS_UNIX
qint64 ModifiedMs(const struct stat& st)
{
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

QByteArray LinkTarget(int dirFd, const char* name, qint64 size)
{
    QByteArray target(qMax<qint64>(size, 255) + 1, Qt::Uninitialized);
    const ssize_t n = ::readlinkat(dirFd, name, target.data(), size_t(target.size()));
    return n > 0 ? target.left(n) : QByteArray();
}

// Takes `fd` (an open folder) and closes it.
void Walk(int fd, const QByteArray& prefix, QList<CTreeScan::SFile>& out, QList<QByteArray>& unreadable)
{
    // fdopendir owns `fd` from here, so closedir at the end closes it; on failure it is closed by
    // hand.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        unreadable.append(prefix);
        return;
    }
    QList<QByteArray> folders;
    for (;;) {
        // errno is cleared so a null from readdir tells the end of the folder (errno still 0) from
        // a read error.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0)
                unreadable.append(prefix);
            break;
        }
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        // DT_DIR saves a stat call; file systems that report DT_UNKNOWN fall through to fstatat,
        // and its result is checked for a folder below.
        if (entry->d_type == DT_DIR) {
            folders.append(QByteArray(name));
            continue;
        }
        struct stat st;
        if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // Gone since the listing: not there to keep.
            if (errno != ENOENT)
                unreadable.append(prefix + name);
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            folders.append(QByteArray(name));
            continue;
        }
        CTreeScan::SFile file{prefix + name, qint64(st.st_size), ModifiedMs(st), CTreeScan::EKind::File, {}};
        if (S_ISLNK(st.st_mode)) {
            file.eKind = CTreeScan::EKind::Link;
            file.linkTarget = LinkTarget(::dirfd(dir), name, qint64(st.st_size));
            file.nSize = 0;
            // A link whose target cannot be read is not listed but marked unreadable.
            if (file.linkTarget.isEmpty()) {
                unreadable.append(file.path);
                continue;
            }
        } else if (!S_ISREG(st.st_mode)) {
            file.eKind = CTreeScan::EKind::Other;
        }
        out.append(file);
    }
    // Subfolders are walked after the folder's own entries are listed, so a folder's files come
    // before those of its subfolders; O_NOFOLLOW keeps a folder replaced by a link from being
    // entered.
    for (const QByteArray& name : std::as_const(folders)) {
        const int sub = ::openat(::dirfd(dir), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0)
            Walk(sub, prefix + name + '/', out, unreadable);
        else if (errno != ENOENT)
            unreadable.append(prefix + name);
    }
    ::closedir(dir);
}
#endif
} // namespace

void CTreeScan::Scan(const QString& root, const QByteArray& prefix, QList<SFile>& out, QList<QByteArray>& unreadable)
{
#ifdef Q_OS_UNIX
    // The root itself may be a link (a photo root on another disk); what lies below it is kept as it is.
    const int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        Walk(fd, prefix, out, unreadable);
    else if (errno != ENOENT)
        unreadable.append(prefix);
#else
    if (!QFileInfo(root).isDir())
        return;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    // cut drops the cleaned root and its separator from each path, so "root/Images/x.jpg" is
    // listed as the prefix followed by "Images/x.jpg".
    const qsizetype cut = QDir::cleanPath(root).size() + 1;
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        SFile file{prefix + info.filePath().mid(cut).toUtf8(),
                   info.size(),
                   info.lastModified().toMSecsSinceEpoch(),
                   EKind::File,
                   {}};
        // Links are tested before folders, so a link to a folder is kept as a link; plain folders
        // are walked by the iterator but not listed.
        if (info.isSymLink()) {
            file.eKind = EKind::Link;
            file.linkTarget = info.symLinkTarget().toUtf8();
            file.nSize = 0;
        } else if (info.isDir()) {
            continue;
        } else if (!info.isFile()) {
            file.eKind = EKind::Other;
        }
        out.append(file);
    }
#endif
}
