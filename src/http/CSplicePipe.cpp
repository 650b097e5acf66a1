/*
 * Drives a Linux pipe that splice fills from a socket and empties into a file. Open creates the
 * pipe once and grows it to Capacity. FromSocket fills it without blocking, and ToFile then drains
 * it, with Discard reading away anything the file did not take, so the pipe is empty before the
 * next FromSocket. On other systems Open returns false and the transfer calls move nothing.
 */
#include "CSplicePipe.h"

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

CSplicePipe::~CSplicePipe()
{
#ifdef Q_OS_LINUX
    // Both ends are set together in Open, so checking the read end is enough.
    if (m_nRead >= 0) {
        ::close(m_nRead);
        ::close(m_nWrite);
    }
#endif
}

bool CSplicePipe::Open()
{
#ifdef Q_OS_LINUX
    if (m_nRead >= 0)
        return true;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    // A pipe holds 64 KiB unless told otherwise; a whole block of an upload should fit.
    if (::fcntl(fds[0], F_SETPIPE_SZ, int(Capacity)) < Capacity) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    m_nRead = fds[0];
    m_nWrite = fds[1];
    return true;
#else
    return false;
#endif
}

qint64 CSplicePipe::FromSocket([[maybe_unused]] qintptr socket, [[maybe_unused]] qint64 max)
{
#ifdef Q_OS_LINUX
    if (m_nRead < 0) {
        // EBADF tells a caller reading errno that this is not the EAGAIN of an empty socket.
        errno = EBADF;
        return -1;
    }
    for (;;) {
        // Capped at Capacity, the size Open gave the pipe, so a single call never asks for more
        // than the pipe holds.
        const ssize_t n = ::splice(int(socket), nullptr, m_nWrite, nullptr, size_t(qMin(max, Capacity)),
                                   SPLICE_F_MOVE | SPLICE_F_NONBLOCK);
        if (n >= 0 || errno != EINTR)
            return n;
    }
#else
    return -1;
#endif
}

qint64 CSplicePipe::ToFile([[maybe_unused]] int fd, qint64 size)
{
    qint64 moved = 0;
#ifdef Q_OS_LINUX
    while (moved < size) {
        // Without SPLICE_F_NONBLOCK this waits for the file; EINTR retries, and any other failure
        // stops the loop.
        const ssize_t n = ::splice(m_nRead, nullptr, fd, nullptr, size_t(size - moved), SPLICE_F_MOVE);
        if (n > 0)
            moved += n;
        else if (n == 0 || errno != EINTR)
            break;
    }
#endif
    // Bytes left behind are dropped, so the pipe is empty whatever happened.
    if (moved < size)
        Discard(size - moved);
    return moved;
}

void CSplicePipe::Discard([[maybe_unused]] qint64 size)
{
#ifdef Q_OS_LINUX
    char scrap[16 * 1024];
    while (size > 0) {
        const ssize_t n = ::read(m_nRead, scrap, size_t(qMin<qint64>(size, qint64(sizeof scrap))));
        if (n > 0)
            size -= n;
        else if (n == 0 || errno != EINTR)
            break;
    }
#endif
}
