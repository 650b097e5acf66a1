#pragma once

#include "http/CSplicePipe.h"

#include <QByteArray>
#include <QList>

// What upload bodies pass through on their way into files, shared by all connections of one
// listener on the event thread: large read buffers handed on from connection to connection (fresh
// memory costs a page fault for every page on its first use, which measured as a good part of an
// upload's time), and the one pipe through which plain bodies go from their sockets into their
// files without passing through this process.
class CUploadBuffers
{
public:
    CUploadBuffers() = default;
    CUploadBuffers(const CUploadBuffers&) = delete;
    CUploadBuffers& operator=(const CUploadBuffers&) = delete;

    // A buffer of `size` bytes; a few given back are kept, the rest freed.
    QByteArray Take(qsizetype size);
    void GiveBack(QByteArray&& buffer);
    // The event thread fills and empties the pipe in one go, so all connections share it. Null
    // where that does not work, or once a socket has refused it.
    CSplicePipe* Pipe();
    void StopSplicing() { m_bSpliceRefused = true; }

private:
    QList<QByteArray> m_spare;
    CSplicePipe m_pipe;
    bool m_bSpliceRefused = false;
};
