#pragma once

#include <QtGlobal>

// A kernel pipe that moves bytes from a socket into a file without them passing through this
// process: the socket's pages go into the pipe, and from there they are copied once, into the
// file. Where the system has no splice, Open fails and callers read and write as usual.
class CSplicePipe
{
public:
    CSplicePipe() = default;
    ~CSplicePipe();
    CSplicePipe(const CSplicePipe&) = delete;
    CSplicePipe& operator=(const CSplicePipe&) = delete;

    // False where splicing is not possible; the pipe then stays closed.
    bool Open();
    // Moves at most `max` bytes waiting in the socket into the empty pipe, without waiting: the
    // count, 0 at the peer's end, or -1 (errno tells; EAGAIN when nothing is waiting).
    qint64 FromSocket(qintptr socket, qint64 max);
    // Moves `size` bytes of the pipe to the file's position; returns how many made it. Whatever
    // did not is dropped, so the pipe is empty again either way.
    qint64 ToFile(int fd, qint64 size);
    // Drops `size` bytes of the pipe, for a file that takes nothing more.
    void Discard(qint64 size);

    // The most bytes one FromSocket takes.
    static constexpr qint64 Capacity = 1024 * 1024;

private:
    int m_nRead = -1;
    int m_nWrite = -1;
};
