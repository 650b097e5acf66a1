#pragma once

#include "http/SHttpLimits.h"

#include <QtGlobal>

class CUploadBuffers;
class IRequestHandler;
class QThreadPool;

// What a connection needs of the listener that accepted it, and nothing more: the handler of its
// request, the limits it keeps to, the workers that put uploads on disk, the buffers its body
// passes through, and where it reports its end.
class IConnectionHost
{
public:
    virtual ~IConnectionHost() = default;

    virtual IRequestHandler& Handler() = 0;
    virtual const SHttpLimits& Limits() const = 0;
    virtual QThreadPool& CommitPool() = 0;
    virtual CUploadBuffers& Buffers() = 0;
    // The connection of `key` has closed; it is deleted once its own handlers have returned.
    virtual void ConnectionEnded(quint64 key) = 0;

protected:
    IConnectionHost() = default;
    IConnectionHost(const IConnectionHost&) = default;
    IConnectionHost& operator=(const IConnectionHost&) = default;
};
