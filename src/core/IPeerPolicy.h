#pragma once

#include <QHostAddress>

// Who may use the HTTP service. The listener asks this at every connection; the program's rule is
// CPeerPolicy, a test may give its own.
class IPeerPolicy
{
public:
    virtual ~IPeerPolicy() = default;
    virtual bool IsAllowed(const QHostAddress& address) const = 0;

protected:
    IPeerPolicy() = default;
    IPeerPolicy(const IPeerPolicy&) = default;
    IPeerPolicy& operator=(const IPeerPolicy&) = default;
};
