#pragma once

#include <QtGlobal>

// What one client may cost the photo service.
struct SHttpLimits
{
    // A larger body is refused before it is read.
    qint64 maxBodyBytes = 512LL * 1024 * 1024;
    // A connection that moves no byte for this long is closed.
    qint64 idleMs = 30 * 1000;
    // The whole request head must arrive within this time; the body then gets this much again
    // plus a second for every `minBodyRate` bytes it has brought, and an answer the same grace
    // plus a second for every `minSendRate` bytes the peer has taken (0: no rate asked).
    qint64 headMs = 20 * 1000;
    qint64 minBodyRate = 500;
    qint64 minSendRate = 4096;
    // Open connections in all, and from one peer other than this PC. Of all, `localReserve` are
    // kept for this PC alone, so the window and a local client always get in, and `cameraReserve`
    // for the cameras discovery found, so a camera always gets its photos in.
    int maxConnections = 256;
    int maxPerPeer = 8;
    int localReserve = 16;
    int cameraReserve = 32;
};
