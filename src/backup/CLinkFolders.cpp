/*
 * Holds two folder descriptors, the previous generation's and the new one's, so files are checked
 * and hard-linked by bare name; without the Unix calls both stay -1 and nothing links.
 */
#include "CLinkFolders.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

CLinkFolders::~CLinkFolders()
{
    Close();
}

void CLinkFolders::Open([[maybe_unused]] const QByteArray& from, [[maybe_unused]] const QByteArray& to)
{
    Close();
#ifdef Q_OS_UNIX
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    m_nFrom = from.isEmpty() ? -1 : ::open(from.constData(), flags);
    // The new folder is opened only when the previous one is, so a failure leaves IsOpen false.
    m_nTo = m_nFrom < 0 ? -1 : ::open(to.constData(), flags);
#endif
}

int CLinkFolders::OpenPrevious([[maybe_unused]] const QByteArray& name, [[maybe_unused]] qint64 size,
                               [[maybe_unused]] qint64 modified) const
{
#ifdef Q_OS_UNIX
    if (m_nFrom < 0 || m_nTo < 0)
        return -1;
    // O_NOFOLLOW makes the open fail when the name is a symbolic link.
    const int fd = ::openat(m_nFrom, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != size ||
        qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000 != modified) {
        ::close(fd);
        return -1;
    }
    return fd;
#else
    return -1;
#endif
}

bool CLinkFolders::Link([[maybe_unused]] const QByteArray& name) const
{
#ifdef Q_OS_UNIX
    // The same relative name is used in both folders; flags 0 means a link is not followed.
    return m_nFrom >= 0 && m_nTo >= 0 && ::linkat(m_nFrom, name.constData(), m_nTo, name.constData(), 0) == 0;
#else
    return false;
#endif
}

void CLinkFolders::Close()
{
#ifdef Q_OS_UNIX
    if (m_nFrom >= 0)
        ::close(m_nFrom);
    if (m_nTo >= 0)
        ::close(m_nTo);
#endif
    m_nFrom = m_nTo = -1;
}
