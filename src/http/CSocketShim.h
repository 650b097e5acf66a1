#pragma once

#include <QHostAddress>
#include <QtGlobal>

// The few socket calls the photo service makes itself, the same on Windows (WinSock) and on
// POSIX systems: descriptors are qintptr, results and errors are read the same way on both.
class CSocketShim
{
public:
    CSocketShim() = delete;

    static bool SetNonBlocking(qintptr fd);
    static void Close(qintptr fd);
    // recv/send without signals; the byte count, 0 at the peer's end (recv), or -1 on an error.
    static qint64 Receive(qintptr fd, char* data, qint64 size);
    static qint64 Send(qintptr fd, const char* data, qint64 size);
    // After a failed call: the socket is full (or empty), or a signal cut the call short.
    static bool WouldBlock();
    static bool Interrupted();
    // Lets the socket hold at most `bytes` that the peer's window has not taken yet; it reports
    // itself writable again once it holds less (where the system can; elsewhere nothing changes).
    static void LimitUnsent(qintptr fd, int bytes);
    // Tells the peer nothing more comes, while its own bytes can still be read.
    static void ShutdownWrite(qintptr fd);
    static QHostAddress PeerAddress(qintptr fd);
    // The most descriptors this process may hold open (0 where unknown).
    static qint64 DescriptorLimit();
    // A descriptor held back for the moment the process has none left (see CListenSocket);
    // -1 where that is not possible.
    static qintptr OpenReserve();
    // One pending connection, already non-blocking, with its peer's address when `peer` is given;
    // -1 when there is none or on an error (see WouldBlock, OutOfDescriptors).
    static qintptr Accept(qintptr listenFd, QHostAddress* peer = nullptr);
    // After a failed Accept: the process or the system has no descriptor or buffer left.
    static bool OutOfDescriptors();
};
