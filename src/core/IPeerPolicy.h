#pragma once

#include <QHostAddress>

// Who may use the HTTP service, and as what. The listener asks this at every connection, before
// the connection counts; the program's rule is CPeerPolicy, a test may give its own.
class IPeerPolicy
{
public:
    enum class EPeer
    {
        Refused,
        // A camera discovery found in this run.
        Camera,
        // This PC (all of 127.0.0.0/8 and ::1).
        ThisPc,
        // Anyone else, when the service is open to every peer.
        Other,
    };

    virtual ~IPeerPolicy() = default;
    virtual EPeer Classify(const QHostAddress& address) const = 0;
    bool IsAllowed(const QHostAddress& address) const { return Classify(address) != EPeer::Refused; }

protected:
    IPeerPolicy() = default;
    IPeerPolicy(const IPeerPolicy&) = default;
    IPeerPolicy& operator=(const IPeerPolicy&) = default;
};
