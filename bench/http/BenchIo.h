#pragma once

// Small system-call helpers shared by the HTTP benchmark programs, which stay plain C++ so that
// they cost the same whichever server they measure.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <string>

// Sends all of `data` on a blocking socket; false once the peer is gone.
inline bool BenchSendAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Puts a folder's entries (a rename in it) on the disk, as a durable store must after renaming.
inline bool BenchSyncFolder(const std::string& dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}
