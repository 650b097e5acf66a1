#include "CLinkFolders.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

CLinkFolders::~CLinkFolders()
{
    Close();
}

void CLinkFolders::Open([[maybe_unused]] const QString& from, [[maybe_unused]] const QString& to)
{
    Close();
#ifdef Q_OS_UNIX
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    m_nFrom = from.isEmpty() ? -1 : ::open(QFile::encodeName(from).constData(), flags);
    m_nTo = m_nFrom < 0 ? -1 : ::open(QFile::encodeName(to).constData(), flags);
#endif
}

bool CLinkFolders::Link([[maybe_unused]] const QString& name, [[maybe_unused]] qint64 size) const
{
#ifdef Q_OS_UNIX
    if (m_nFrom < 0 || m_nTo < 0)
        return false;
    const QByteArray native = QFile::encodeName(name);
    struct stat st;
    return ::fstatat(m_nFrom, native.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           st.st_size == size && ::linkat(m_nFrom, native.constData(), m_nTo, native.constData(), 0) == 0;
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
