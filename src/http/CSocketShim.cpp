/*
 * Gives the service one set of static socket calls that behave alike on WinSock and on POSIX, with
 * each descriptor carried as a qintptr and cast to the native handle inside every call. A failing
 * call returns -1 or false, and the caller then asks WouldBlock, Interrupted or OutOfDescriptors.
 * Those read WSAGetLastError or errno, so they must be asked straight after the failing call,
 * before anything else overwrites the error. On Windows, DescriptorLimit and OpenReserve report 0
 * and -1.
 */
#include "CSocketShim.h"

#include <cerrno>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
#ifdef Q_OS_WIN
using SocketHandle = SOCKET;
#else
using SocketHandle = int;
#endif
} // namespace

#ifdef Q_OS_WIN
bool CSocketShim::SetNonBlocking(qintptr fd)
{
    u_long on = 1;
    return ::ioctlsocket(SocketHandle(fd), FIONBIO, &on) == 0;
}

void CSocketShim::Close(qintptr fd)
{
    ::closesocket(SocketHandle(fd));
}

qint64 CSocketShim::Receive(qintptr fd, char* data, qint64 size)
{
    // WinSock takes an int length, so a larger request is capped at INT_MAX; a 3 GiB size moves at
    // most 2147483647 bytes in one call.
    return ::recv(SocketHandle(fd), data, int(qMin<qint64>(size, INT_MAX)), 0);
}

qint64 CSocketShim::Send(qintptr fd, const char* data, qint64 size)
{
    return ::send(SocketHandle(fd), data, int(qMin<qint64>(size, INT_MAX)), 0);
}

bool CSocketShim::WouldBlock()
{
    return WSAGetLastError() == WSAEWOULDBLOCK;
}

bool CSocketShim::Interrupted()
{
    return WSAGetLastError() == WSAEINTR;
}

void CSocketShim::ShutdownWrite(qintptr fd)
{
    ::shutdown(SocketHandle(fd), SD_SEND);
}

// Does nothing on Windows.
void CSocketShim::LimitUnsent(qintptr, int) {}

qint64 CSocketShim::DescriptorLimit()
{
    return 0; // sockets are handles, not bounded by a small table
}

qintptr CSocketShim::OpenReserve()
{
    return -1;
}

qintptr CSocketShim::Accept(qintptr listenFd, QHostAddress* peer)
{
    sockaddr_storage address = {};
    int size = sizeof address;
    const SOCKET fd = ::accept(SocketHandle(listenFd), reinterpret_cast<sockaddr*>(&address), &size);
    // The native failure value is turned into -1, the shared failure value.
    if (fd == INVALID_SOCKET)
        return -1;
    // A socket that cannot be made non-blocking is closed rather than handed on.
    if (!SetNonBlocking(qintptr(fd))) {
        ::closesocket(fd);
        return -1;
    }
    if (peer)
        *peer = QHostAddress(reinterpret_cast<const sockaddr*>(&address));
    return qintptr(fd);
}

bool CSocketShim::OutOfDescriptors()
{
    const int error = WSAGetLastError();
    // A lack of buffers is reported like a lack of descriptors, so the caller handles both the
    // same way.
    return error == WSAEMFILE || error == WSAENOBUFS;
}
#else
bool CSocketShim::SetNonBlocking(qintptr fd)
{
    // A freshly accepted socket carries no other status flag to keep.
    return ::fcntl(int(fd), F_SETFL, O_NONBLOCK) == 0;
}

void CSocketShim::Close(qintptr fd)
{
    ::close(int(fd));
}

qint64 CSocketShim::Receive(qintptr fd, char* data, qint64 size)
{
    return ::recv(int(fd), data, size_t(size), 0);
}

qint64 CSocketShim::Send(qintptr fd, const char* data, qint64 size)
{
    // A peer that has gone must not end the program with SIGPIPE.
    return ::send(int(fd), data, size_t(size), MSG_NOSIGNAL);
}

bool CSocketShim::WouldBlock()
{
    // EAGAIN and EWOULDBLOCK may differ on some systems, so both are checked.
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

bool CSocketShim::Interrupted()
{
    return errno == EINTR;
}

void CSocketShim::ShutdownWrite(qintptr fd)
{
    ::shutdown(int(fd), SHUT_WR);
}

void CSocketShim::LimitUnsent([[maybe_unused]] qintptr fd, [[maybe_unused]] int bytes)
{
#ifdef TCP_NOTSENT_LOWAT
    ::setsockopt(int(fd), IPPROTO_TCP, TCP_NOTSENT_LOWAT, &bytes, sizeof bytes);
#endif
}

qint64 CSocketShim::DescriptorLimit()
{
    rlimit limit = {};
    // A failed query and an unlimited table both give 0, the "unknown" answer.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    return qint64(limit.rlim_cur);
}

qintptr CSocketShim::OpenReserve()
{
    // Close-on-exec, so the reserved descriptor is not inherited by a child process.
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

qintptr CSocketShim::Accept(qintptr listenFd, QHostAddress* peer)
{
    sockaddr_storage address = {};
    socklen_t size = sizeof address;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
#ifdef Q_OS_LINUX
    // accept4 sets both flags in the same call, so there is no moment when the socket is
    // inheritable or blocking.
    const int fd = ::accept4(int(listenFd), raw, &size, SOCK_CLOEXEC | SOCK_NONBLOCK);
#else
    const int fd = ::accept(int(listenFd), raw, &size);
    // Elsewhere the flags are set afterwards, and a failure closes the socket and reports -1.
    if (fd >= 0 && (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0 || !SetNonBlocking(fd))) {
        ::close(fd);
        return -1;
    }
#endif
    // The peer is filled only for an accepted socket.
    if (fd >= 0 && peer)
        *peer = QHostAddress(raw);
    return fd;
}

bool CSocketShim::OutOfDescriptors()
{
    return errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM;
}
#endif

QHostAddress CSocketShim::PeerAddress(qintptr fd)
{
    sockaddr_storage peer = {};
    socklen_t size = sizeof peer;
    // A failed lookup gives a null QHostAddress.
    if (::getpeername(SocketHandle(fd), reinterpret_cast<sockaddr*>(&peer), &size) != 0)
        return QHostAddress();
    return QHostAddress(reinterpret_cast<const sockaddr*>(&peer));
}
