#pragma once

#include <sys/socket.h>

#include <cstddef>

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
