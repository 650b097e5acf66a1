#pragma once

#include "core/IPeerPolicy.h"

#include <QHostAddress>
#include <QList>
#include <QSet>

#include <functional>

// Who may use the HTTP service: this PC (all of 127.0.0.0/8 and ::1), the cameras discovery found
// in this run, and everyone when the open-to-all setting says so.
class CPeerPolicy final : public IPeerPolicy
{
public:
    // Asked at every check, so a changed setting applies to the next connection.
    void SetAllowAny(std::function<bool()> allowAny) { m_allowAny = std::move(allowAny); }
    void AddDiscovered(const QHostAddress& address);
    // The camera list lists exactly these addresses now; an address no row lists is no longer allowed.
    void SetDiscovered(const QList<QHostAddress>& addresses);
    // Whether discovery listed this address in this run (loopback and the open-to-all setting aside).
    bool IsDiscovered(const QHostAddress& address) const;
    EPeer Classify(const QHostAddress& address) const override;

private:
    // IPv4 peers may arrive as IPv4-mapped IPv6 addresses; both forms are one peer.
    static QHostAddress Plain(const QHostAddress& address);

    QSet<QHostAddress> m_discovered;
    std::function<bool()> m_allowAny;
};
